/*
 * Thin per-axis conversions between twips and pixels over the editor's screen scale.
 */
#include "app/common/twips.h"

#include "editor/twips.h"

#include <cmath>

namespace Vorlix {

double twipsPerPixelX()
{
    return screenTwipScale().x;
}
double twipsPerPixelY()
{
    return screenTwipScale().y;
}

int twipsToPixelsX(double twips)
{
    return screenTwipScale().toPixelsX(twips);
}
int twipsToPixelsY(double twips)
{
    return screenTwipScale().toPixelsY(twips);
}
int pixelsToTwipsX(int pixels)
{
    // Rounded to the nearest twip: at 15 twips per pixel, 7 pixels give 105 twips.
    return static_cast<int>(std::lround(pixels * twipsPerPixelX()));
}
int pixelsToTwipsY(int pixels)
{
    return static_cast<int>(std::lround(pixels * twipsPerPixelY()));
}

QRect twipsRect(int left, int top, int width, int height)
{
    // Each value is rounded on its own, so the width is not derived from the rounded left and
    // right edges.
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

} // namespace Vorlix
