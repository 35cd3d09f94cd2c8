#pragma once

// Layout in twips (1/1440 inch): positions and sizes of the windows are given in twips and turned
// into pixels with the screen's twips per pixel (15 on a 96-dpi screen).

#include <QRect>

namespace Vorlix {

// The primary screen's twips per pixel, horizontally and vertically (15 without a screen); the
// editor's screen scale (editor/twips.h) is the one source.
double twipsPerPixelX();
double twipsPerPixelY();

// Nearest whole pixel of a twips value, and back.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);

QRect twipsRect(int left, int top, int width, int height);

} // namespace Vorlix
