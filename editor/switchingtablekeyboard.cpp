// SwitchingTableView beyond the mouse: a limit retyped after a double click, and the keyboard: a
// focused cell with a frame, arrows to move it, Space to toggle, Ctrl+Left/Right to move the
// column's upper limit by one device step, Insert to split the column in the middle and Delete to
// merge it with its right neighbour (the left one for the last).

#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/switchingtableview.h"
#include "model/failure.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace Vorlix {

namespace {

// A dashed black and white rectangle: visible on either cell colour.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect edge = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(edge);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(edge);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(edge.adjusted(1, 1, -1, -1));
    }
};

} // namespace

QWidget *createFocusFrame(QWidget *parent)
{
    return new FocusFrame(parent);
}

QString SwitchingTableView::cellAccessibleName(int column, int row) const
{
    const SwitchingTable *table = m_ops.table();
    if (!table || column < 0 || column >= table->count() || row < 0 || row >= m_ops.outputs())
        return QString();
    const double lower =
        column == 0 ? m_ops.metrics().rangeMin : table->item(column).rangeMaxTech();
    const double upper = table->item(column + 1).rangeMaxTech();
    const bool on = (table->item(column + 1).bits() >> row) & 1;
    // Outputs are numbered as the editor shows them: 0 at the top.
    return QStringLiteral("Výstup %1, rozsah %2 ÷ %3 %4: %5")
        .arg(row)
        .arg(TableOperations::limitCaption(lower), TableOperations::limitCaption(upper),
             m_ops.unit(), on ? QStringLiteral("zapnuto") : QStringLiteral("vypnuto"));
}

QString SwitchingTableView::toolTipAt(const QPoint &pos) const
{
    const SwitchingTable *table = m_ops.table();
    if (!table)
        return QString();
    for (int k = 1; k < columnCount(); ++k) {
        const LimitSplitter *limit = splitter(k);
        const QRect strip(limit ? limit->mapTo(this, QPoint(0, 0)) : QPoint(),
                          limit ? limit->size() : QSize());
        if (!limit || !limit->isVisible() || !strip.contains(pos))
            continue;
        const QString value = TableOperations::limitCaption(table->item(k).rangeMaxTech()) +
                              QLatin1Char(' ') + m_ops.unit();
        // The value in the header band takes no drag: the tip sends the user to the lines below.
        if (pos.y() - strip.top() < m_scale.toPixelsY(limit->captionHeight()))
            return QStringLiteral("Mez %1: táhněte za čáry pod hodnotou, Ctrl+šipkou posuňte o "
                                  "krok, dvojklikem na čáry zadejte hodnotu")
                .arg(value);
        return QStringLiteral("Mez %1: táhněte myší, Ctrl+šipkou posuňte o krok, dvojklikem "
                              "zadejte hodnotu")
            .arg(value);
    }
    const int rowHeight = m_scale.toPixelsY(RowHeight);
    for (int k = 0; k < columnCount(); ++k) {
        const OutputCheckGrid *cells = grid(k);
        const QRect area(cells->mapTo(this, QPoint(0, 0)), cells->size());
        if (cells->isVisible() && area.contains(pos) && rowHeight > 0) {
            const int row = (pos.y() - area.top()) / rowHeight;
            if (row < int(m_ops.outputs()))
                return cellAccessibleName(k, row);
        }
    }
    return QString();
}

bool SwitchingTableView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
    }
    return QWidget::event(event);
}

void SwitchingTableView::setFocusCell(int column, int row)
{
    m_focusColumn = column;
    m_focusRow = row;
    placeFocusFrame();
    if (columnCount() == 0)
        return;
    // Keep the cell in the window.
    const QRect cell = m_grids[m_focusColumn]->geometry();
    const int value = m_scrollBar->value();
    const int width = m_outer->width();
    if (cell.width() >= width) {
        // A cell wider than the window: it is in view while it covers the window, so moving up
        // and down in it does not jump; otherwise its nearer edge comes to the window's edge.
        if (cell.left() > value)
            scrollTo(cell.left());
        else if (cell.right() + 1 < value + width)
            scrollTo(cell.right() + 1 - width);
    } else if (cell.left() < value) {
        scrollTo(cell.left());
    } else if (cell.right() >= value + width) {
        scrollTo(cell.right() + 1 - width);
    }
}

void SwitchingTableView::updateCellName()
{
    const QString name = cellAccessibleName(m_focusColumn, m_focusRow);
    if (name == accessibleName())
        return;
    setAccessibleName(name);
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void SwitchingTableView::placeFocusFrame()
{
    // A rebuilt table may have fewer columns or outputs.
    m_focusColumn = std::clamp(m_focusColumn, 0, std::max(0, columnCount() - 1));
    m_focusRow = std::clamp(m_focusRow, 0, std::max(0, int(m_ops.outputs()) - 1));
    updateCellName();
    if (columnCount() == 0 || !hasFocus()) {
        m_focusFrame->hide();
        return;
    }
    const QRect grid = m_grids[m_focusColumn]->geometry();
    const int rowHeight = m_scale.toPixelsY(RowHeight);
    m_focusFrame->setGeometry(grid.left(), grid.top() + m_focusRow * rowHeight, grid.width(),
                              rowHeight);
    m_focusFrame->show();
    m_focusFrame->raise();
}

void SwitchingTableView::toggleFocusedCell()
{
    OutputCheckGrid *grid = m_grids[m_focusColumn];
    const qint32 bits = grid->stateFlags().toInt32() ^ (qint32(1) << m_focusRow);
    grid->setStateFlags(Fixed4::fromInt(bits));
    checkGridChanged(m_focusColumn, Fixed4::fromInt(bits).raw());
}

void SwitchingTableView::moveFocusedLimit(int direction)
{
    const int limit = m_focusColumn + 1;
    if (limit >= columnCount())
        return;
    int shift = deviceStepShift(m_ops.metrics(), m_ops.limitPosition(limit), direction);
    if (shift == 0)
        return;
    splitterMoveRequested(limit, shift);
    setFocusCell(m_focusColumn, m_focusRow);
}

void SwitchingTableView::centreOn(int position)
{
    scrollTo(
        centredScrollValue(position, m_outer->width(), m_scrollBar->maximum(), m_ops.metrics()));
}

void SwitchingTableView::retypeLimit(int limit)
{
    if (limit < 1 || limit >= columnCount() || !m_askValue)
        return;
    // The range the limit can reach between its neighbours, and where a value puts it.
    const TableMetrics &m = m_ops.metrics();
    LimitRequest request{
        m_ops.movedLimitValue(limit, m.rangeMin), m_ops.movedLimitValue(limit, m.rangeMax),
        m_ops.unit(), true,
        [this, limit](double typed) { return m_ops.movedLimitValue(limit, typed); }};
    double value = m_ops.table()->item(limit).rangeMaxTech();
    if (!m_askValue(request, value))
        return;
    int shift = m_ops.techToTwip(value) - m_ops.limitPosition(limit);
    if (shift != 0)
        splitterMoveRequested(limit, shift);
}

void SwitchingTableView::keyPressEvent(QKeyEvent *event)
{
    const int columns = columnCount();
    if (columns == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        if (control)
            moveFocusedLimit(direction);
        else
            setFocusCell(m_focusColumn + direction, m_focusRow);
        break;
    }
    case Qt::Key_Up:
        setFocusCell(m_focusColumn, m_focusRow - 1);
        break;
    case Qt::Key_Down:
        setFocusCell(m_focusColumn, m_focusRow + 1);
        break;
    case Qt::Key_Space:
        toggleFocusedCell();
        break;
    case Qt::Key_Insert: {
        const int middle = nearest(m_grids[m_focusColumn]->width() * m_scale.x / 2);
        split(m_focusColumn, middle);
        setFocusCell(m_focusColumn, m_focusRow);
        break;
    }
    case Qt::Key_Delete: {
        const bool last = m_focusColumn == columns - 1;
        const int kept = last ? m_focusColumn - 1 : m_focusColumn;
        merge(m_focusColumn, last);
        setFocusCell(kept, m_focusRow);
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SwitchingTableView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The frame only: a click that gave the focus, or a closing menu, must not scroll the view.
    placeFocusFrame();
}

void SwitchingTableView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focusFrame->hide();
}

} // namespace Vorlix
