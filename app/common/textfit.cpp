/*
 * Makes room for captions: it shrinks a tool button's picture, and it measures how far a group
 * box's controls must move to sit below its title.
 */
#include "app/common/textfit.h"

#include "editor/twips.h"

#include <QGroupBox>
#include <QToolButton>

#include <algorithm>

namespace Vorlix {

void fitPictureAndCaption(QToolButton *button)
{
    const QSize icon = button->iconSize();
    const int overhead = button->sizeHint().height() - icon.height();
    // Example: picture 48, size-hint height 70, button height 60. The caption and margins take 22,
    // so the picture becomes 38×38.
    const int side = std::min(icon.height(), button->height() - overhead);
    if (side > 0 && side < icon.height())
        button->setIconSize(QSize(side, side));
}

int twipsBelowTitle(const QGroupBox *frame, int topTwips)
{
    return screenTwipScale().twipsToReachY(topTwips, frame->contentsRect().top());
}

} // namespace Vorlix
