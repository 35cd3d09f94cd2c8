#pragma once

// The module's frame: every command opens with "/" and its letter; the module answers with a
// reply of fixed length. The one place for the start byte, the command letters, the
// acknowledgement letters and the sizes of the images and replies.

#include <QtGlobal>

namespace Vorlix::Frame {

constexpr char Start = '/';

// Command letters.
constexpr char ReadImage = 'C';          // answered by the module image
constexpr char WriteConfiguration = 'I'; // followed by the configuration image, answered "/i"
constexpr char WriteCalibration = 'S';   // followed by the calibration image, answered "/s"
constexpr char Measure = 'M';            // answered "/m" and the input in device units

// Second bytes of the replies.
constexpr char ModuleImageLetter = 'c';
constexpr char ConfigurationAck = 'i';
constexpr char CalibrationAck = 's';
constexpr char MeasurementLetter = 'm';

constexpr int CommandSize = 2;
constexpr int ConfigurationSize = 98;
constexpr int CalibrationSize = 16;
constexpr int ModuleImageSize = 124;
constexpr int AcknowledgementSize = 2;
constexpr int MeasurementSize = 3;

// Reads a command allows before it gives up (the module image, an acknowledgement, a measurement).
constexpr int ModuleImageReads = 4;
constexpr int AcknowledgementReads = 20;
constexpr int MeasurementReads = 6;

// The switching table travels as at most 48 pairs of lower limit and output pattern.
constexpr int MaxRanges = 48;

} // namespace Vorlix::Frame
