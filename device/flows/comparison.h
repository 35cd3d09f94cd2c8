#pragma once

// Compare: reads the connected module and writes the report of its differences from the current
// project into the comparison report text (ComparisonReport, shown by the comparison window).

#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

class ComparisonReport;
class Project;
struct ModuleContext;

// Answers of Compare.
enum class Comparison {
    NotCompared, // the module was not read (E034, E035 or a port message), or another command runs
    Differ,
    Agree,
    Cancelled, // the user stopped the read
    Failed     // an unexpected failure (its report shown)
};

// The user's comparison: steps aside for live measurement, empties the report, reads the module,
// writes the report and shows its text (ComparisonReport::refreshLogText), also when the module
// could not be read. Does not show the window: the toolbar shows it whatever the answer, a Write
// only when they differ. Does nothing (NotCompared) while another module command runs. The
// report must outlive the coroutine.
QCoro::Task<Comparison> compareWithModule(Project project, QString projectFile,
                                          ComparisonReport &report, const ModuleContext &context);

// The same for a module command that is already running (the comparison after a Write).
QCoro::Task<Comparison> compareWithinCommand(Project project, QString projectFile,
                                             ComparisonReport &report,
                                             const ModuleContext &context);

} // namespace Vorlix
