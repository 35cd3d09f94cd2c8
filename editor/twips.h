#pragma once

// Layout of the editor's controls is given in twips (1/1440 inch); the screen's twips per pixel
// turn them into pixels (15 on a 96-dpi screen).

namespace Vorlix {

struct TwipScale
{
    double x = 15.0;
    double y = 15.0;

    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;

    // The fewest whole twips to add to `from` for it to reach at least `pixel`; 0 when it does.
    int twipsToReachX(int from, int pixel) const;
    int twipsToReachY(int from, int pixel) const;
};

// 1440 / the primary screen's logical dots per inch; 15 without a screen.
TwipScale screenTwipScale();

} // namespace Vorlix
