#pragma once

// The user's module commands: Write ("&Zapsat", cmdDownload_Click), Read ("&Načíst",
// cmdUpload_Click) and the module identity (DeviceInfo), with every log line and message. The
// main window and the command-line tool run these very functions through their IModuleHost.

#include <QString>

namespace Vorlix {

class Project;
class IModuleHost;

// How a Write ended (for the command-line tool's exit code; the window ignores it).
enum class WriteOutcome {
    Ignored,         // another module command is running: nothing done
    NoProject,       // E030 shown
    Cancelled,       // the question was not answered with OK
    NotVerified,     // the module could not be read (its message shown)
    Incompatible,    // E032 shown
    Inconsistent,    // E060 shown, nothing sent
    NotAcknowledged, // E031 shown
    LineFailed,      // the line failed while sending or awaiting the acknowledgement (its port
                     // message and E031 shown)
    Written,         // written; no comparison asked for
    Verified,        // written, and the comparison found module and project equal
    VerifyFailed,    // written, but the comparison could not read the module (E005 logged)
    Differs          // written, and the comparison found differences (the window shown)
};

// Write: checks the module (ProjIsDeviceCompatible), keeps a copy of its contents in the host's
// backup folder, sends the configuration image (merging equal neighbouring columns of the
// project, which is then marked modified), shows the project again and, when the program
// settings ask for it, compares the module with the project.
WriteOutcome writeProject(IModuleHost &host);

enum class ReadOutcome {
    Ignored,   // another module command is running
    Cancelled, // the save question was cancelled: nothing changed
    Failed,    // the module could not be read, or its reply was no module image (E035)
    Read       // the module's contents are the current project, marked modified
};

// Read: after the save question, reads the module into a new project that keeps the current
// file name, and shows it (table, module information, overview strip, parameter lists).
ReadOutcome readModule(IModuleHost &host);

// Module identity: reads the module and shows its identity through showIdentity. True
// when it was shown.
bool readIdentity(IModuleHost &host);

// The five texts of the frame "Informace o modulu".
struct DeviceInfoTexts
{
    QString version; // lblVersion: "1.62", "1.5"
    QString hwType;  // lblHWType: the catalogue name
    QString range;   // lblRange: "0 - 10 V", with the user's decimal separator
    QString outputs; // lblOutputs: "6"
    QString adcBits; // lblADCbits: "8 bitů"

    // What the frame shows before the first identity: "-" everywhere.
    static DeviceInfoTexts none();
    friend bool operator==(const DeviceInfoTexts &, const DeviceInfoTexts &) = default;
};

DeviceInfoTexts DeviceInfoFrameTexts(const Project &module);

} // namespace Vorlix
