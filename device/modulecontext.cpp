#include "device/modulecontext.h"

#include "model/programsettings.h"

namespace Vorlix {

IUserInterface &ModuleContext::user() const
{
    return ui ? *ui : ConsoleUserInterface();
}

IMessageLog &ModuleContext::messages() const
{
    return log ? *log : NullMessageLog();
}

IBusyPointer &ModuleContext::busyPointer() const
{
    return busy ? *busy : NullBusyPointer();
}

QString ModuleContext::device() const
{
    return DeviceForPortName(portName, portDevices);
}

std::unique_ptr<SerialPort> ModuleContext::makePort() const
{
    return ports ? ports() : CreateSystemSerialPort();
}

} // namespace Vorlix
