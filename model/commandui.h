#pragma once

// What a module command in progress uses of the user interface: boxes it awaits without blocking
// the event loop (the window opens them and waits for their end; the terminal and the tests
// answer at once), the stand-ins where a context gives none, and the busy pointer of a context.

#include "model/userinterface.h"

#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

// A user interface whose boxes can be awaited.
class IAwaitableUserInterface
{
public:
    virtual ~IAwaitableUserInterface() = default;
    virtual QCoro::Task<MsgAnswer> ask(QString text, MsgButtons buttons, MsgIcon icon,
                                       QString title) = 0;
};

// The box for a command in progress: awaited where the interface can, else through msgBox.
QCoro::Task<MsgAnswer> askUser(IUserInterface &ui, QString text, MsgButtons buttons, MsgIcon icon,
                               QString title = QString());

// The stand-ins: boxes on standard error answered with their cancelling button (No, Cancel or
// OK), a log and a busy pointer that do nothing.
IUserInterface &consoleUserInterface();
IMessageLog &nullMessageLog();
IBusyPointer &nullBusyPointer();

// Shows the given busy pointer for the lifetime of the object.
class BusyPointerScope
{
public:
    explicit BusyPointerScope(IBusyPointer &busy)
        : m_busy(busy)
    {
        m_busy.pushBusy();
    }
    ~BusyPointerScope() { m_busy.popBusy(); }
    BusyPointerScope(const BusyPointerScope &) = delete;
    BusyPointerScope &operator=(const BusyPointerScope &) = delete;

private:
    IBusyPointer &m_busy;
};

// The device a port name opens (programsettings.h) over a map of the Ports section.
QString deviceForPortName(const QString &portName, const QMap<QString, QString> &portDevices);

} // namespace Vorlix
