/*
 * Gives the program's dialogs a fixed, modal frame with the owner window's icon. centerOver
 * centres a window over its owner's frame and keeps it inside the free area of the owner's screen.
 */
#include "app/common/dialogwindow.h"

#include <QDialog>
#include <QScreen>

#include <algorithm>

namespace Vorlix {

void setUpFixedDialog(QDialog *dialog, QWidget *owner)
{
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
    if (owner)
        dialog->setWindowIcon(owner->window()->windowIcon());
}

void centerOver(QWidget *window, const QWidget *owner)
{
    if (!owner)
        return;
    const QRect outer = owner->window()->frameGeometry();
    const QSize size = window->frameGeometry().size();
    // Example: an owner frame at 100,100 sized 800×600 and a window of 400×300 give the position
    // 300,250.
    QPoint place(outer.left() + (outer.width() - size.width()) / 2,
                 outer.top() + (outer.height() - size.height()) / 2);
    // A window wider or taller than its owner near the screen's edge stays on the screen.
    if (const QScreen *screen = owner->screen()) {
        const QRect free = screen->availableGeometry();
        // max is applied last, so a window wider than the free area keeps its left edge on the
        // screen and overflows on the right.
        place.setX(std::max(free.left(), std::min(place.x(), free.right() + 1 - size.width())));
        place.setY(std::max(free.top(), std::min(place.y(), free.bottom() + 1 - size.height())));
    }
    window->move(place);
}

} // namespace Vorlix
