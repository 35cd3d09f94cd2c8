#pragma once

// The widgets behind the window's user interface: message boxes and the wait cursor.

#include "model/commandui.h"
#include "model/userinterface.h"

#include <QPointer>
#include <QWidget>

namespace Vorlix {

// Message boxes as QMessageBox, with Czech button captions. A box belongs to the modal dialog
// that is open, else to the main window, and opens centred on it (never in the middle of the
// screen because no window happened to be active between two boxes). Escape and the close box
// answer Cancel (or No where there is no Cancel).
class QtUserInterface final : public IUserInterface, public IAwaitableUserInterface
{
public:
    MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                     const QString &title = QString()) override;
    // The same box, opened (window-modal) and awaited: the event loop runs on meanwhile.
    QCoro::Task<MsgAnswer> ask(QString text, MsgButtons buttons, MsgIcon icon,
                               QString title) override;

    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    // The window a box opens over.
    QWidget *boxParent() const;

private:
    QPointer<QWidget> m_mainWindow;
};

// The hourglass: the application's override cursor, nested.
class WaitCursor final : public IBusyPointer
{
public:
    void pushBusy() override;
    void popBusy() override;

private:
    int m_depth = 0;
};

} // namespace Vorlix
