#pragma once

// The colours of the editor's boxes and bands. Under a light palette they are the module tool's
// own (a light grey, a peach band); under a dark one they come from the palette, so that the
// palette's text colours stay readable on them. The on/off colours of the cells are not here:
// they stay as they are under every palette.

#include <QColor>

class QPalette;

namespace Vorlix {

bool isDarkPalette(const QPalette &palette);

// The grey boxes: the editor's border box, the header band, the overview strip.
QColor panelBack(const QPalette &palette);
// The band of the editor's window (behind the limit values).
QColor bandBack(const QPalette &palette);
// Text drawn on either of them.
QColor panelText(const QPalette &palette);
// The measured input's line and label on the editor and the overview strip: dark blue, the
// palette's highlight under a dark palette.
QColor liveColour(const QPalette &palette);

// How far apart two colours are for reading text: the ratio of their relative luminances (with
// 0.05 added to each), from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor &a, const QColor &b);
// `text` made lighter on a dark `back` (darker on a light one) until it reads well on it (a ratio
// of at least 4.5); unchanged when it already does.
QColor readableOn(const QColor &text, const QColor &back);

} // namespace Vorlix
