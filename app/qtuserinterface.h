#pragma once

// The widgets behind the lower layers' user interface: message boxes and the wait cursor.

#include "model/userinterface.h"

class QWidget;

namespace Vorlix {

// Message boxes as QMessageBox, with Czech button captions; the box is modal over the active
// window. Escape and the close box answer Cancel (or No where there is no Cancel).
class QtUserInterface final : public IUserInterface
{
public:
    MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                     const QString &title = QString()) override;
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

// Installs both (and restores what was installed before) for its lifetime.
class QtUserInterfaceScope
{
public:
    QtUserInterfaceScope();
    ~QtUserInterfaceScope();
    QtUserInterfaceScope(const QtUserInterfaceScope &) = delete;
    QtUserInterfaceScope &operator=(const QtUserInterfaceScope &) = delete;

private:
    QtUserInterface m_ui;
    WaitCursor m_busy;
    IUserInterface *m_previousUi;
    IBusyPointer *m_previousBusy;
};

} // namespace Vorlix
