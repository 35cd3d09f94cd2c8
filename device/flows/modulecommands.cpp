/*
 * Runs the user's module commands as coroutines: Write, Read and the module identity. Each public
 * entry wraps its run function in guardedTask, with a name and a fallback result for unexpected
 * failures. A run function first returns Ignored if another command is busy. Otherwise it holds a
 * ModuleCommandScope, awaits stepAside, then logs a heading and step lines that it completes with
 * a done or failed text. A Write runs in this order: table check, optional question, compatibility
 * check (which also reads the previous contents), backup, configuration send. After the send it
 * does one of three things: calibration with read-back, a comparison, or nothing more.
 */
#include "device/flows/modulecommands.h"

#include "device/flows/commandscope.h"
#include "device/flows/comparison.h"
#include "device/flows/compatibility.h"
#include "device/flows/flowsupport.h"
#include "device/flows/measurement.h"
#include "device/flows/modulebackup.h"
#include "device/flows/transactions.h"
#include "device/link/codecs.h"
#include "device/link/modulecontext.h"
#include "device/link/transfermonitor.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

namespace {

const QString E005 = QStringLiteral("E005: Verifikaci se nepodařilo provést.");
const QString NoBackupQuestion =
    QStringLiteral("Původní obsah modulu nelze uložit. Zapsat do modulu bez zálohy?");
const QString NoBackupStop =
    QStringLiteral("Zápis zastaven: původní obsah modulu nelze uložit, modul zůstal beze změny.");

// An image that was not acknowledged: its step line ends in "chyba" and its message is shown.
QCoro::Task<WriteOutcome> sendFailed(SendOutcome sent, int step, const ModuleContext &context)
{
    // The step line gets the failed text in every case, before the outcome is decided.
    context.messages().appendTo(step, FlowText::Failed);
    // A cancelled send shows no message box.
    if (sent == SendOutcome::Cancelled)
        co_return WriteOutcome::Cancelled;
    // A project the image refuses never reached the port: nothing was sent.
    const bool refused = sent == SendOutcome::Refused;
    // Refused maps to E060 and Inconsistent. Every other failure shows E031 and ends as LineFailed
    // or NotAcknowledged.
    co_await showError(context, refused ? FlowText::E060 : FlowText::E031);
    co_return refused                 ? WriteOutcome::Inconsistent
    : sent == SendOutcome::LineFailed ? WriteOutcome::LineFailed
                                      : WriteOutcome::NotAcknowledged;
}

// The calibration image after the configuration image, then the module read back: it must hold
// both images as they went out.
QCoro::Task<WriteOutcome> calibrateAndReadBack(const Project &project, const ModuleContext &context,
                                               Steps &at)
{
    IMessageLog &log = context.messages();
    // The step numbers differ along the whole Write path: 10–80 here in runWrite, 100–120 in
    // writeChecked, 130 for the comparison and 140–160 for this proof.
    at(140);
    int step = log.addLine(QStringLiteral("Zapisuji kalibrační data ... "), StepIndent);
    // This runs only after writeChecked has seen the configuration acknowledged.
    const SendOutcome calibrated = co_await sendCalibration(project, context);
    if (calibrated != SendOutcome::Acknowledged)
        co_return co_await sendFailed(calibrated, step, context);
    log.appendTo(step, FlowText::Done);
    at(150);
    // The configuration was merged before it was encoded: these are the very bytes sent.
    const QByteArray configuration = encodeConfiguration(project).bytes;
    const QByteArray calibration = encodeCalibration(project).bytes;
    step = log.addLine(QStringLiteral("Verifikace zapsaných dat ... "), StepIndent);
    const ImageReply reply = co_await readCheckedImage(context, TransferActivity::Verify);
    at(160);
    // A cancelled read ends without E005. Any other failed read logs E005 and reports
    // VerifyFailed.
    if (!reply.read()) {
        log.appendTo(step, FlowText::Failed);
        if (reply.status == ReadStatus::Cancelled)
            co_return WriteOutcome::Cancelled;
        log.addLine(E005, StepIndent);
        co_return WriteOutcome::VerifyFailed;
    }
    // Both parts of the image read back must equal the bytes encoded from this same project.
    const bool holds = moduleHoldsImages(reply.image, configuration, calibration);
    log.appendTo(step, holds ? QStringLiteral("v pořádku") : QStringLiteral("data nesouhlasí"));
    co_return holds ? WriteOutcome::Verified : WriteOutcome::Differs;
}

// The comparison after a Write, when the context asks for it.
QCoro::Task<WriteOutcome> compareAfterWrite(const Project &project, const QString &projectFile,
                                            ComparisonReport &report, const ModuleContext &context,
                                            Steps &at)
{
    IMessageLog &log = context.messages();
    at(130);
    const int step = log.addLine(QStringLiteral("Verifikace zapsaných dat ... "), StepIndent);
    // NotCompared and Failed leave the switch and share the E005 path below.
    switch (co_await compareWithinCommand(project, projectFile, report, context)) {
    case Comparison::Agree:
        log.appendTo(step, QStringLiteral("v pořádku"));
        co_return WriteOutcome::Verified;
    case Comparison::Differ:
        log.appendTo(step, QStringLiteral("data nesouhlasí"));
        co_return WriteOutcome::Differs;
    case Comparison::Cancelled:
        log.appendTo(step, FlowText::Failed);
        co_return WriteOutcome::Cancelled;
    case Comparison::NotCompared:
    case Comparison::Failed:
        break;
    }
    log.appendTo(step, FlowText::Failed);
    log.addLine(E005, StepIndent);
    co_return WriteOutcome::VerifyFailed;
}

// Sends the configuration image once the check has passed and reports the write and the proof
// the plan or the context asks for after it.
QCoro::Task<WriteResult> writeChecked(Project &project, const QString &projectFile,
                                      ComparisonReport &report, const WritePlan &plan,
                                      const ModuleContext &context, Steps &at)
{
    IMessageLog &log = context.messages();
    WriteResult result;
    at(100);
    const int step = log.addLine(QStringLiteral("Zapisuji do spínače ... "), StepIndent);
    // The column count is taken before the send, so a merge done by encoding is noticed even when
    // the send fails.
    const int columns = project.table()->count();
    const SendOutcome written = co_await sendConfiguration(project, context);
    at(110);
    if (written != SendOutcome::Acknowledged) {
        // Encoding merged equal neighbours in the project's table: that stays so.
        if (project.table()->count() != columns)
            result.sentTable = *project.table();
        result.outcome = co_await sendFailed(written, step, context);
        co_return result;
    }
    at(120);
    // Encoding may have merged equal neighbouring columns.
    result.sentTable = *project.table();
    log.appendTo(step, FlowText::Done);
    // The plan's read-back takes precedence over the context's comparison, and at most one of them
    // runs.
    if (plan.calibrationAndReadBack)
        result.outcome = co_await calibrateAndReadBack(project, context, at);
    else if (context.compareAfterWrite)
        result.outcome = co_await compareAfterWrite(project, projectFile, report, context, at);
    else
        result.outcome = WriteOutcome::Written;
    co_return result;
}

// The copy of the module's contents could not be saved: whether to write all the same.
QCoro::Task<bool> writeWithoutBackup(const ModuleContext &context)
{
    // With Ask, only Yes writes on; the default button is No. Every other answer, and every other
    // mode, logs the stop line and returns false.
    if (context.missingBackup == ModuleContext::MissingBackup::Ask) {
        const MsgAnswer answer = co_await askUser(context.user(), NoBackupQuestion,
                                                  MsgButtons::YesNoDefaultNo, MsgIcon::Question);
        if (answer == MsgAnswer::Yes)
            co_return true;
    }
    context.messages().addLine(NoBackupStop, FindingIndent);
    // Only the Stop mode also shows the stop text as an error. After a No answered under Ask, the
    // line is only logged.
    if (context.missingBackup == ModuleContext::MissingBackup::Stop)
        co_await showError(context, NoBackupStop);
    co_return false;
}

// The project is taken by value, so the merges done by encoding change this copy. The caller
// learns of them through sentTable.
QCoro::Task<WriteResult> runWrite(Project project, const QString &projectFile,
                                  ComparisonReport &report, const WritePlan &plan,
                                  const ModuleContext &context, Steps &at)
{
    IMessageLog &log = context.messages();
    at(10);
    // A busy module returns before anything is logged or asked.
    if (ModuleCommandScope::busy(context))
        co_return WriteResult{WriteOutcome::Ignored, std::nullopt, std::nullopt, QString()};
    if (!hasSwitchingTable(project)) {
        co_await showError(context, FlowText::E030);
        co_return WriteResult{WriteOutcome::NoProject, std::nullopt, std::nullopt, QString()};
    }
    at(20);
    // The question comes only after the table check. With plan.ask false it is skipped, and any
    // answer other than OK declines.
    if (plan.ask && co_await askUser(context.user(), QStringLiteral("Zapsat do modulu?"),
                                     MsgButtons::OkCancel, MsgIcon::Question) != MsgAnswer::Ok)
        co_return WriteResult{WriteOutcome::Declined, std::nullopt, std::nullopt, QString()};
    at(30);
    // The scope is held until this coroutine returns, and stepAside must finish before the heading
    // is logged.
    ModuleCommandScope command(context);
    co_await command.stepAside();
    command.logHeading(QStringLiteral("Zápis dat do modulu spínače:"));
    const int step = log.addLine(FlowText::CheckingModule, StepIndent);
    at(40);
    // What the module holds now, decoded from the check's own read: the copy kept below.
    Project previousContents;
    const Compatibility compatible =
        co_await checkCompatibility(project, context, &previousContents);
    // The module answered with its image unless the read failed or was stopped.
    std::optional<Project> answered;
    // The module is reported only for Compatible, Incompatible and Inconsistent, since those are
    // the outcomes for which the check received an image.
    if (compatible != Compatibility::NotVerified && compatible != Compatibility::Cancelled)
        answered = previousContents;
    at(50);
    if (compatible == Compatibility::Compatible) {
        log.appendTo(step, FlowText::Done);
        at(60);
        QString backupFile;
        // With no backup folder configured, no copy is attempted and backupFile stays empty.
        if (!context.backupFolder.isEmpty()) {
            backupFile = backupModuleContents(previousContents, context.backupFolder,
                                              context.backupsKept, log);
            // An empty name means backupModuleContents has already logged that it failed.
            if (backupFile.isEmpty()) {
                const bool writeAnyway = co_await writeWithoutBackup(context);
                if (!writeAnyway)
                    co_return WriteResult{WriteOutcome::NoBackup, std::nullopt, answered,
                                          QString()};
            }
        }
        // The module read by the check and the backup name are filled in after the write, whatever
        // its outcome.
        WriteResult result = co_await writeChecked(project, projectFile, report, plan, context, at);
        result.module = answered;
        result.backupFile = backupFile;
        co_return result;
    }
    log.appendTo(step, FlowText::Failed);
    at(70);
    // Compatible was handled above. NotVerified leaves the switch for the final return.
    switch (compatible) {
    case Compatibility::Incompatible:
        co_await showError(context,
                           QStringLiteral("E032: Projekt není kompatibilní s připojeným modulem!"));
        co_return WriteResult{WriteOutcome::Incompatible, std::nullopt, answered, QString()};
    case Compatibility::Inconsistent:
        co_await showError(context, FlowText::E060);
        co_return WriteResult{WriteOutcome::Inconsistent, std::nullopt, answered, QString()};
    case Compatibility::Cancelled:
        co_return WriteResult{WriteOutcome::Cancelled, std::nullopt, std::nullopt, QString()};
    case Compatibility::NotVerified:
    case Compatibility::Compatible:
        break;
    }
    at(80);
    // The read has shown its message.
    co_return WriteResult{WriteOutcome::NotVerified, std::nullopt, std::nullopt, QString()};
}

// Any status other than Read or Cancelled counts as NotRead.
ReadOutcome readOutcomeOf(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Read:
        return ReadOutcome::Read;
    case ReadStatus::Cancelled:
        return ReadOutcome::Cancelled;
    case ReadStatus::NotRead:
        break;
    }
    return ReadOutcome::NotRead;
}

// Reads the module image for a Read or the module identity and completes the step line with
// "Hotovo" or "Chyba".
QCoro::Task<ImageReply> readImageForStep(const ModuleContext &context, int step)
{
    ImageReply reply = co_await readCheckedImage(context);
    context.messages().appendTo(step,
                                reply.read() ? FlowText::DoneCapital : FlowText::FailedCapital);
    co_return reply;
}

// A read of the module's image under its heading, decoded by `decode`. The identity's failure
// reports number the taking of the port after it, the read's before it.
QCoro::Task<ModuleRead> runImageRead(const ModuleContext &context, Steps &at, QString heading,
                                     bool (*decode)(QByteArrayView, Project &), bool stepAfterScope)
{
    at(10);
    if (ModuleCommandScope::busy(context))
        co_return ModuleRead{ReadOutcome::Ignored, Project()};
    // Read numbers step 20 before the scope and stepAside, identity after them. This lets a
    // failure report place the taking of the port.
    if (!stepAfterScope)
        at(20);
    ModuleCommandScope command(context);
    co_await command.stepAside();
    if (stepAfterScope)
        at(20);
    command.logHeading(heading);
    const int step = context.messages().addLine(QStringLiteral("Načítání dat ... "), StepIndent);
    // The result starts as NotRead with an empty project, which is what a failed read returns.
    ModuleRead result{ReadOutcome::NotRead, Project()};
    at(30);
    const ImageReply reply = co_await readImageForStep(context, step);
    result.outcome = readOutcomeOf(reply.status);
    // The decoder runs only on an image that was actually read; otherwise result.module stays
    // empty.
    if (reply.read()) {
        at(40);
        decode(reply.image, result.module);
    }
    at(50);
    co_return result;
}

QCoro::Task<ModuleRead> runRead(const ModuleContext &context, Steps &at)
{
    // Saving goes to the same file; description and save time are those of a new record.
    return runImageRead(context, at, QStringLiteral("Načítání z modulu spínače:"),
                        &decodeModuleImage, false);
}

QCoro::Task<ModuleRead> runIdentity(const ModuleContext &context, Steps &at)
{
    return runImageRead(context, at, QStringLiteral("Načítání informací o připojeném modulu:"),
                        &decodeIdentity, true);
}

} // namespace

// The lambda captures by reference the coroutine's own by-value parameters. Those live in the
// coroutine frame, so they outlive the awaited runWrite.
QCoro::Task<WriteResult> writeProject(Project project, QString projectFile,
                                      ComparisonReport &report, const ModuleContext &context,
                                      WritePlan plan)
{
    co_return co_await guardedTask(
        QStringLiteral("frmMain.cmdDownload_Click"),
        WriteResult{WriteOutcome::Failed, std::nullopt, std::nullopt, QString()},
        [&](Steps &at) { return runWrite(project, projectFile, report, plan, context, at); },
        GuardLevel::Outermost);
}

// An unexpected failure yields Failed with an empty project.
QCoro::Task<ModuleRead> readModule(const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("frmMain.cmdUpload_Click"), ModuleRead{ReadOutcome::Failed, Project()},
        [&](Steps &at) { return runRead(context, at); }, GuardLevel::Outermost);
}

QCoro::Task<ModuleRead> readIdentity(const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("frmMain.DeviceInfo"), ModuleRead{ReadOutcome::Failed, Project()},
        [&](Steps &at) { return runIdentity(context, at); }, GuardLevel::Outermost);
}

DeviceInfoTexts DeviceInfoTexts::none()
{
    const QString dash = QStringLiteral("-");
    return {dash, dash, dash, dash, dash};
}

// The version is the version and subversion joined by a dot, with no padding: version 1 and
// subversion 5 give "1.5", subversion 62 gives "1.62". The range and unit come from the record and
// its catalogue entry.
DeviceInfoTexts deviceInfoFrameTexts(const Project &module)
{
    const HWDef &type = hwList()(module.hwType());
    DeviceInfoTexts texts;
    texts.version =
        QString::number(module.version()) + QLatin1Char('.') + QString::number(module.subversion());
    texts.hwType = type.Name;
    texts.range = numberText(module.rangeMin()) + QStringLiteral(" - ") +
                  numberText(module.rangeMax()) + QLatin1Char(' ') + type.Unit;
    texts.outputs = QString::number(module.outputs());
    texts.adcBits = QString::number(module.adConvBits()) + QStringLiteral(" bitů");
    return texts;
}

} // namespace Vorlix
