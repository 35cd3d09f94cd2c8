// SwitchingTableView during live measurement: a vertical line at the measured input with its value
// at the top, and a frame round the column that holds it, so the user sees which outputs are on.

#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/panelcolours.h"
#include "editor/switchingtableview.h"
#include "model/displaytext.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

namespace Vorlix {

namespace {

// What the overlay draws for the measured input, in its own coordinates.
struct LiveParts
{
    QRect column; // the frame round the column holding the value
    QRect line;
    QRect box; // the value label at the top
    QString text;

    // Every pixel the parts touch: only these are repainted when the value moves.
    QRegion region() const
    {
        const QRect frame = column.adjusted(-1, -1, 1, 1);
        return QRegion(frame)
            .subtracted(QRegion(frame.adjusted(4, 4, -4, -4)))
            .united(line.adjusted(-1, 0, 1, 0))
            .united(box.adjusted(-1, -1, 1, 1));
    }
};

class LiveOverlay : public QWidget
{
public:
    LiveOverlay(SwitchingTableView *view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Repaints where the parts were and where they are now.
    void refresh()
    {
        const std::optional<LiveParts> now = parts();
        const QRegion region = now ? now->region() : QRegion();
        update(m_painted.united(region));
        m_painted = region;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const std::optional<LiveParts> now = parts();
        if (!now)
            return;
        QPainter painter(this);
        const QColor live = liveColour(palette());
        painter.setPen(QPen(live, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(now->column);
        painter.fillRect(now->line, live);
        painter.fillRect(now->box, live);
        painter.setPen(Qt::white);
        painter.drawText(now->box, Qt::AlignCenter, now->text);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_painted = QRegion(rect()); // all of it is painted afresh
    }

private:
    std::optional<LiveParts> parts() const
    {
        const std::optional<LivePlace> place = m_view->livePlace();
        if (!place)
            return std::nullopt;
        LiveParts parts;
        parts.column = m_view->grid(place->column)->geometry().adjusted(1, 1, -1, -1);
        const int x = m_view->twipScale().toPixelsX(place->position);
        parts.line = QRect(x - 1, 0, 2, height());
        parts.text = m_view->liveText();
        const QRect label = fontMetrics().boundingRect(parts.text).adjusted(-3, -1, 3, 1);
        // Beside the line, where it hides no limit's value (and stays in the window).
        QList<QRect> limits;
        for (int k = 1; k < m_view->columnCount(); ++k) {
            const QWidget *limit = m_view->splitter(k);
            if (limit && limit->isVisible())
                limits.append(limit->geometry());
        }
        parts.box =
            liveLabelPlace(x, label.size(), width(),
                           m_view->twipScale().toPixelsY(SwitchingTableView::HeadHeight), limits);
        return parts;
    }

    SwitchingTableView *m_view;
    QRegion m_painted; // what the last paint covered
};

} // namespace

QWidget *createLiveOverlay(SwitchingTableView *view, QWidget *parent)
{
    return new LiveOverlay(view, parent);
}

std::optional<LivePlace> SwitchingTableView::livePlace() const
{
    const SwitchingTable *table = m_ops.table();
    if (!m_liveValue || !table || table->count() == 0)
        return std::nullopt;
    QList<double> upper;
    upper.reserve(table->count());
    for (int i = 1; i <= table->count(); ++i)
        upper.append(table->item(i).rangeMaxTech());
    return liveInputPlace(m_ops.metrics(), upper, *m_liveValue);
}

QString SwitchingTableView::liveText() const
{
    // Two decimals, as the measurement panel shows the value.
    return m_liveValue ? fixedText(*m_liveValue, 2) + QLatin1Char(' ') + m_ops.unit() : QString();
}

void SwitchingTableView::setLiveValue(std::optional<double> value)
{
    if (value && std::isnan(*value))
        value.reset();
    m_liveValue = value;
    placeLiveOverlay();
}

void SwitchingTableView::placeLiveOverlay()
{
    if (!m_liveValue || columnCount() == 0) {
        m_liveOverlay->hide();
        return;
    }
    m_liveOverlay->setGeometry(m_inner->rect());
    m_liveOverlay->show();
    m_liveOverlay->raise();
    static_cast<LiveOverlay *>(m_liveOverlay)->refresh();
}

} // namespace Vorlix
