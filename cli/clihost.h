#pragma once

// What the module commands need from vorlix-cli (IModuleHost): the project of the command line,
// no views, the module identity and the comparison report kept for printing, live measurement
// that only the measure command switches on, and the backup folder beside settings.ini.

#include "device/comparisonreport.h"
#include "device/measurement.h"
#include "device/modulecommands.h"
#include "device/modulehost.h"
#include "model/project.h"

#include <optional>

namespace Vorlix {

class CliModuleHost : public IModuleHost
{
public:
    CliModuleHost(QString backupFolder, bool compareAfterWrite);

    Project project() const override { return m_project; }
    QString projectFileName() const override { return m_fileName; }
    void replaceProject(const Project &module) override { m_project = module; }
    void setProjectTable(const SwitchingTable &table) override { m_project.setTable(table); }
    void setProjectCalibration(const CalibrationValues &values) override
    {
        ApplyCalibration(m_project, values);
    }
    // The command line's project comes from a file and is never left unsaved.
    void setProjectModified() override {}
    bool AskForSave() override { return true; }
    void showIdentity(const Project &module) override;
    void moduleAnswered(const Project &module) override { showIdentity(module); }
    void showComparison() override { m_comparisonShown = true; }

    // The command line's project, read from `fileName` by the session.
    Project &current() { return m_project; }
    void setProjectFileName(const QString &fileName) { m_fileName = fileName; }
    QString BackupFolder() const override { return m_backupFolder; }
    bool CompareAfterWrite() const override { return m_compareAfterWrite; }
    LiveMeasurement &Measurement() override { return m_measurement; }
    ComparisonReport &CompareReport() override { return m_report; }

    // The texts the frame "Informace o modulu" would show; nothing before an identity was read.
    const std::optional<DeviceInfoTexts> &deviceInfo() const { return m_deviceInfo; }
    // A Write found differences and would show the comparison window.
    bool comparisonShown() const { return m_comparisonShown; }

private:
    Project m_project;
    QString m_fileName;
    QString m_backupFolder;
    bool m_compareAfterWrite;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    std::optional<DeviceInfoTexts> m_deviceInfo;
    bool m_comparisonShown = false;
};

} // namespace Vorlix
