#pragma once

// What the program's modal dialogs share: a fixed border without minimise and maximise boxes,
// no task-bar entry, the main window's icon, and a place centred over the main window.

class QDialog;
class QWidget;

namespace Vorlix {

// Fixed-size modal dialog window owned by `owner`; its layout gives its size.
void setUpFixedDialog(QDialog *dialog, QWidget *owner);

// Centres the window over its owner (left = owner left + (owner width - width) / 2, top
// likewise), kept on the owner's screen; without an owner it stays where it is.
void centerOver(QWidget *window, const QWidget *owner);

} // namespace Vorlix
