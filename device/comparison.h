#pragma once

// Compare: reads the connected module and writes the report of its differences from the current
// project into the comparison report text (ComparisonReport, shown by the comparison window).

#include <QtGlobal>

namespace Vorlix {

class IModuleHost;

// Answers of Compare.
namespace Comparison {
constexpr qint16 NotCompared = -1; // the module was not read (E034, E035 or a port message)
constexpr qint16 Differ = 0;
constexpr qint16 Agree = 1;
} // namespace Comparison

// The user's comparison: steps aside for live measurement, empties the report, reads the module,
// writes the report and shows its text (ComparisonReport::RefreshLogText), also when the module
// could not be read. Does not show the window: the toolbar shows it whatever the answer, a Write
// only when they differ. Does nothing (answer -1) while another module command runs.
qint16 compareWithModule(IModuleHost &host);

// The same for a module command that is already running (the comparison after a Write).
qint16 compareWithinCommand(IModuleHost &host);

} // namespace Vorlix
