#pragma once

// The byte images exchanged with the module, as pure functions between records and bytes: the
// configuration image (the switching table, sent after "I"), the calibration image (sent after
// "S"), the module image (the reply to "C": identity, calibration and table), the
// acknowledgements and the measurement reply. Nothing here touches a port.
//
// Every field is one byte. A limit travels as the device value where a range begins; the top of
// the last range is never carried.

#include "device/link/frame.h"
#include "model/project.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace Vorlix {

// Whether a project could be encoded. Anything but Ok means no image was built and nothing may
// be sent.
enum class ImageStatus {
    Ok,
    NoTable,         // the project has no switching table, or an empty one
    TooManyColumns,  // more than 48 columns
    ValueOutOfRange, // a limit, pattern or calibration value that does not fit a byte
    Failed           // an unexpected failure, already reported
};

struct EncodedImage
{
    ImageStatus status = ImageStatus::Failed;
    QByteArray bytes; // the whole image when status is Ok, else empty

    bool ok() const { return status == ImageStatus::Ok; }
};

// The configuration image of the project's table as it is (98 bytes). Equal neighbouring
// columns are merged before, as a step of its own (mergeEqualColumns).
EncodedImage encodeConfiguration(const Project &project);
// The calibration image of the project (16 bytes).
EncodedImage encodeCalibration(const Project &project);

// The step before encoding a Write: merges equal neighbouring columns of the project's table.
// True when columns were merged (the caller marks its document modified then).
bool mergeEqualColumns(Project &project);

// The reply begins with "/c": a module image.
bool isModuleImage(QByteArrayView reply);

// The reply is a whole module image: all of its 124 bytes, beginning with "/c". Nothing else is
// judged: every module code names a module (5 and every unknown code read as KL-28A) and a range
// code other than 1 leaves the input range as it is, so a real module may send any byte there.
bool isWholeModuleImage(QByteArrayView reply);

// Decode a module image into a fresh record standing for the module; false, with the record
// unchanged, when the reply is no module image. decodeIdentity takes the identity (firmware,
// module type and its outputs, range); decodeModuleImage also the calibration and a new switching
// table. An unusable table part gives one range with all outputs off (the decoding reads it as
// if positions 29 and 30 were 0).
bool decodeIdentity(QByteArrayView image, Project &module);
bool decodeModuleImage(QByteArrayView image, Project &module);

// True when the switching-table part of the module image (positions 28 to 124) is usable: at most
// 48 pairs with strictly rising limits.
bool isTablePartUsable(QByteArrayView image);

// The module's firmware is one the system speaks to: version at most 1, subversion at most 62.
bool isFirmwareSupported(int version, int subversion);

// The reply is the acknowledgement "/" + letter.
bool isAcknowledgement(QByteArrayView reply, char letter);

// The input value of a measurement reply "/m" + value; none for any other reply.
std::optional<quint8> decodeMeasurement(QByteArrayView reply);

// A value in technical units as the byte of device units a limit travels in (nearest, halves to
// even); none when it does not fit a byte. The compatibility check judges limits by it.
std::optional<quint8> deviceByte(const Project &record, double value);

// The module image holds the configuration image (positions 2 to 98 as its 28 to 124) and the
// calibration image (positions 11 to 16 as its 22 to 27): a write read back.
bool moduleHoldsImages(QByteArrayView moduleImage, QByteArrayView configuration,
                       QByteArrayView calibration);

// Some limit the configuration image carries lies between two device values of the module: the
// module holds the nearest one.
bool limitsOffGrid(const Project &project);

} // namespace Vorlix
