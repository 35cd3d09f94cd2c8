#pragma once

// The module's commands, one exchange each: read the module image ("C"), write the
// configuration image ("I"), write the calibration image ("S"), one measurement ("M"), and the
// firmware check built on reading. Every operation but the measurement opens its own link,
// talks, and closes it again on every path; the measurement uses the link live measurement
// keeps open. Port failures appear as their messages (showLinkError), awaited. Each operation
// is a coroutine: it suspends while the module is busy, and nothing blocks.

#include "device/link/codecs.h"
#include "device/link/transfermonitor.h"
#include "model/project.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

class ModuleLink;
struct ModuleContext;

// How a read of the module image ended.
enum class ReadStatus {
    Read,     // the image is there
    NotRead,  // E034, E035 or a port message shown
    Cancelled // the user stopped it: "Přerušeno uživatelem." logged, nothing shown
};

struct ImageReply
{
    ReadStatus status = ReadStatus::NotRead;
    QByteArray image;        // the 124 bytes when Read
    bool portOpened = false; // the port could be opened

    bool read() const { return status == ReadStatus::Read; }
};

// Sends "C" and reads the 124-byte module image (at most four reads; the first read that brings
// anything decides) on the context's port, the transfer shown as `activity`. NotRead after E034
// (or the port message when the port could not be opened or the command not sent). The header
// is not judged.
QCoro::Task<ImageReply> readImage(const ModuleContext &context,
                                  TransferActivity activity = TransferActivity::ReadModule);

// readImage without a word: no port message, no E034, no busy pointer and no transfer shown, and
// one read, so a silent line costs one read time-out. A reply that is no module image is no
// module either. What a series asks every second while it waits for a module.
QCoro::Task<ImageReply> readImageQuietly(const ModuleContext &context);

// readImage, and E035 when the reply does not begin with "/c". The one way the commands read a
// module.
QCoro::Task<ImageReply> readCheckedImage(const ModuleContext &context,
                                         TransferActivity activity = TransferActivity::ReadModule);

// How writing an image ended.
enum class SendOutcome {
    Acknowledged,    // the module acknowledged the image
    Refused,         // the project could not be encoded: nothing was sent
    NotAcknowledged, // no acknowledgement came
    LineFailed,      // the line failed after the port was open (its message shown): a
                     // communication failure rather than a refusal by the module
    Cancelled        // the command was stopped before the image went out: nothing was sent
};

// Sends "I" and the configuration image of the project, and waits about 0.8 s for "/i". Once the
// port is open, equal neighbouring columns are merged in the project (mergeEqualColumns, which
// marks it modified) before encoding, also when the module then does not acknowledge. Shows no
// message of its own. The project must outlive the coroutine.
QCoro::Task<SendOutcome> sendConfiguration(Project &project, const ModuleContext &context);

// Sends "S" and the calibration image of the project, and waits for "/s". Shows no message of
// its own.
QCoro::Task<SendOutcome> sendCalibration(Project project, const ModuleContext &context);

enum class MeasurementResult {
    Complete,     // the reply holds 3 bytes (the header is not judged)
    Missed,       // fewer than 3 bytes after six reads, or a read failed (E044 shown)
    CommandFailed // the command frame could not be sent (E042 or E043 shown)
};

struct MeasurementReply
{
    MeasurementResult result = MeasurementResult::Missed;
    QByteArray reply;
};

// One measurement on the open link: sends "M" and collects the 3-byte reply, continuing a
// partial reply where it stopped.
QCoro::Task<MeasurementReply> measure(ModuleLink &link);

enum class FirmwareCheck {
    NoModuleImage, // E034, E035 or a port message shown
    Cancelled,     // the user stopped the read
    Unsupported,   // the log line "E013: Nepodporovaný firmware!" indented by 10
    Supported      // up to 1.62
};

// Reads the module and judges its firmware. Leaves the log indent at 5 in every case.
QCoro::Task<FirmwareCheck> checkFirmware(const ModuleContext &context);

} // namespace Vorlix
