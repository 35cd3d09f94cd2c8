#pragma once

// What the program's modal dialogs share: a fixed border without minimise and maximise boxes,
// no task-bar entry, the main window's icon, and a place centred over the main window.

class QDialog;
class QWidget;

namespace Vorlix {

// Fixed-size dialog window of the given client size in twips, owned by `owner`.
void setUpFixedDialog(QDialog *dialog, QWidget *owner, int clientWidthTwips, int clientHeightTwips);

// Centres the window over its owner (left = owner left + (owner width - width) / 2, top
// likewise), kept on the owner's screen; without an owner it stays where it is.
void centerOver(QWidget *window, const QWidget *owner);

} // namespace Vorlix
