/*
 * Converts twips to whole pixels by dividing by the per-axis twips-per-pixel scale and rounding.
 * twipsToReach counts up twip by twip until the converted value reaches the pixel. screenTwipScale
 * derives the scale from the primary screen's logical dots per inch.
 */
#include "editor/twips.h"

#include "editor/tablegeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace Vorlix {

int TwipScale::toPixelsX(double twips) const
{
    return nearest(twips / x);
}

int TwipScale::toPixelsY(double twips) const
{
    return nearest(twips / y);
}

namespace {

// A few pixels at most: counting up twip by twip finds the fewest.
int twipsToReach(int from, int pixel, int (TwipScale::*toPixels)(double) const,
                 const TwipScale &scale)
{
    int twips = 0;
    while ((scale.*toPixels)(from + twips) < pixel)
        ++twips;
    return twips;
}

} // namespace

int TwipScale::twipsToReachX(int from, int pixel) const
{
    return twipsToReach(from, pixel, &TwipScale::toPixelsX, *this);
}

int TwipScale::twipsToReachY(int from, int pixel) const
{
    return twipsToReach(from, pixel, &TwipScale::toPixelsY, *this);
}

TwipScale screenTwipScale()
{
    TwipScale scale;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->logicalDotsPerInchX() > 0 && screen->logicalDotsPerInchY() > 0) {
        // 1440 twips make an inch: 96 dpi gives 15 twips per pixel and 144 dpi gives 10.
        scale.x = 1440.0 / screen->logicalDotsPerInchX();
        scale.y = 1440.0 / screen->logicalDotsPerInchY();
    }
    return scale;
}

} // namespace Vorlix
