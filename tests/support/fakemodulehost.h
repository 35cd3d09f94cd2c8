#pragma once

// A module host for the tests of the module commands: holds the current project with its file
// state, a live measurement and a comparison report, and records what the commands asked of the
// window.

#include "device/comparisonreport.h"
#include "device/measurement.h"
#include "device/modulecommands.h"
#include "device/modulehost.h"
#include "model/project.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Vorlix::Testing {

class FakeModuleHost : public IModuleHost
{
public:
    FakeModuleHost()
        : measurement([this] { return current.get(); })
    {
        current->initTable();
        current->table()->add(TableColumn(0, 10.0));
    }

    Project project() const override { return *current; }
    QString projectFileName() const override { return fileName; }
    void replaceProject(const Project &module) override
    {
        calls << QStringLiteral("replaceProject");
        replaced.push_back(std::move(current)); // kept so a test can still look at it
        current = std::make_unique<Project>(module);
    }
    void setProjectTable(const SwitchingTable &table) override
    {
        calls << QStringLiteral("setProjectTable");
        current->setTable(table);
        if (onProjectTable)
            onProjectTable();
    }
    void setProjectCalibration(const CalibrationValues &values) override
    {
        calls << QStringLiteral("setProjectCalibration");
        ApplyCalibration(*current, values);
    }
    void setProjectModified() override
    {
        calls << QStringLiteral("setProjectModified");
        modified = true;
    }
    bool AskForSave() override
    {
        calls << QStringLiteral("AskForSave");
        return askForSaveAnswer;
    }
    void showIdentity(const Project &module) override
    {
        calls << QStringLiteral("showIdentity");
        deviceInfo = DeviceInfoFrameTexts(module);
    }
    void showComparison() override { calls << QStringLiteral("showComparison"); }
    QString BackupFolder() const override { return backupFolder; }
    bool CompareAfterWrite() const override { return compareAfterWrite; }
    void ProcessEvents() override {}
    LiveMeasurement &Measurement() override { return measurement; }
    ComparisonReport &CompareReport() override { return report; }

    // Declared before the measurement, which reads it.
    std::unique_ptr<Project> current = std::make_unique<Project>();
    std::vector<std::unique_ptr<Project>> replaced;
    QString fileName;      // the current project's file
    bool modified = false; // the current project's modified state
    LiveMeasurement measurement;
    ComparisonReport report;
    QString backupFolder;
    bool compareAfterWrite = false;
    bool askForSaveAnswer = true;
    QStringList calls;
    // Runs inside setProjectTable, while the command that called it is still running.
    std::function<void()> onProjectTable;
    DeviceInfoTexts deviceInfo = DeviceInfoTexts::none();
};

} // namespace Vorlix::Testing
