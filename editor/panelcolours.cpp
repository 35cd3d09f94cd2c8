#include "editor/panelcolours.h"

#include <QPalette>

namespace Vorlix {

bool IsDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor PanelBack(const QPalette &palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::Button) : QColor(224, 224, 224);
}

QColor BandBack(const QPalette &palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::AlternateBase) : QColor(255, 224, 192);
}

QColor LiveColour(const QPalette &palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::Highlight) : QColor(0, 0, 160);
}

QColor PanelText(const QPalette &palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::ButtonText) : QColor(Qt::black);
}

} // namespace Vorlix
