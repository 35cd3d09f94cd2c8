/*
 * Gives dialogs a modal, fixed-size frame measured in twips, and centres a window over its owner's
 * top-level window.
 */
#include "app/dialogwindow.h"

#include "app/twips.h"

#include <QDialog>

namespace Vorlix {

void SetUpFixedDialog(QDialog *dialog, QWidget *owner, int clientWidthTwips, int clientHeightTwips)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
    if (owner)
        dialog->setWindowIcon(owner->window()->windowIcon());
    // Twips are converted per axis into the fixed pixel size.
    dialog->setFixedSize(TwipsToPixelsX(clientWidthTwips), TwipsToPixelsY(clientHeightTwips));
}

void CenterOver(QWidget *window, const QWidget *owner)
{
    if (!owner)
        return;
    const QRect outer = owner->window()->frameGeometry();
    const QSize size = window->frameGeometry().size();
    // An owner frame at 100,100 sized 800×600 and a 400×300 window give 300,250.
    window->move(outer.left() + (outer.width() - size.width()) / 2,
                 outer.top() + (outer.height() - size.height()) / 2);
}

} // namespace Vorlix
