#pragma once

// The byte images exchanged with the module, between a Project record and the shared buffers:
// the configuration image (the switching table, sent after "I"), the calibration image (sent
// after "S") and the module image (the reply to "C": identity, calibration and table).
//
// Positions are 1-based as in the buffers; every field is one byte. A limit is carried as the
// device value where a range begins; the top of the last range is never carried.

#include "model/project.h"

#include <QByteArray>

#include <optional>

namespace Vorlix {

constexpr int ConfImageSize = 98;
constexpr int CalibImageSize = 16;
constexpr int ModuleImageSize = 124;
constexpr int MaxImageRanges = 48;

// Whether a project could be encoded. Anything but Ok means no image was built and nothing may
// be sent.
enum class ImageStatus {
    Ok,
    NoTable,         // the project has no switching table, or an empty one
    TooManyColumns,  // more than 48 columns after merging equal neighbours
    ValueOutOfRange, // a limit, pattern or calibration value that does not fit a byte
    Failed           // an unexpected failure, already reported
};

// The configuration image of the project (98 bytes). Merges equal neighbouring columns of the
// project's table first.
ImageStatus EncodeConfImage(Project &project, QByteArray &image);
// The calibration image of the project (16 bytes).
ImageStatus EncodeCalibImage(const Project &project, QByteArray &image);

// Clear the whole send buffer and put the image into it (positions 1 to 98, or 1 to 16). On a
// refusal the send buffer is left all 0.
ImageStatus BufSetConf(Project &project);
ImageStatus BufSetCalib(const Project &project);

// Decode the module image in the receive buffer into a fresh record standing for the module;
// false, with the record unchanged, when the buffer does not begin with "/c". BufGetInfo takes
// the identity (firmware, module type and its outputs, range); BufGetConfAndCalib also the
// calibration and a new switching table. An unusable table part gives one range with all outputs
// off and sets receive-buffer positions 29 and 30 to 0.
bool BufGetInfo(Project &module);
bool BufGetConfAndCalib(Project &module);

// True when the switching-table part of the module image (positions 28 to 124 of the receive
// buffer) is usable: at most 48 pairs with strictly rising limits.
bool EEPROMCheck();

// The receive buffer begins with "/c": the reply to "C" is a module image.
bool HoldsModuleImage();

// A value in technical units as the byte of device units a limit travels in (nearest, halves to
// even); none when it does not fit a byte. The compatibility check judges limits by it.
std::optional<quint8> DeviceByte(const Project &record, double value);

} // namespace Vorlix
