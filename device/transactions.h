#pragma once

// The module's commands, one exchange each: read the module image ("C"), write the
// configuration image ("I"), write the calibration image ("S"), one measurement ("M"), and the
// firmware check built on reading. Every operation but the measurement opens its own link,
// talks, and closes it again on every path; the measurement uses the link live measurement
// keeps open. Port failures appear as their messages (showLinkError).

#include "device/codecs.h"
#include "model/project.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Vorlix {

class ModuleLink;

// The port the module exchanges open: "COM" + the port index of the program settings + 1.
QString currentPortName();

// Sends "C" and reads the 124-byte module image (at most four reads; the first read that brings
// anything decides). The image, or none after E034 (or the port message when the port could not
// be opened or the command not sent). The header is not judged.
std::optional<QByteArray> readImage(const QString &portName = currentPortName());

// readImage, and E035 when the reply does not begin with "/c": the module image, or none when
// every message has been shown. The one way the commands read a module.
std::optional<QByteArray> readCheckedImage(const QString &portName = currentPortName());

// The outcome of writing an image.
struct TransferResult
{
    // The module acknowledged the image.
    bool acknowledged = false;
    // Anything but Ok: the project could not be encoded, and nothing was sent.
    ImageStatus image = ImageStatus::Ok;
    // The line failed after the port was open (its message shown): a communication failure
    // rather than a refusal by the module.
    bool lineFailed = false;

    bool refused() const { return image != ImageStatus::Ok; }
    explicit operator bool() const { return acknowledged; }
};

// Sends "I" and the configuration image of the project, and waits about 0.8 s for "/i". Once the
// port is open, equal neighbouring columns are merged in the project (mergeEqualColumns, which
// marks it modified) before encoding, also when the module then does not acknowledge. Shows no
// message of its own.
TransferResult sendConfiguration(Project &project, const QString &portName = currentPortName());

// Sends "S" and the calibration image of the project, and waits for "/s". Shows no message of
// its own.
TransferResult sendCalibration(const Project &project, const QString &portName = currentPortName());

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
MeasurementReply measure(ModuleLink &link);

enum class FirmwareCheck {
    NoModuleImage, // E034, E035 or a port message shown
    Unsupported,   // the log line "E013: Nepodporovaný firmware!" indented by 10
    Supported      // up to 1.62
};

// Reads the module and judges its firmware. Leaves the log indent at 5 in every case.
FirmwareCheck checkFirmware(const QString &portName = currentPortName());

} // namespace Vorlix
