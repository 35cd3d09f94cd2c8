/*
 * Compares the module with a project. Both public entries share compare and differ only in the
 * transfer activity they report and the guard level. compareWithModule refuses while another
 * command runs; compareWithinCommand skips that test. compare steps aside, empties the report,
 * reads the module and writes the report, then shows the text on every normal return.
 */
#include "device/flows/comparison.h"

#include "device/flows/commandscope.h"
#include "device/flows/comparisonreport.h"
#include "device/flows/flowsupport.h"
#include "device/flows/measurement.h"
#include "device/flows/transactions.h"
#include "device/link/codecs.h"
#include "device/link/modulecontext.h"
#include "device/link/transfermonitor.h"
#include "model/clock.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/project.h"

namespace Vorlix {

namespace {

// The project and file name are copies kept across suspensions; the report and context are
// references that must outlive the task.
QCoro::Task<Comparison> compare(Project project, QString projectFile, ComparisonReport &report,
                                const ModuleContext &context, TransferActivity activity,
                                GuardLevel level)
{
    co_return co_await guardedTask(
        QStringLiteral("frmMain.Compare"), Comparison::Failed,
        [&](Steps &at) -> QCoro::Task<Comparison> {
            at(10);
            // No heading is logged here, so the scope's end adds no closing empty line to the
            // message log.
            ModuleCommandScope command(context);
            co_await command.stepAside();
            at(20);
            // Emptied only after stepping aside, so the window shows an empty text while the
            // module is read.
            report.logClear();
            Comparison answer = Comparison::NotCompared;
            at(30);
            // A failed read that was not cancelled leaves NotCompared.
            const ImageReply reply = co_await readCheckedImage(context, activity);
            if (reply.read()) {
                at(50);
                Project module;
                decodeModuleImage(reply.image, module);
                at(60);
                // The start time is taken after the read, when the report is written.
                const bool agree =
                    writeComparison(report, project, projectFile, module, currentDateTime());
                answer = agree ? Comparison::Agree : Comparison::Differ;
            } else if (reply.status == ReadStatus::Cancelled) {
                answer = Comparison::Cancelled;
            }
            at(70);
            // Also runs after a failed read, so the window then shows the emptied text.
            report.refreshLogText();
            co_return answer;
        },
        level);
}

} // namespace

QCoro::Task<Comparison> compareWithModule(Project project, QString projectFile,
                                          ComparisonReport &report, const ModuleContext &context)
{
    // Tested before compare opens its scope, so a busy port is left untouched.
    if (ModuleCommandScope::busy(context))
        co_return Comparison::NotCompared;
    co_return co_await compare(std::move(project), std::move(projectFile), report, context,
                               TransferActivity::Compare, GuardLevel::Outermost);
}

QCoro::Task<Comparison> compareWithinCommand(Project project, QString projectFile,
                                             ComparisonReport &report, const ModuleContext &context)
{
    co_return co_await compare(std::move(project), std::move(projectFile), report, context,
                               TransferActivity::Verify, GuardLevel::Inner);
}

} // namespace Vorlix
