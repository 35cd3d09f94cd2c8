#include "editor/panelcolours.h"

#include <QPalette>

namespace Vorlix {

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor panelBack(const QPalette &palette)
{
    return isDarkPalette(palette) ? palette.color(QPalette::Button) : QColor(224, 224, 224);
}

QColor bandBack(const QPalette &palette)
{
    return isDarkPalette(palette) ? palette.color(QPalette::AlternateBase) : QColor(255, 224, 192);
}

QColor liveColour(const QPalette &palette)
{
    return isDarkPalette(palette) ? palette.color(QPalette::Highlight) : QColor(0, 0, 160);
}

QColor panelText(const QPalette &palette)
{
    return isDarkPalette(palette) ? palette.color(QPalette::ButtonText) : QColor(Qt::black);
}

} // namespace Vorlix
