// SwitchingTableView under the wheel: the wheel (and Shift+wheel) scrolls the table sideways;
// Ctrl+wheel, Ctrl+plus and Ctrl+minus zoom the inner width, keeping the value under the mouse
// (under the middle of the window for the keys, unless that would leave the framed cell out of
// view) where it was. The zoom outlives a showDocument(): every table bound afterwards gets the
// same width factor.

#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/switchingtableview.h"
#include "model/failure.h"

#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Vorlix {

namespace {

// One notch of the wheel (120 units) scrolls an eighth of the window.
constexpr int WheelNotch = 120;
constexpr int WheelShare = 8;

} // namespace

void SwitchingTableView::createZoomShortcuts()
{
    const auto add = [this](const QKeySequence &keys, double factor) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, factor] {
            zoomBy(factor, m_outer->width() / 2);
            // Zooming from the keyboard keeps the keyboard's cell in view.
            if (hasFocus())
                setFocusCell(m_focusColumn, m_focusRow);
        });
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), ZoomStep);
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), ZoomStep); // "+" shifted on many keyboards
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), 1.0 / ZoomStep);
}

int SwitchingTableView::normalInnerWidth() const
{
    return m_ops.metrics().maxControlWidth();
}

int SwitchingTableView::zoomTarget(int current, double factor) const
{
    const ZoomWidths limits = zoomLimits(normalInnerWidth(), nearest(width() * m_scale.x));
    const int target = zoomedWidth(current, factor, limits);
    // Narrow columns may stop the zoom before the whole range fits.
    return m_ops.narrowestInnerWidth(target);
}

void SwitchingTableView::applyZoom()
{
    if (m_zoom == 1.0 || !m_ops.table())
        return;
    m_ops.changeInnerWidth(zoomTarget(normalInnerWidth(), m_zoom));
}

void SwitchingTableView::setZoom(double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0)
        return;
    if (!m_ops.table()) {
        m_zoom = std::min<double>(zoom, ZoomMaximumFactor);
        return;
    }
    zoomBy(zoom * normalInnerWidth() / innerWidth(), m_outer->width() / 2);
}

void SwitchingTableView::zoomBy(double factor, int anchor)
{
    guardedVoid(QStringLiteral("pucSwitches.Zoom"), [&](Steps &at) {
        at(10);
        if (!m_ops.table())
            return;
        const int from = innerWidth();
        const int to = zoomTarget(from, factor);
        if (to == from)
            return;
        at(20);
        const int scroll = m_scrollBar->value();
        if (!changeInnerWidth(to))
            return;
        m_zoom = double(to) / normalInnerWidth();
        at(30);
        // The controls keep their number: placing them again is enough.
        for (int k = 0; k < columnCount(); ++k) {
            if (k >= 1)
                placeLimit(k);
            placeColumn(k);
        }
        updateSizes();
        placeFocusFrame();
        placeLiveOverlay();
        at(40);
        const int value =
            anchoredScrollValue(scroll, anchor, from, to, m_scrollBar->maximum(), m_ops.metrics());
        scrollTo(value);
        // The strip's window follows the new width even when the scroll value stayed.
        m_inner->move(-m_scrollBar->value(), 0);
        Q_EMIT viewOffsetChanged();
        Q_EMIT zoomChanged(m_zoom);
    });
}

void SwitchingTableView::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // Shift+wheel arrives turned into a sideways wheel on some systems.
    const int delta = angle.x() != 0 ? angle.x() : angle.y();
    if (delta == 0 || columnCount() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        const int anchor = m_outer->mapFrom(this, event->position().toPoint()).x();
        zoomBy(std::pow(ZoomStep, double(delta) / WheelNotch), anchor);
    } else {
        const int step = std::max(1, m_outer->width() / WheelShare);
        const int value = m_scrollBar->value() - nearest(double(delta) * step / WheelNotch);
        scrollTo(std::clamp(value, 0, m_scrollBar->maximum()));
    }
    event->accept();
}

} // namespace Vorlix
