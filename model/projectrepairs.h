#pragma once

// What loading a project file had to supply or change (E011), and its words for people.

#include <QFlags>
#include <QString>

namespace Vorlix {

enum class ProjectRepair {
    ModuleType = 0x01,  // HWType missing or no catalogue entry
    Outputs = 0x02,     // a number of outputs no module has
    Resolution = 0x04,  // ADconvBits missing
    Range = 0x08,       // rangeMin or rangeMax missing
    Table = 0x10,       // limits missing, unreadable or not rising
    Description = 0x20, // a piece of the description missing
    Calibration = 0x40  // calibration values missing or out of bounds
};
Q_DECLARE_FLAGS(ProjectRepairs, ProjectRepair)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProjectRepairs)

// "tabulka spínače, popis projektu": the parts repaired, in the order of the file.
QString projectRepairsText(ProjectRepairs repairs);

} // namespace Vorlix
