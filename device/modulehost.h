#pragma once

// IModuleHost: what the module commands (Write, Read, DeviceInfo, Verify, Compare and the
// calibration write) need from the program that runs them. The main window implements it with
// its widgets, the command-line tool without any, the tests with a recording fake.
//
// The commands report to the user through Ui() (message boxes), Log() (the message log) and
// Busy() (the hourglass) of model/userinterface.h; this interface covers the rest: a copy of the
// current project and what a command hands back, the question before a Read drops it, the views
// that only a command fills (identity, comparison) and the backup folder.
//
// Calling convention: the commands are the outermost guarded procedures of their labels
// ("frmMain.cmdDownload_Click", ...): call them straight from the button's slot, without a guard
// of your own around them; they never let a failure out to the event loop. While one command
// runs, the log and the waits process events: a second command started from there does nothing
// (see LiveMeasurement::commandRunning(); a window may also disable its module buttons on
// LiveMeasurement::commandRunningChanged).

#include <QCoreApplication>
#include <QString>

#include "device/calibrationcommand.h"
#include "model/programsettings.h"

namespace Vorlix {

class Project;
class SwitchingTable;
class ComparisonReport;
class LiveMeasurement;

class IModuleHost
{
public:
    virtual ~IModuleHost() = default;

    // A copy of the current project.
    virtual Project project() const = 0;
    // The file the current project was opened from or saved to; empty when there is none.
    virtual QString projectFileName() const = 0;

    // A Read: the module's contents become the current project (the file name stays); the
    // window shows it in every view. The command then shows the identity and marks it modified.
    virtual void replaceProject(const Project &module) = 0;
    // A Write: the project's table as sent (equal neighbours merged) comes back; the window shows
    // it again.
    virtual void setProjectTable(const SwitchingTable &table) = 0;
    // The calibration dialog's values go into the current project (ApplyCalibration).
    virtual void setProjectCalibration(const CalibrationValues &values) = 0;
    // The current project now has unsaved changes.
    virtual void setProjectModified() = 0;

    // Asks whether to save the current project (AskForSave): true when the caller may drop it.
    virtual bool AskForSave() = 0;

    // Shows a module's identity in the frame "Informace o modulu"; DeviceInfoFrameTexts
    // (modulecommands.h) gives the five texts.
    virtual void showIdentity(const Project &module) = 0;
    // The module answered a command that reads it without showing its identity (the check of a
    // verification or of a write): hosts that report the identity with the command's result
    // keep it. The window does nothing.
    virtual void moduleAnswered(const Project &) {}
    // Shows the comparison window with CompareReport()'s text, without blocking.
    virtual void showComparison() = 0;

    // The folder that receives the copy of a module's contents before a Write overwrites them
    // (the window: "backups" beside settings.ini). Created when missing. Empty: no copy is made.
    virtual QString BackupFolder() const = 0;

    // Whether a successful Write is followed by a comparison (program settings).
    virtual bool CompareAfterWrite() const
    {
        return ProgramSettingsRecord().compareAfterWrite != 0;
    }

    // Lets pending window events run (after the editor was given a merged table).
    virtual void ProcessEvents() { QCoreApplication::processEvents(); }

    // Live measurement, stepped aside by every command.
    virtual LiveMeasurement &Measurement() = 0;
    // The comparison report text (frmCompareLog's), filled by Compare.
    virtual ComparisonReport &CompareReport() = 0;
};

} // namespace Vorlix
