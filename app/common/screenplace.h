#pragma once

// Windows stay on the screen: a window is never larger than the free area of its screen (the
// area without the panels) and never outside it.

#include <QRect>

class QWidget;

namespace Vorlix {

// The outer rectangle `frame` within `available`: no larger than it, moved in as little as
// possible.
QRect fitIntoArea(const QRect &frame, const QRect &available);

// Keeps a top-level window within the free area of the screen under its centre: shrinks it
// (never below its minimum size; a maximised window keeps its size) and moves it in.
void keepOnScreen(QWidget *window);

// keepOnScreen now, and once more after the window's first paint: only then has the window
// manager given it its frame (title bar, borders), which must fit too.
void keepOnScreenWhenFramed(QWidget *window);

} // namespace Vorlix
