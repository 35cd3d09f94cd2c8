/*
 * Draws the grid's column of bit cells and turns mouse input into bit changes and host signals.
 * Each setter stores its value and calls redrawAll, which does nothing while m_doRedraw is false.
 * Painting and single-cell updates both go through cellRect, so an update repaints only the cells
 * it touches. Mouse positions are converted to twips through m_scale and mapped to a row by rowAt.
 * A left release then flips that row's bit in m_stateFlags and emits cellToggled; presses and
 * other releases go to the host unchanged.
 */
#include "editor/outputcheckgrid.h"

#include "editor/tablegeometry.h"
#include "model/bitwork.h"
#include "model/failure.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace Vorlix {

namespace {

// Button and Shift as the host's handlers expect them: bit sets of buttons and modifier keys.
int buttonCode(Qt::MouseButton button)
{
    // Buttons other than these three give 0.
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    // Each modifier is one bit, so Shift with Alt gives 1 | 4 = 5.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

OutputCheckGrid::OutputCheckGrid(QWidget *parent)
    : QWidget(parent)
    , m_scale(screenTwipScale())
{
    // The sans-serif hint lets Qt pick a similar face where Tahoma is not installed.
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    setFont(font);
}

void OutputCheckGrid::setRowHeight(qint16 twips)
{
    m_rowHeight = twips;
    redrawAll();
}

void OutputCheckGrid::setStateFlags(Fixed4 flags)
{
    m_stateFlags = flags;
    Q_EMIT stateFlagsChanged(m_stateFlags);
    redrawAll();
}

QString OutputCheckGrid::stateFlagsStr() const
{
    return decToBin(m_stateFlags, quint8(m_rows));
}

void OutputCheckGrid::setCellPrefix(const QString &prefix)
{
    m_cellPrefix = prefix;
    redrawAll();
}

// Shared by the four colour setters, so each change of colour repaints the whole grid.
void OutputCheckGrid::setColour(QColor &member, const QColor &colour)
{
    member = colour;
    redrawAll();
}

void OutputCheckGrid::setColUncheckedBack(const QColor &colour)
{
    setColour(m_uncheckedBack, colour);
}
void OutputCheckGrid::setColCheckedBack(const QColor &colour)
{
    setColour(m_checkedBack, colour);
}
void OutputCheckGrid::setColUncheckedFore(const QColor &colour)
{
    setColour(m_uncheckedFore, colour);
}
void OutputCheckGrid::setColCheckedFore(const QColor &colour)
{
    setColour(m_checkedFore, colour);
}

int OutputCheckGrid::addRows(int count)
{
    guardedVoid(QStringLiteral("pucCheckGrid.AddRows"), [&](Steps &at) {
        at(10);
        // Stops at MaxRows, so a count of 20 on 10 rows adds only 6; a zero or negative count adds
        // nothing but still repaints.
        for (int i = 0; i < count && m_rows < MaxRows; ++i) {
            at(20);
            // The bit of the new row is cleared before the count grows, so the row starts
            // unchecked even if setStateFlags had set that bit earlier.
            m_stateFlags = Fixed4::fromInt(clearBit(m_stateFlags, quint8(m_rows)));
            ++m_rows;
        }
        at(30);
        redrawAll();
    });
    return m_rows;
}

int OutputCheckGrid::removeRows(int count)
{
    guardedVoid(QStringLiteral("pucCheckGrid.RemoveRows"), [&](Steps &at) {
        at(10);
        for (int i = 0; i < count && m_rows > 0; ++i) {
            at(20);
            --m_rows;
            // The count drops first, so the bit cleared is that of the row just removed.
            m_stateFlags = Fixed4::fromInt(clearBit(m_stateFlags, quint8(m_rows)));
        }
        at(30);
        redrawAll();
    });
    return m_rows;
}

int OutputCheckGrid::rowAt(double x, double y) const
{
    // Coordinates are twips, rounded. With a row height of 195, y = 400 gives row 400 / 195 = 2.
    // With a row height of 0 the last test always fails, so -1 is returned before any division.
    const int xt = nearest(x);
    const int yt = nearest(y);
    if (xt < 0 || yt < 0 || xt > width() * m_scale.x || yt >= m_rows * m_rowHeight)
        return -1;
    return yt / m_rowHeight;
}

QString OutputCheckGrid::cellText(int row) const
{
    return m_cellPrefix + QString::number(row);
}

bool OutputCheckGrid::isChecked(int row) const
{
    return getBit(m_stateFlags, quint8(row));
}

void OutputCheckGrid::redrawAll()
{
    if (m_doRedraw)
        update();
}

void OutputCheckGrid::redraw(int row)
{
    if (m_doRedraw && row >= 0)
        update(cellRect(row));
}

QRect OutputCheckGrid::cellRect(int row) const
{
    // Both edges are converted from twips separately, so neighbouring cells share an edge with no
    // gap or overlap from rounding.
    const int top = m_scale.toPixelsY(double(row) * m_rowHeight);
    const int bottom = m_scale.toPixelsY(double(row + 1) * m_rowHeight);
    return QRect(0, top, width(), bottom - top);
}

void OutputCheckGrid::drawCell(QPainter &painter, int row) const
{
    const QRect cell = cellRect(row);
    const bool checked = isChecked(row);
    // What remains of the two-pixel edge once the fill covers its inner line: a sunken frame for
    // a checked cell, a raised one for an unchecked cell.
    const QPalette &pal = palette();
    const QColor topLeft = pal.color(checked ? QPalette::Dark : QPalette::Midlight);
    const QColor bottomRight = pal.color(checked ? QPalette::Light : QPalette::Shadow);
    const int l = cell.left();
    const int t = cell.top();
    const int r = cell.left() + cell.width(); // exclusive
    const int b = cell.top() + cell.height(); // exclusive
    painter.fillRect(QRect(l, t, r - l, 1), topLeft);
    painter.fillRect(QRect(l, t, 1, b - t), topLeft);
    painter.fillRect(QRect(l, b - 1, r - l, 1), bottomRight);
    painter.fillRect(QRect(r - 1, t, 1, b - t), bottomRight);
    painter.fillRect(QRect(l + 1, t + 1, r - l - 2, b - t - 2),
                     checked ? m_checkedBack : m_uncheckedBack);
    painter.setPen(checked ? m_checkedFore : m_uncheckedFore);
    painter.drawText(QRect(l + 2, t + 2, r - l - 4, b - t - 4),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, cellText(row));
    // The mark fits inside a 4-pixel border. A 13-pixel-high cell gives a diameter of 5, and then
    // the cell must be at least 3 * 5 + 12 = 27 pixels wide for the mark to be drawn.
    const int diameter = b - t - 8;
    if (!m_showMarks || diameter < 3 || r - l < 3 * diameter + 12)
        return;
    const QRectF mark(r - 4 - diameter, t + 4, diameter, diameter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(painter.pen().color(), 1.5));
    painter.setBrush(checked ? QBrush(painter.pen().color()) : QBrush(Qt::NoBrush));
    painter.drawEllipse(mark);
    painter.restore();
}

void OutputCheckGrid::setShowMarks(bool show)
{
    // Setting the same value again skips the repaint.
    if (show == m_showMarks)
        return;
    m_showMarks = show;
    redrawAll();
}

void OutputCheckGrid::paintEvent(QPaintEvent *event)
{
    guardedEvent(QStringLiteral("pucCheckGrid.Redraw"), [&](Steps &at) {
        at(10);
        if (!m_doRedraw)
            return;
        at(20);
        QPainter painter(this);
        for (int row = 0; row < m_rows; ++row) {
            // Only rows that overlap the area being repainted are drawn.
            if (cellRect(row).intersects(event->rect()))
                drawCell(painter, row);
        }
    });
}

void OutputCheckGrid::mousePressEvent(QMouseEvent *event)
{
    guardedEvent(QStringLiteral("pucCheckGrid.UserControl_MouseDown"), [&](Steps &at) {
        at(10);
        // Converted to twips, as mousePressed promises its host.
        const float x = float(event->position().x() * m_scale.x);
        const float y = float(event->position().y() * m_scale.y);
        Q_EMIT mousePressed(rowAt(x, y), buttonCode(event->button()), shiftCode(event->modifiers()),
                            x, y);
    });
}

void OutputCheckGrid::mouseReleaseEvent(QMouseEvent *event)
{
    guardedEvent(QStringLiteral("pucCheckGrid.UserControl_MouseUp"), [&](Steps &at) {
        at(10);
        const float x = float(event->position().x() * m_scale.x);
        const float y = float(event->position().y() * m_scale.y);
        const int row = rowAt(x, y);
        m_pendingRow = row;
        // Only non-left releases reach the host through mouseReleased; a left release is handled
        // here.
        if (event->button() != Qt::LeftButton) {
            at(20);
            m_pendingRow = -1;
            Q_EMIT mouseReleased(row, buttonCode(event->button()), shiftCode(event->modifiers()), x,
                                 y);
            return;
        }
        // The click that follows a left release toggles the row under the pointer now.
        at(30);
        // A left release outside every row toggles nothing and emits nothing.
        if (m_pendingRow == -1)
            return;
        const int toggled = m_pendingRow;
        // The bit is flipped, and only that cell is repainted. cellToggled carries the new pattern
        // and the index of the changed bit; stateFlagsChanged is not emitted here.
        m_stateFlags = Fixed4::fromInt(negBit(m_stateFlags, quint8(toggled)));
        redraw(toggled);
        at(40);
        Q_EMIT cellToggled(m_stateFlags, quint8(toggled));
    });
}

} // namespace Vorlix
