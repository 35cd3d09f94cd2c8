#pragma once

// The module's commands, one exchange each: read the module image ("C"), write the configuration
// image ("I"), write the calibration image ("S"), one measurement ("M"), and the firmware check
// built on reading. Every operation but the measurement opens its own port, talks, and closes
// the port again on every path; the measurement uses the port live measurement keeps open.
//
// Only one exchange may run at a time (the buffers of the serial link are shared): callers step
// aside for live measurement before they call any of these.

#include "device/images.h"
#include "model/project.h"

#include <QString>

namespace Vorlix {

// The port the module exchanges open: "COM" + the port index of the program settings + 1.
QString CurrentPortName();

// Sends "C" and reads the 124-byte module image into the receive buffer (at most four reads).
// True when all 124 bytes arrived; otherwise E034 has been shown (unless the port could not be
// opened or the command not sent, which show their own port messages). The header is not judged.
bool ReadDevice(const QString &portName = CurrentPortName());

// The outcome of writing an image.
struct TransferResult
{
    // The module acknowledged the image.
    bool acknowledged = false;
    // Anything but Ok: the project could not be encoded, and nothing was sent.
    ImageStatus image = ImageStatus::Ok;

    bool refused() const { return image != ImageStatus::Ok; }
    explicit operator bool() const { return acknowledged; }
};

// Sends "I" and the configuration image of the project, and waits about 0.8 s for "/i". Encoding
// merges equal neighbouring columns in the project given (the caller hands the merged table back
// to the current project), also when the module then does not acknowledge. Shows no message of
// its own.
TransferResult WriteDevice(Project &project, const QString &portName = CurrentPortName());

// Sends "S" and the calibration image of the project, and waits for "/s". Shows no message of
// its own.
TransferResult WriteCalibration(const Project &project,
                                const QString &portName = CurrentPortName());

enum class MeasurementResult {
    Complete,     // receive-buffer positions 1 to 3 hold the reply (the header is not judged)
    Missed,       // fewer than 3 bytes after six reads, or a read failed (E044 shown)
    CommandFailed // the command frame could not be sent (E042 or E043 shown)
};

// One measurement on the open port: sends "M" and collects the 3-byte reply, continuing a
// partial reply where it stopped.
MeasurementResult MeasurementExchange(qint32 handle);

// Reads the module and judges its firmware: 1 supported (up to 1.62), 0 not supported (the log
// line "E013: Nepodporovaný firmware!" indented by 10), -1 no module image (E034, or E035 when
// the reply is not a module image). Leaves the log indent at 5 in every case.
qint16 ModulIsFirmwareCompatible(const QString &portName = CurrentPortName());

} // namespace Vorlix
