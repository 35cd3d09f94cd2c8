#pragma once

// The window positions are twips for a narrower font than the one shipped. Where a caption does
// not fit its control, these make room for it and keep the rest of the place as it was.

class QGroupBox;
class QToolButton;

namespace Vorlix {

// A button with its picture above its caption: the picture shrinks (never grows) until picture
// and caption fit the button's height.
void fitPictureAndCaption(QToolButton *button);

// How far (twips) the frame's controls move down together when the top one, at `topTwips` from
// the frame's corner, would sit on the frame's title; 0 when it is clear of it.
int twipsBelowTitle(const QGroupBox *frame, int topTwips);

} // namespace Vorlix
