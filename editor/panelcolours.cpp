/*
 * Chooses the editor's panel colours from a palette and adjusts text colours for contrast. Each
 * panel colour first asks isDarkPalette: a dark palette lends its own roles, a light one gets
 * fixed RGB values. relativeLuminance feeds contrastRatio, which readableOn checks after each step
 * of blending the text towards white or black.
 */
#include "editor/panelcolours.h"

#include <QPalette>

#include <cmath>

namespace Vorlix {

bool isDarkPalette(const QPalette &palette)
{
    // QColor lightness runs from 0 to 255, so a window colour below the middle counts as dark.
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

namespace {

double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &text, const QColor &back)
{
    constexpr double Readable = 4.5;
    // A background with luminance below 0.18 pushes the text towards white; any other background
    // pushes it towards black.
    const QColor towards = relativeLuminance(back) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    const QColor from = text.toRgb();
    QColor mixed = from;
    // Mixed with white (or black) in steps of a tenth: the hue stays recognisable.
    for (int step = 1; step <= 10 && contrastRatio(mixed, back) < Readable; ++step) {
        const double t = step / 10.0;
        mixed = QColor::fromRgbF(float(from.redF() + (towards.redF() - from.redF()) * t),
                                 float(from.greenF() + (towards.greenF() - from.greenF()) * t),
                                 float(from.blueF() + (towards.blueF() - from.blueF()) * t));
    }
    // After ten steps the text is pure white or pure black, and that colour is returned even if it
    // still falls short of 4.5.
    return mixed;
}

} // namespace Vorlix
