#pragma once

// A module host for the tests of the module commands: holds the current project, a live
// measurement and a comparison report, and records what the commands asked of the window.

#include "device/comparisonreport.h"
#include "device/measurement.h"
#include "device/modulecommands.h"
#include "device/modulehost.h"
#include "model/hardware.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Vorlix::Testing {

class FakeModuleHost : public IModuleHost
{
public:
    FakeModuleHost()
        : measurement([this] { return project.get(); })
    {
        project->InitDataTable();
        project->DataTable()->add(CTableColumn(0, 10.0, 0));
    }

    CHardware &CurrentProject() override { return *project; }
    void ReplaceProject(std::unique_ptr<CHardware> replacement) override
    {
        calls << QStringLiteral("ReplaceProject");
        replaced.push_back(std::move(project)); // kept so a test can still look at it
        project = std::move(replacement);
    }
    bool AskForSave() override
    {
        calls << QStringLiteral("AskForSave");
        return askForSaveAnswer;
    }
    void ShowProject() override
    {
        calls << QStringLiteral("ShowProject");
        if (onShowProject)
            onShowProject();
    }
    void TinyViewRefresh() override { calls << QStringLiteral("TinyViewRefresh"); }
    void SetCombos() override { calls << QStringLiteral("SetCombos"); }
    void SetDeviceInfoFrame(const CHardware &module) override
    {
        calls << QStringLiteral("SetDeviceInfoFrame");
        deviceInfo = DeviceInfoFrameTexts(module);
    }
    void ShowComparisonWindow() override { calls << QStringLiteral("ShowComparisonWindow"); }
    QString BackupFolder() const override { return backupFolder; }
    bool CompareAfterWrite() const override { return compareAfterWrite; }
    void ProcessEvents() override {}
    LiveMeasurement &Measurement() override { return measurement; }
    ComparisonReport &CompareReport() override { return report; }

    // Declared before the measurement, which reads it.
    std::unique_ptr<CHardware> project = std::make_unique<CHardware>();
    std::vector<std::unique_ptr<CHardware>> replaced;
    LiveMeasurement measurement;
    ComparisonReport report;
    QString backupFolder;
    bool compareAfterWrite = false;
    bool askForSaveAnswer = true;
    QStringList calls;
    // Runs inside ShowProject, while the command that called it is still running.
    std::function<void()> onShowProject;
    DeviceInfoTexts deviceInfo = DeviceInfoTexts::none();
};

} // namespace Vorlix::Testing
