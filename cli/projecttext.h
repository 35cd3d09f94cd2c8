#pragma once

// What vorlix-cli prints for a project (show) and for a module's identity (info), with the labels
// the window shows beside the same values.

#include "device/flows/modulecommands.h"

#include <QStringList>

namespace Vorlix {

class Project;

// Type, outputs, range, resolution, every range with its limits and output pattern, the comment
// and the calibration values.
QStringList projectLines(const Project &project);

// The frame "Informace o modulu": firmware, type, range, outputs, resolution.
QStringList deviceInfoLines(const DeviceInfoTexts &texts);

} // namespace Vorlix
