#pragma once

// IModuleHost: what the module commands (Write, Read, DeviceInfo, Verify, Compare and the
// calibration write) need from the program that runs them. The main window implements it with
// its widgets, the command-line tool without any, the tests with a recording fake.
//
// The commands report to the user through Ui() (message boxes), Log() (the message log) and
// Busy() (the hourglass) of model/userinterface.h; this interface covers the rest: the current
// project and the views that show it.
//
// Calling convention: the commands are the outermost guarded procedures of their labels
// ("frmMain.cmdDownload_Click", ...): call them straight from the button's slot, without a guard
// of your own around them; they never let a failure out to the event loop. While one command
// runs, the log and the waits process events: a second command started from there does nothing
// (see LiveMeasurement::commandRunning(); a window may also disable its module buttons on
// LiveMeasurement::commandRunningChanged).

#include <QCoreApplication>
#include <QString>

#include <memory>

#include "model/programsettings.h"

namespace Vorlix {

class CHardware;
class ComparisonReport;
class LiveMeasurement;

class IModuleHost
{
public:
    virtual ~IModuleHost() = default;

    // The current project (udcCurrentProject). Commands fetch it again after ReplaceProject.
    virtual CHardware &CurrentProject() = 0;

    // A Read makes the decoded module the current project: take ownership, connect its OnChange
    // (the window caption) and drop the old record. The command then calls ShowProject,
    // SetDeviceInfoFrame, sets Updated, and calls TinyViewRefresh and SetCombos itself.
    virtual void ReplaceProject(std::unique_ptr<CHardware> project) = 0;

    // Asks whether to save the current project (AskForSave): true when the caller may drop it.
    virtual bool AskForSave() = 0;

    // Shows the current project's table in the switching-table editor again (Show): a Write may
    // have merged columns, a Read brings a new table.
    virtual void ShowProject() = 0;
    // Redraws the overview strip (TinyViewRefresh).
    virtual void TinyViewRefresh() = 0;
    // Puts the current project's type, range and outputs into the parameter lists (SetCombos).
    virtual void SetCombos() = 0;
    // Shows a module's identity in the frame "Informace o modulu"; DeviceInfoFrameTexts
    // (modulecommands.h) gives the five texts.
    virtual void SetDeviceInfoFrame(const CHardware &module) = 0;
    // Shows the comparison window with CompareReport()'s text, without blocking.
    virtual void ShowComparisonWindow() = 0;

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
