#pragma once

// Layout in twips (1/1440 inch): positions and sizes of the windows are given in twips and turned
// into pixels with the screen's twips per pixel (15 on a 96-dpi screen).

#include <QRect>

class QWidget;

namespace Vorlix {

// The primary screen's twips per pixel, horizontally and vertically (15 without a screen); the
// editor's screen scale (editor/twips.h) is the one source.
double TwipsPerPixelX();
double TwipsPerPixelY();

// Nearest whole pixel of a twips value, and back.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

QRect TwipsRect(int left, int top, int width, int height);

// Places a child widget at a position and size given in twips.
void PlaceTwips(QWidget *widget, int left, int top, int width, int height);
// Moves a widget (size kept) to a position in twips.
void MoveTwips(QWidget *widget, int left, int top);

} // namespace Vorlix
