#include "app/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Vorlix {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double DefaultTwipsPerPixel = 15.0;

double twipsPerPixel(double dpi)
{
    return dpi > 0.0 ? TwipsPerInch / dpi : DefaultTwipsPerPixel;
}

QScreen *screen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

double TwipsPerPixelX()
{
    const QScreen *s = screen();
    return s ? twipsPerPixel(s->logicalDotsPerInchX()) : DefaultTwipsPerPixel;
}

double TwipsPerPixelY()
{
    const QScreen *s = screen();
    return s ? twipsPerPixel(s->logicalDotsPerInchY()) : DefaultTwipsPerPixel;
}

int TwipsToPixelsX(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}
int TwipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}
int PixelsToTwipsX(int pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerPixelX()));
}
int PixelsToTwipsY(int pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerPixelY()));
}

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
