#include "cli/clihost.h"

namespace Vorlix {

CliModuleHost::CliModuleHost(QString backupFolder, bool compareAfterWrite)
    : m_backupFolder(std::move(backupFolder))
    , m_compareAfterWrite(compareAfterWrite)
    , m_measurement([this]() -> const CHardware * { return m_project.get(); })
{}

void CliModuleHost::ReplaceProject(std::unique_ptr<CHardware> project)
{
    if (project)
        m_project = std::move(project);
}

void CliModuleHost::SetDeviceInfoFrame(const CHardware &module)
{
    m_deviceInfo = DeviceInfoFrameTexts(module);
}

} // namespace Vorlix
