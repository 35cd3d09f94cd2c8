#pragma once

// What the module commands need from vorlix-cli (IModuleHost): the project of the command line,
// no views, the module identity and the comparison report kept for printing, live measurement
// that only the measure command switches on, and the backup folder beside settings.ini.

#include "device/comparisonreport.h"
#include "device/measurement.h"
#include "device/modulecommands.h"
#include "device/modulehost.h"
#include "model/hardware.h"

#include <memory>
#include <optional>

namespace Vorlix {

class CliModuleHost : public IModuleHost
{
public:
    CliModuleHost(QString backupFolder, bool compareAfterWrite);

    CHardware &CurrentProject() override { return *m_project; }
    void ReplaceProject(std::unique_ptr<CHardware> project) override;
    // The command line's project comes from a file and is never left unsaved.
    bool AskForSave() override { return true; }
    void ShowProject() override {}
    void TinyViewRefresh() override {}
    void SetCombos() override {}
    void SetDeviceInfoFrame(const CHardware &module) override;
    void ShowComparisonWindow() override { m_comparisonShown = true; }
    QString BackupFolder() const override { return m_backupFolder; }
    bool CompareAfterWrite() const override { return m_compareAfterWrite; }
    LiveMeasurement &Measurement() override { return m_measurement; }
    ComparisonReport &CompareReport() override { return m_report; }

    // The texts the frame "Informace o modulu" would show; nothing before an identity was read.
    const std::optional<DeviceInfoTexts> &deviceInfo() const { return m_deviceInfo; }
    // A Write found differences and would show the comparison window.
    bool comparisonShown() const { return m_comparisonShown; }

private:
    std::unique_ptr<CHardware> m_project = std::make_unique<CHardware>();
    QString m_backupFolder;
    bool m_compareAfterWrite;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    std::optional<DeviceInfoTexts> m_deviceInfo;
    bool m_comparisonShown = false;
};

} // namespace Vorlix
