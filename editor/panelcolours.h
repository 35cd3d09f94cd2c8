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

} // namespace Vorlix
