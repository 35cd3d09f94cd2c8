/*
 * Writes and proves one module of a series, and gives the quiet probe that series stations repeat
 * while waiting. programModule and probeModule run their work inside guardedTask with a default
 * result, so an unexpected failure yields SeriesResult::Failed or an empty ModuleProbe.
 * runProgramModule checks compatibility, backs up the previous contents when a folder is set,
 * sends the configuration and then the calibration image, reads the module back and compares it
 * with moduleHoldsImages; each step logs its line, and the first failure returns with its result.
 * limitsOffGrid tells whether a limit that was sent is not a multiple of 10000 in device units.
 */
#include "device/seriesprogramming.h"

#include "device/codecs.h"
#include "device/compatibility.h"
#include "device/flowsupport.h"
#include "device/frame.h"
#include "device/link.h"
#include "device/modulebackup.h"
#include "device/modulecontext.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

namespace {

// Where the images sent lie in the module image (0-based).
constexpr int ConfigurationInImage = 27; // configuration image position 2 -> module image 28
constexpr int CalibrationFrom = 10;      // calibration image positions 11 to 16 ...
constexpr int CalibrationInImage = 21;   // ... -> module image 22 to 27
constexpr int CalibrationFields = 6;

// An image that went out: the step line gets its result word, a refusal its message. Nothing
// when it was acknowledged.
QCoro::Task<std::optional<SeriesResult>> sent(SendOutcome transfer, int step,
                                              const ModuleContext &context)
{
    // The step line gets its Done word; the caller goes on to the next step.
    if (transfer == SendOutcome::Acknowledged) {
        context.messages().appendTo(step, FlowText::Done);
        co_return std::nullopt;
    }
    context.messages().appendTo(step, FlowText::Failed);
    const bool refused = transfer == SendOutcome::Refused;
    // A refusal shows E060, the same message as an inconsistent project, and reports Inconsistent;
    // every other failure shows E031.
    co_await showError(context, refused ? FlowText::E060 : FlowText::E031);
    if (refused)
        co_return SeriesResult::Inconsistent;
    // Any outcome besides LineFailed that reaches here is reported as NotAcknowledged.
    co_return transfer == SendOutcome::LineFailed ? SeriesResult::LineFailed
                                                  : SeriesResult::NotAcknowledged;
}

QCoro::Task<SeriesWrite> runProgramModule(Project &project, const ModuleContext &context, Steps &at)
{
    IMessageLog &log = context.messages();
    SeriesWrite outcome;
    at(10);
    log.addLine(QStringLiteral("Zápis dat do modulu spínače:"), HeadingIndent);
    int step = log.addLine(FlowText::CheckingModule, StepIndent);
    // checkCompatibility fills this with what the module held before writing; it is what the
    // backup keeps.
    Project previousContents;
    const Compatibility compatible =
        co_await checkCompatibility(project, context, &previousContents);
    // Only Compatible gets Done; every other outcome, Cancelled included, marks the check line
    // Failed.
    log.appendTo(step, compatible == Compatibility::Compatible ? FlowText::Done : FlowText::Failed);
    at(20);
    switch (compatible) {
    case Compatibility::Compatible:
        break;
    case Compatibility::Incompatible:
        co_await showError(context,
                           QStringLiteral("E032: Projekt není kompatibilní s připojeným modulem!"));
        outcome.result = SeriesResult::Incompatible;
        co_return outcome;
    case Compatibility::Inconsistent:
        co_await showError(context, FlowText::E060);
        outcome.result = SeriesResult::Inconsistent;
        co_return outcome;
    case Compatibility::Cancelled:
        outcome.result = SeriesResult::Cancelled;
        co_return outcome;
    case Compatibility::NotVerified:
        outcome.result = SeriesResult::NotRead; // the read has shown its message
        co_return outcome;
    }
    at(30);
    // Without a folder no backup is made and backupFile stays as the default outcome has it.
    if (!context.backupFolder.isEmpty())
        outcome.backupFile =
            BackupModuleContents(previousContents, context.backupFolder, context.backupsKept, log);
    at(40);
    step = log.addLine(QStringLiteral("Zapisuji do spínače ... "), StepIndent);
    // The configuration goes first; if it fails, the calibration is never sent.
    if (const std::optional<SeriesResult> failed =
            co_await sent(co_await sendConfiguration(project, context), step, context)) {
        outcome.result = *failed;
        co_return outcome;
    }
    at(50);
    step = log.addLine(QStringLiteral("Zapisuji kalibrační data ... "), StepIndent);
    if (const std::optional<SeriesResult> failed =
            co_await sent(co_await sendCalibration(project, context), step, context)) {
        outcome.result = *failed;
        co_return outcome;
    }
    at(60);
    // sendConfiguration merged the table: these are the very bytes that went out.
    const QByteArray configuration = encodeConfiguration(project).bytes;
    const QByteArray calibration = encodeCalibration(project).bytes;
    // Worked out only once both images were acknowledged; earlier returns leave the default value.
    outcome.limitsSnapped = limitsOffGrid(project);
    step = log.addLine(QStringLiteral("Verifikace zapsaných dat ... "), StepIndent);
    at(70);
    // The Verify activity is what turns a station's state to Verifying when this transfer starts.
    const ImageReply reply = co_await readCheckedImage(context, TransferActivity::Verify);
    if (!reply.read()) {
        log.appendTo(step, FlowText::Failed);
        // A cancelled read back adds no E005 line and reports Cancelled rather than
        // ReadBackFailed.
        if (reply.status == ReadStatus::Cancelled) {
            outcome.result = SeriesResult::Cancelled;
            co_return outcome;
        }
        log.addLine(QStringLiteral("E005: Verifikaci se nepodařilo provést."), StepIndent);
        outcome.result = SeriesResult::ReadBackFailed;
        co_return outcome;
    }
    at(80);
    // Compared with the bytes encoded above, not with the project, so a difference means the
    // module holds other bytes than were sent.
    const bool holds = moduleHoldsImages(reply.image, configuration, calibration);
    log.appendTo(step, holds ? QStringLiteral("v pořádku") : QStringLiteral("data nesouhlasí"));
    outcome.result = holds ? SeriesResult::Verified : SeriesResult::Differs;
    co_return outcome;
}

} // namespace

QCoro::Task<ModuleProbe> probeModule(const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("Series.ProbeModule"), ModuleProbe(),
        [&](Steps &at) -> QCoro::Task<ModuleProbe> {
            at(10);
            // No error handler: a port that is not there yet is no news while waiting.
            auto link = co_await ModuleLink::open(context, context.portName);
            // No link gives the default probe; no error is shown for it.
            if (!link)
                co_return ModuleProbe();
            at(20);
            ModuleProbe result{ProbeOutcome::NoModule, QByteArray()};
            // One read: a silent line costs one read time-out, not four.
            if (!co_await (*link)->sendCommand(Frame::ReadImage)) {
                const LinkResult<QByteArray> reply =
                    co_await (*link)->readAnswer(Frame::ModuleImageSize, 1);
                // A reply that is not a plausible module image, such as one garbled on a busy
                // line, counts as no module.
                if (reply && isPlausibleModuleImage(*reply))
                    result = {ProbeOutcome::Module, *reply};
            }
            at(30);
            // The link is closed after every probe, so each poll opens the port anew and an
            // adapter plugged back in is used again.
            co_await (*link)->close();
            co_return result;
        },
        GuardLevel::Outermost);
}

// The project is taken by value; runProgramModule works on this copy through a reference.
QCoro::Task<SeriesWrite> programModule(Project project, const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("Series.ProgramModule"), SeriesWrite{SeriesResult::Failed, false, QString()},
        [&](Steps &at) -> QCoro::Task<SeriesWrite> {
            SeriesWrite outcome = co_await runProgramModule(project, context, at);
            // Closes each module's log block with an empty line, after a failed step as after a
            // verified one.
            context.messages().addLine(QString(), HeadingIndent);
            co_return outcome;
        },
        GuardLevel::Outermost);
}

bool moduleHoldsImages(QByteArrayView moduleImage, QByteArrayView configuration,
                       QByteArrayView calibration)
{
    // Images of any other size never match, even when their overlapping bytes are equal.
    if (moduleImage.size() != Frame::ModuleImageSize ||
        configuration.size() != Frame::ConfigurationSize ||
        calibration.size() != Frame::CalibrationSize)
        return false;
    // The configuration without its first byte must equal the module image from index 27 to its
    // end, so a match also needs ModuleImageSize - 27 to equal ConfigurationSize - 1; the
    // calibration compares only its six fields from index 10 with module bytes 21 to 26.
    return moduleImage.sliced(ConfigurationInImage) == configuration.sliced(1) &&
           moduleImage.sliced(CalibrationInImage, CalibrationFields) ==
               calibration.sliced(CalibrationFrom, CalibrationFields);
}

bool limitsOffGrid(const Project &project)
{
    // Without a table no limits are checked, and none count as moved.
    if (!project.table())
        return false;
    const SwitchingTable &table = *project.table();
    const auto offGrid = [&](double value) {
        // A limit is off the grid when its raw device value is not a multiple of 10000: raw 25000
        // leaves 5000 and is off, raw 30000 is on.
        return project.deviceValue(value).raw() % 10000 != 0;
    };
    if (offGrid(project.rangeMin()))
        return true;
    // The top of the last column is the top of the range and is never sent.
    for (int column = 1; column < table.count(); ++column) {
        if (offGrid(table.item(column).rangeMaxTech()))
            return true;
    }
    return false;
}

} // namespace Vorlix
