#include "cli/clihost.h"

namespace Vorlix {

CliModuleHost::CliModuleHost(QString backupFolder, bool compareAfterWrite)
    : m_backupFolder(std::move(backupFolder))
    , m_compareAfterWrite(compareAfterWrite)
    , m_measurement([this]() -> const Project * { return &m_project; })
{}

void CliModuleHost::showIdentity(const Project &module)
{
    m_deviceInfo = DeviceInfoFrameTexts(module);
}

} // namespace Vorlix
