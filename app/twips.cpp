/*
 * Converts between twips and whole pixels and places widgets in twips, each function reaching the
 * scale through screenTwipScale().
 */
#include "app/twips.h"

#include "editor/twips.h"

#include <QWidget>

#include <cmath>

namespace Vorlix {

double TwipsPerPixelX()
{
    return screenTwipScale().x;
}
double TwipsPerPixelY()
{
    return screenTwipScale().y;
}

int TwipsToPixelsX(double twips)
{
    return screenTwipScale().toPixelsX(twips);
}
int TwipsToPixelsY(double twips)
{
    return screenTwipScale().toPixelsY(twips);
}
// Rounds to the nearest twip: 7 pixels at 14.4 twips per pixel give 100.8, so 101.
int PixelsToTwipsX(int pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerPixelX()));
}
int PixelsToTwipsY(int pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerPixelY()));
}

// Width and height convert as lengths of their own, so the right edge can fall a pixel off the
// converted left plus width.
QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                 TwipsToPixelsY(height));
}

void PlaceTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsRect(left, top, width, height));
}

void MoveTwips(QWidget *widget, int left, int top)
{
    widget->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
}

} // namespace Vorlix
