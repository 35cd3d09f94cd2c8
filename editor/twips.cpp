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

TwipScale screenTwipScale()
{
    TwipScale scale;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->logicalDotsPerInchX() > 0 && screen->logicalDotsPerInchY() > 0) {
        scale.x = 1440.0 / screen->logicalDotsPerInchX();
        scale.y = 1440.0 / screen->logicalDotsPerInchY();
    }
    return scale;
}

} // namespace Vorlix
