/*
 * Fits top-level windows into the free area of their screen by shrinking and moving them.
 * fitIntoArea does the arithmetic, and keepOnScreen applies it to a window's frame.
 * keepOnScreenWhenFramed runs keepOnScreen at once and then once more after the first paint, when
 * the frame is known, through a short-lived event filter.
 */
#include "app/common/screenplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace Vorlix {

namespace {

// Fits its window once more after the window's first paint, then goes.
class AfterFirstFrame final : public QObject
{
public:
    explicit AfterFirstFrame(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            auto *window = static_cast<QWidget *>(watched);
            // The call is deferred until after this paint. Because the window is the context
            // object, the call is dropped if the window is gone by then.
            QTimer::singleShot(0, window, [window] { keepOnScreen(window); });
            deleteLater();
        }
        // The paint itself always goes on.
        return false;
    }
};

} // namespace

QRect fitIntoArea(const QRect &frame, const QRect &available)
{
    // Bounding the size first keeps each clamp's upper limit at or above its lower limit, as
    // std::clamp requires. Example: a frame at x 1800 with width 400 in an area spanning 0–1919
    // gives left = clamp(1800, 0, 1520) = 1520.
    const QSize size = frame.size().boundedTo(available.size());
    const int left =
        std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top =
        std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

void keepOnScreen(QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect fitted = fitIntoArea(frame, screen->availableGeometry());
    if (!window->isMaximized() && !window->isFullScreen() && fitted.size() != frame.size()) {
        // The frame's own share (title bar, borders) stays as it is.
        const QSize inner = fitted.size() - (frame.size() - window->size());
        window->resize(inner.expandedTo(window->minimumSize()));
    }
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft()); // a window's position is its frame's
}

void keepOnScreenWhenFramed(QWidget *window)
{
    keepOnScreen(window);
    new AfterFirstFrame(window);
}

} // namespace Vorlix
