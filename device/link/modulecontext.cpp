/*
 * Gives ModuleContext's optional parts their fallbacks and builds a context from the program
 * settings. Each accessor returns the pointed-to object when one is set, else a shared fallback,
 * so commands never test the pointers themselves.
 */
#include "device/link/modulecontext.h"

#include "model/programsettings.h"
#include "model/settingslocation.h"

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
    // An empty factory means the system's serial ports; a set one (a test's fake) makes every port
    // instead.
    return ports ? ports() : createSystemSerialPort();
}

ModuleContext moduleContextFromSettings(const ProgramSettings &settings,
                                        const QString &settingsFile)
{
    ModuleContext context;
    context.portName = portName(settings.port);
    context.portDevices = settings.portDevices;
    // Any nonzero setting turns the comparison on.
    context.compareAfterWrite = settings.compareAfterWrite != 0;
    context.backupFolder = backupFolderFor(settingsFile);
    context.backupsKept = settings.backupsKept;
    return context;
}

} // namespace Vorlix
