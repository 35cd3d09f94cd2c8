/*
 * Holds the steps a series takes for each module. probeModule reads the image quietly and sorts
 * the reply into module, no module or no port. programModule runs the series write plan, keeps the
 * table that went out, and reports the series result together with whether the limits were
 * snapped. seriesResultOf maps each write outcome onto the smaller set of series results.
 */
#include "device/flows/seriesprogramming.h"

#include "device/flows/comparisonreport.h"
#include "device/link/modulecontext.h"
#include "model/project.h"

namespace Vorlix {

QCoro::Task<ModuleProbe> probeModule(const ModuleContext &context)
{
    const ImageReply reply = co_await readImageQuietly(context);
    if (reply.read())
        co_return ModuleProbe{ProbeOutcome::Module, reply.image};
    // portOpened separates a port that opened but gave no whole module image (NoModule) from one
    // that could not be opened (NoPort).
    co_return ModuleProbe{reply.portOpened ? ProbeOutcome::NoModule : ProbeOutcome::NoPort,
                          QByteArray()};
}

QCoro::Task<SeriesWrite> programModule(Project project, const ModuleContext &context)
{
    // The comparison report stays empty: the plan proves the write by the images read back.
    ComparisonReport report;
    const WriteResult written =
        co_await writeProject(project, QString(), report, context, WritePlan::series());
    // Both images went out: the module holds the limits as it could take them.
    const bool sent = written.sentTable && (written.outcome == WriteOutcome::Verified ||
                                            written.outcome == WriteOutcome::Differs ||
                                            written.outcome == WriteOutcome::VerifyFailed ||
                                            written.outcome == WriteOutcome::Cancelled);
    // The project is this coroutine's own copy, so storing the sent table affects only the limit
    // check below and never the caller's project.
    if (sent)
        project.setTable(*written.sentTable);
    // limitsSnapped can be true only when a table went out and limitsOffGrid finds a limit off the
    // module's grid.
    co_return SeriesWrite{seriesResultOf(written.outcome), sent && limitsOffGrid(project),
                          written.backupFile};
}

SeriesResult seriesResultOf(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Verified:
    // Written passes just as Verified does.
    case WriteOutcome::Written:
        return SeriesResult::Verified;
    case WriteOutcome::NotVerified:
        return SeriesResult::NotRead;
    case WriteOutcome::Incompatible:
        return SeriesResult::Incompatible;
    case WriteOutcome::NoProject:
    // NoProject is reported the same way as an inconsistent project.
    case WriteOutcome::Inconsistent:
        return SeriesResult::Inconsistent;
    case WriteOutcome::NotAcknowledged:
        return SeriesResult::NotAcknowledged;
    case WriteOutcome::LineFailed:
        return SeriesResult::LineFailed;
    case WriteOutcome::VerifyFailed:
        return SeriesResult::ReadBackFailed;
    case WriteOutcome::Differs:
        return SeriesResult::Differs;
    case WriteOutcome::Cancelled:
    case WriteOutcome::Declined:
        return SeriesResult::Cancelled;
    case WriteOutcome::NoBackup:
        return SeriesResult::NoBackup;
    case WriteOutcome::Ignored:
    case WriteOutcome::Failed:
        break;
    }
    // Ignored, Failed and any value outside the enum give Failed.
    return SeriesResult::Failed;
}

} // namespace Vorlix
