#pragma once

// Writing the calibration values into the module (the calibration dialog's "&Zapsat", and the
// command-line tool's calibrate): question, firmware check, the values into the project, the
// calibration image, with their log lines.

#include <QtGlobal>

#include <QCoro/QCoroTask>

namespace Vorlix {

class Project;
struct ModuleContext;

// The four values the calibration dialog edits. Within what the module takes: period 4 to 1023,
// zero and gain -100 to 100, hysteresis 0 to 3 (the dialog's fields keep them there).
struct CalibrationValues
{
    qint32 period = 4;
    qint32 zero = 0;
    qint32 gain = 0;
    double hyst = 0.0;

    static CalibrationValues of(const Project &project);
};

// The values into the project (gain, hysteresis, period, zero). The dialog's Apply also marks
// the current project modified, even when nothing changed.
void applyCalibration(Project &project, const CalibrationValues &values);

enum class CalibrationWriteOutcome {
    Ignored,     // another module command is running
    Declined,    // the question was not answered with OK: nothing done
    NotVerified, // the module could not be read (E034, E035 or a port message; project unchanged)
    NotWritten,  // unsupported firmware (project unchanged), or the write failed (E031 shown;
                 // the project already holds the values)
    LineFailed,  // the line failed while writing (its port message and E031 shown; the project
                 // already holds the values)
    Written,     // the dialog closes
    Cancelled,   // the user stopped the firmware check (project unchanged)
    Failed       // an unexpected failure (its report shown)
};

struct CalibrationWrite
{
    CalibrationWriteOutcome outcome = CalibrationWriteOutcome::Failed;
    // The firmware check passed: the values go into the current project, which is then modified
    // (also when the write itself failed).
    bool applied = false;
};

// Asks "Zapsat kalibrační data do modulu?", steps aside for live measurement, checks the
// module's firmware, applies the values to (a copy of) the project and writes its calibration
// image.
QCoro::Task<CalibrationWrite> writeCalibration(Project project, CalibrationValues values,
                                               const ModuleContext &context);

} // namespace Vorlix
