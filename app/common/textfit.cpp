#include "app/common/textfit.h"

#include <QGroupBox>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace Vorlix {

void fitPictureAndCaption(QToolButton *button)
{
    const QSize icon = button->iconSize();
    const int overhead = button->sizeHint().height() - icon.height();
    const int side = std::min(icon.height(), button->height() - overhead);
    if (side > 0 && side < icon.height())
        button->setIconSize(QSize(side, side));
}

void keepBelowTitle(QGroupBox *frame)
{
    const QList<QWidget *> controls = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    int top = std::numeric_limits<int>::max();
    for (const QWidget *control : controls)
        top = std::min(top, control->y());
    const int down = frame->contentsRect().top() - top;
    if (controls.isEmpty() || down <= 0)
        return;
    for (QWidget *control : controls)
        control->move(control->x(), control->y() + down);
}

} // namespace Vorlix
