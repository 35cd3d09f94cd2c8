#pragma once

// Series programming: one project written into one module after another on the same port. The
// series asks the module's identity quietly until a module answers, writes it without a question
// (the series itself is the confirmation) and proves the write by reading the module back.

#include "device/flows/modulecommands.h"
#include "device/flows/transactions.h"
#include "device/link/codecs.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

class Project;
struct ModuleContext;

// How one module of a series ended; only Verified passes.
enum class SeriesResult {
    Verified,        // written, and the module holds both images as sent
    NotRead,         // the check could not read the module (its message shown)
    Incompatible,    // E032 shown
    Inconsistent,    // E060 shown, nothing sent
    NotAcknowledged, // E031 shown
    LineFailed,      // the line failed while an image went out (its port message and E031 shown)
    ReadBackFailed,  // written, but the module could not be read back (E005 logged)
    Differs,         // written, but the module holds something else than was sent
    Cancelled,       // the user stopped a read before anything was sent
    NoBackup,        // the module's contents could not be backed up: nothing was sent
    Failed           // an unexpected failure (its report shown)
};

// What a probe found on the port.
enum class ProbeOutcome {
    NoPort,   // the port could not be opened
    NoModule, // no module image came
    Module    // a module answered with its image
};

struct ModuleProbe
{
    ProbeOutcome outcome = ProbeOutcome::NoPort;
    QByteArray image; // the module image when Module
};

// Asks the module's image once on the context's port, quietly (readImageQuietly): the series
// asks this every second while it waits.
QCoro::Task<ModuleProbe> probeModule(const ModuleContext &context);

struct SeriesWrite
{
    SeriesResult result = SeriesResult::NotRead;
    // A limit of the project is not on the module's grid: the module holds the nearest one.
    bool limitsSnapped = false;
    // The copy of the module's previous contents; empty when none was made.
    QString backupFile;
};

// A single Write's flow without its question (WritePlan::series()): the compatibility check, the
// copy of the module's contents in the context's backup folder (none when empty), the
// configuration image (equal neighbouring columns merged) and the calibration image, then the
// module read back and compared byte for byte with the images sent.
QCoro::Task<SeriesWrite> programModule(Project project, const ModuleContext &context);

// The result of a module of a series for the outcome of its write.
SeriesResult seriesResultOf(WriteOutcome outcome);

} // namespace Vorlix
