#pragma once

// The user's module commands: Write ("&Zapsat", writeToModule), Read ("&Načíst",
// readFromModule) and the module identity (DeviceInfo), with every log line and message. The
// main window and the command-line tool run these very coroutines with their own context and
// apply what they return.

#include "model/project.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace Vorlix {

class ComparisonReport;
struct ModuleContext;

// How a Write ended (for the command-line tool's exit code and the window's follow-up).
enum class WriteOutcome {
    Ignored,         // another module command is running: nothing done
    NoProject,       // E030 shown
    Declined,        // the question was not answered with OK
    NotVerified,     // the module could not be read (its message shown)
    Incompatible,    // E032 shown
    Inconsistent,    // E060 shown, nothing sent
    NotAcknowledged, // E031 shown
    LineFailed,      // the line failed while sending or awaiting the acknowledgement (its port
                     // message and E031 shown)
    Written,         // written; no comparison asked for
    Verified,        // written, and the comparison found module and project equal
    VerifyFailed,    // written, but the comparison could not read the module (E005 logged)
    Differs,         // written, and the comparison found differences (the report is filled)
    NoBackup,        // the module's contents could not be copied to the backup folder and
                     // the write stopped there (as the user answered, or the context asks):
                     // nothing sent
    Cancelled,       // the user stopped a read ("Přerušeno uživatelem." logged)
    Failed           // an unexpected failure (its report shown)
};

struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::Failed;
    // The project's table as the configuration image carried it (equal neighbours merged): the
    // project takes it and is then modified. None when nothing is to change.
    std::optional<SwitchingTable> sentTable;
    // The module's contents as the check read them, whenever it answered with an image: a caller
    // may report its identity.
    std::optional<Project> module;
    // The copy of the module's previous contents; empty when none was made.
    QString backupFile;
};

// What a Write does beyond checking the module, keeping its contents and sending the
// configuration image.
struct WritePlan
{
    // Asks "Zapsat do modulu?" first.
    bool ask = true;
    // Sends the calibration image too, and proves the write by reading the module back and
    // comparing both parts of its image byte for byte with the images sent (logged as the
    // comparison after a Write, which this replaces).
    bool calibrationAndReadBack = false;

    // A series: the series itself is the confirmation; both images, proven by reading back.
    static WritePlan series() { return {false, true}; }
};

// Write: asks "Zapsat do modulu?", checks the module (ProjIsDeviceCompatible), keeps a copy of
// its contents in the context's backup folder (when it cannot, writes on only when the user says
// so, or not at all: the context's missingBackup), sends the configuration image (merging equal
// neighbouring columns) and, when the context asks for it, compares the module with the project
// into the report (which must outlive the coroutine). The plan changes the question and the
// proof.
QCoro::Task<WriteResult> writeProject(Project project, QString projectFile,
                                      ComparisonReport &report, const ModuleContext &context,
                                      WritePlan plan = {});

// How a Read or the module identity ended.
enum class ReadOutcome {
    Ignored,   // another module command is running
    Declined,  // the question whether to drop the current project was cancelled: nothing changed
    NotRead,   // the module could not be read, or its reply was no module image (E035)
    Read,      // the module's contents are there
    Cancelled, // the user stopped the read
    Failed     // an unexpected failure (its report shown)
};

struct ModuleRead
{
    ReadOutcome outcome = ReadOutcome::Failed;
    // Read: the module's contents (a Read) or its identity (the identity command).
    Project module;
};

// Read: reads the module into a new project; the caller has asked whether to drop the current
// one and makes the module's contents the current project (keeping its file name), shows its
// identity and marks it modified.
QCoro::Task<ModuleRead> readModule(const ModuleContext &context);

// Module identity: reads the module's identity; the caller shows it.
QCoro::Task<ModuleRead> readIdentity(const ModuleContext &context);

// The five texts of the frame "Informace o modulu".
struct DeviceInfoTexts
{
    QString version; // versionLabel: "1.62", "1.5"
    QString hwType;  // hwTypeLabel: the catalogue name
    QString range;   // rangeLabel: "0 - 10 V", with the user's decimal separator
    QString outputs; // outputsLabel: "6"
    QString adcBits; // adcBitsLabel: "8 bitů"

    // What the frame shows before the first identity: "-" everywhere.
    static DeviceInfoTexts none();
    friend bool operator==(const DeviceInfoTexts &, const DeviceInfoTexts &) = default;
};

DeviceInfoTexts deviceInfoFrameTexts(const Project &module);

} // namespace Vorlix
