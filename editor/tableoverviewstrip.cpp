/*
 * Draws a small overview of the whole input range and turns left-button clicks and drags into
 * positions requested from the editor. updateView stores the range, converts the editor's twip
 * widths to pixels with m_scale, copies the table and schedules a repaint. The frame box is
 * computed once, on the first show, so geometry asked for before that uses the FrameBox member as
 * constructed. redraw paints the frame, the limit lines and the diagonal, then the window
 * rectangle when there is an inner width, then the live value line. requestAt turns a pixel back
 * into twips with the same scale.
 */
#include "editor/tableoverviewstrip.h"

#include "editor/panelcolours.h"
#include "model/failure.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Vorlix {

namespace {
const QColor FramePen(150, 150, 150);
const QColor MarkPen(130, 130, 130);
} // namespace

TableOverviewStrip::TableOverviewStrip(QWidget *parent)
    : QWidget(parent)
    , m_scale(screenTwipScale())
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, panelBack(pal));
    setPalette(pal);
}

void TableOverviewStrip::updateView(const SwitchingTable *table, double rangeMin, double rangeMax,
                                    int innerWidth, int viewWidth, int viewOffset)
{
    guardedVoid(QStringLiteral("pucTinyView.Update"), [&](Steps &at) {
        at(10);
        m_rangeMin = rangeMin;
        m_rangeMax = rangeMax;
        at(20);
        // All three widths are kept in pixels: 3000 twips at 15 twips per pixel becomes 200.
        m_inner = m_scale.toPixelsX(innerWidth);
        m_view = m_scale.toPixelsX(viewWidth);
        m_offset = m_scale.toPixelsX(viewOffset);
        at(30);
        // The table is copied so that the strip does not depend on the caller's object; null
        // clears it, and limitLines then gives an empty list.
        if (table)
            m_table = *table;
        else
            m_table.reset();
        update();
    });
}

QList<int> TableOverviewStrip::limitLines() const
{
    QList<int> lines;
    if (!m_table)
        return lines;
    // Starts at 1, so a table of n items gives n - 1 lines; the item at index 0 gets no line.
    for (int i = 1; i < m_table->count(); ++i)
        lines.append(tinyLimitX(m_frame, m_rangeMin, m_rangeMax, m_table->item(i).rangeMaxTech()));
    return lines;
}

TinyWindow TableOverviewStrip::viewWindow() const
{
    return tinyViewWindow(m_frame, m_inner, m_view, m_offset);
}

void TableOverviewStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sets the frame; later resizes leave it where it was.
    if (!m_frameFixed) {
        m_frame = tinyFrameBox(width(), height());
        m_frameFixed = true;
    }
}

void TableOverviewStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    guardedEvent(QStringLiteral("pucTinyView.redraw"), [&](Steps &at) {
        at(10);
        redraw(painter);
    });
}

void TableOverviewStrip::redraw(QPainter &painter)
{
    const FrameBox &f = m_frame;
    painter.setPen(QPen(FramePen, 0));
    painter.setBrush(Qt::NoBrush);
    // Outline from (left, top) to (right, bottom), the right and bottom edges excluded.
    painter.drawRect(f.left, f.top, f.right - f.left - 1, f.bottom - f.top - 1);

    // Every internal limit; the last column's limit is the end of the range.
    for (const int x : limitLines())
        painter.drawLine(x, f.top + 1, x, f.bottom - 2);

    // The rising input, each pixel combined as pen OR NOT screen.
    painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
    painter.setPen(QPen(MarkPen, 0));
    // The diagonal runs from the bottom-left corner inside the frame up to the top-right corner.
    painter.drawLine(f.left + 1, f.bottom - 2, f.right - 2, f.top + 2);

    // The editor's window, 2 pixels above and below the frame, as NOT (pen AND screen).
    if (showsWindow()) {
        const TinyWindow w = viewWindow();
        painter.setCompositionMode(QPainter::RasterOp_NotSourceOrNotDestination);
        painter.drawRect(w.x1, f.top - 2, w.x2 - w.x1 - 1, f.bottom - f.top + 3);
    }
    // The composition is set back to normal so that the live line is filled with its colour and
    // not combined with the screen.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (const std::optional<int> x = liveLineX())
        painter.fillRect(QRect(*x, f.top - 2, 2, f.bottom - f.top + 4), liveColour(palette()));
}

void TableOverviewStrip::setLiveValue(std::optional<double> value)
{
    // A NaN reading counts as no reading and hides the line.
    if (value && std::isnan(*value))
        value.reset();
    m_liveValue = value;
    update();
}

std::optional<int> TableOverviewStrip::liveLineX() const
{
    // A range of zero width or a reversed range gives no line.
    if (!m_liveValue || m_rangeMax <= m_rangeMin)
        return std::nullopt;
    // Clamping keeps the line inside the frame: with a range of 0 to 10, a reading of 12 is drawn
    // at the x of 10.
    return tinyLimitX(m_frame, m_rangeMin, m_rangeMax,
                      std::clamp(*m_liveValue, m_rangeMin, m_rangeMax));
}

void TableOverviewStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        requestAt(event);
}

void TableOverviewStrip::mouseMoveEvent(QMouseEvent *event)
{
    // A move checks buttons(), the buttons held down, so only a drag with the left button held
    // keeps requesting positions.
    if (event->buttons() & Qt::LeftButton)
        requestAt(event);
}

// Nothing is emitted without an inner width or with a frame under 2 pixels wide. Otherwise the
// inner position in pixels is multiplied by twips per pixel and rounded: 100 pixels at 15 gives
// 1500 twips.
void TableOverviewStrip::requestAt(const QMouseEvent *event)
{
    // The strip keeps the editor's widths in pixels; the editor wants twips.
    if (m_inner > 0 && m_frame.right - m_frame.left > 1)
        Q_EMIT positionRequested(
            nearest(tinyInnerPosition(m_frame, m_inner, event->position().x()) * m_scale.x));
}

} // namespace Vorlix
