// pucSwitches during live measurement: a vertical line at the measured input with its value at
// the top, and a frame round the column that holds it, so the user sees which outputs are on.

#include "editor/checkgrid.h"
#include "editor/switchesview.h"

#include <QPainter>

#include <cmath>

namespace Vorlix {

namespace {

// One fixed dark blue, whatever the palette.
const QColor LiveColour(0, 0, 160);

class LiveOverlay : public QWidget
{
public:
    LiveOverlay(pucSwitches *view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
    {
        // Clicks and drags pass through to the grids and limit controls underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Starts hidden; placeLiveOverlay shows it once there is a value and at least one column.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const std::optional<LivePlace> place = m_view->livePlace();
        // With no live value, no table or no columns, nothing is drawn.
        if (!place)
            return;
        QPainter painter(this);
        const QRect column = m_view->grid(place->column)->geometry();
        painter.setPen(QPen(LiveColour, 2));
        painter.setBrush(Qt::NoBrush);
        // The frame is inset by one pixel so the 2-pixel pen stays inside the column's grid.
        painter.drawRect(column.adjusted(1, 1, -1, -1));
        const int x = m_view->twipScale().toPixelsX(place->position);
        // A 2-pixel line centred on x, running the overlay's full height.
        painter.fillRect(QRect(x - 1, 0, 2, height()), LiveColour);
        const QString text = m_view->liveText();
        const QRect label = painter.fontMetrics().boundingRect(text).adjusted(-3, -1, 3, 1);
        QRect box(x + 3, 1, label.width(), label.height());
        // The label sits right of the line and flips to its left when it would pass the right
        // edge.
        if (box.right() >= width())
            box.moveRight(x - 3);
        painter.fillRect(box, LiveColour);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }

private:
    pucSwitches *m_view;
};

} // namespace

QWidget *createLiveOverlay(pucSwitches *view, QWidget *parent)
{
    return new LiveOverlay(view, parent);
}

std::optional<LivePlace> pucSwitches::livePlace() const
{
    const SwitchingTable *table = m_ops.table();
    if (!m_liveValue || !table || table->count() == 0)
        return std::nullopt;
    QList<double> upper;
    upper.reserve(table->count());
    // Table items are numbered from 1, and item i holds the upper limit of column i - 1.
    for (int i = 1; i <= table->count(); ++i)
        upper.append(table->item(i).rangeMaxTech());
    return LiveInputPlace(m_ops.metrics(), upper, *m_liveValue);
}

QString pucSwitches::liveText() const
{
    return m_liveValue ? TableOperations::SetCaption(*m_liveValue) + QLatin1Char(' ') + m_ops.unit()
                       : QString();
}

void pucSwitches::setLiveValue(std::optional<double> value)
{
    // A NaN counts as no value, so the overlay hides.
    if (value && std::isnan(*value))
        value.reset();
    m_liveValue = value;
    placeLiveOverlay();
}

void pucSwitches::placeLiveOverlay()
{
    if (!m_liveValue || columnCount() == 0) {
        m_liveOverlay->hide();
        return;
    }
    // The overlay covers the whole inner area, so it scrolls with it, and it is raised above the
    // grids and the limit controls.
    m_liveOverlay->setGeometry(m_inner->rect());
    m_liveOverlay->show();
    m_liveOverlay->raise();
    m_liveOverlay->update();
}

} // namespace Vorlix
