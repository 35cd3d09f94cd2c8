/*
 * Each accessor of ModuleContext uses the member that is set and otherwise falls back to a
 * default: the console user interface, a null log, a null busy pointer or a system serial port.
 */
#include "device/modulecontext.h"

#include "model/programsettings.h"

namespace Vorlix {

IUserInterface &ModuleContext::user() const
{
    return ui ? *ui : consoleUserInterface();
}

IMessageLog &ModuleContext::messages() const
{
    return log ? *log : nullMessageLog();
}

IBusyPointer &ModuleContext::busyPointer() const
{
    return busy ? *busy : nullBusyPointer();
}

QString ModuleContext::device() const
{
    return deviceForPortName(portName, portDevices);
}

std::unique_ptr<SerialPort> ModuleContext::makePort() const
{
    // ports is a factory called once for each port made.
    return ports ? ports() : createSystemSerialPort();
}

} // namespace Vorlix
