#pragma once

// A stand-in for the window's side of the module commands in the tests: holds the current project
// with its file state, a live measurement and a comparison report, runs the command coroutines
// with a context on what the test installed (TestContext()) and applies their results as the
// window's controller does, recording each step ("replaceProject", "setProjectTable", ...).

#include "device/flows/calibrationcommand.h"
#include "device/flows/comparison.h"
#include "device/flows/comparisonreport.h"
#include "device/flows/compatibility.h"
#include "device/flows/measurement.h"
#include "device/flows/modulecommands.h"
#include "fakeserialport.h"
#include "model/project.h"

#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace Vorlix::Testing {

class FakeModuleHost
{
public:
    FakeModuleHost()
        : measurement([this] { return current.get(); })
    {
        current->initTable();
        current->table()->add(TableColumn(0, 10.0));
        measurement.setContextSource(
            [this]() -> const ModuleContext & { return commandContext(); });
    }

    // The context of the next command: TestContext() with this host's measurement, backup
    // folder and compare-after-write.
    const ModuleContext &commandContext()
    {
        context = TestContext();
        context.measurement = &measurement;
        context.backupFolder = backupFolder;
        context.compareAfterWrite = compareAfterWrite;
        context.missingBackup = missingBackup;
        return context;
    }

    // The commands, as coroutines (to start one while another waits) and to completion.
    QCoro::Task<WriteOutcome> startWrite()
    {
        const WriteResult result =
            co_await writeProject(*current, fileName, report, commandContext());
        if (result.sentTable) {
            setProjectTable(*result.sentTable);
            setProjectModified();
        }
        if (result.outcome == WriteOutcome::Differs)
            calls << QStringLiteral("showComparison");
        co_return result.outcome;
    }
    QCoro::Task<ReadOutcome> startRead()
    {
        if (measurement.commandRunning())
            co_return ReadOutcome::Ignored;
        calls << QStringLiteral("AskForSave");
        if (!askForSaveAnswer)
            co_return ReadOutcome::Declined;
        const ModuleRead result = co_await readModule(commandContext());
        if (result.outcome == ReadOutcome::Read) {
            replaceProject(result.module);
            showIdentity(result.module);
            setProjectModified();
        }
        co_return result.outcome;
    }
    QCoro::Task<bool> startIdentity()
    {
        const ModuleRead result = co_await readIdentity(commandContext());
        if (result.outcome != ReadOutcome::Read)
            co_return false;
        showIdentity(result.module);
        co_return true;
    }
    QCoro::Task<CalibrationWriteOutcome> startCalibration(CalibrationValues values)
    {
        const CalibrationWrite result =
            co_await writeCalibration(*current, values, commandContext());
        if (result.applied) {
            calls << QStringLiteral("setProjectCalibration");
            applyCalibration(*current, values);
            setProjectModified();
        }
        co_return result.outcome;
    }

    WriteOutcome write() { return QCoro::waitFor(startWrite()); }
    ReadOutcome read() { return QCoro::waitFor(startRead()); }
    bool identity() { return QCoro::waitFor(startIdentity()); }
    VerifyOutcome verify()
    {
        return QCoro::waitFor(verifyProject(*current, commandContext())).outcome;
    }
    Comparison compare()
    {
        return QCoro::waitFor(compareWithModule(*current, fileName, report, commandContext()));
    }
    CalibrationWriteOutcome calibrate(const CalibrationValues &values)
    {
        return QCoro::waitFor(startCalibration(values));
    }

    void replaceProject(const Project &module)
    {
        calls << QStringLiteral("replaceProject");
        replaced.push_back(std::move(current)); // kept so a test can still look at it
        current = std::make_unique<Project>(module);
    }
    void setProjectTable(const SwitchingTable &table)
    {
        calls << QStringLiteral("setProjectTable");
        current->setTable(table);
        if (onProjectTable)
            onProjectTable();
    }
    void setProjectModified()
    {
        calls << QStringLiteral("setProjectModified");
        modified = true;
    }
    void showIdentity(const Project &module)
    {
        calls << QStringLiteral("showIdentity");
        deviceInfo = deviceInfoFrameTexts(module);
    }

    // Declared before the measurement, which reads it.
    std::unique_ptr<Project> current = std::make_unique<Project>();
    std::vector<std::unique_ptr<Project>> replaced;
    QString fileName;      // the current project's file
    bool modified = false; // the current project's modified state
    LiveMeasurement measurement;
    ComparisonReport report;
    QString backupFolder;
    bool compareAfterWrite = false;
    ModuleContext::MissingBackup missingBackup = ModuleContext::MissingBackup::Ask;
    bool askForSaveAnswer = true;
    QStringList calls;
    // Runs inside setProjectTable.
    std::function<void()> onProjectTable;
    DeviceInfoTexts deviceInfo = DeviceInfoTexts::none();
    ModuleContext context;
};

} // namespace Vorlix::Testing
