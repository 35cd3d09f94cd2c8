/*
 * Runs the Write, Read and module identity commands, each inside guardedTask under its label, with
 * a fallback result for a caught failure. Each run function returns Ignored while another command
 * is busy. Otherwise it holds a ModuleCommandScope until it ends and awaits stepAside before
 * logging its heading. A Write checks compatibility, which also decodes the module's current
 * contents, and then backs those contents up. When the backup is missing, writeWithoutBackup
 * decides whether to go on; writeChecked then sends the image and, if asked, compares. Read and
 * identity share readImageForStep and differ only in how much of the image they decode.
 */
#include "device/modulecommands.h"

#include "device/codecs.h"
#include "device/commandscope.h"
#include "device/comparison.h"
#include "device/compatibility.h"
#include "device/flowsupport.h"
#include "device/measurement.h"
#include "device/modulebackup.h"
#include "device/modulecontext.h"
#include "device/transactions.h"
#include "device/transfermonitor.h"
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

// Sends the configuration image once the check has passed and reports the write and, when the
// context asks for it, the comparison after it.
QCoro::Task<WriteResult> writeChecked(Project &project, const QString &projectFile,
                                      ComparisonReport &report, const ModuleContext &context,
                                      Steps &at)
{
    IMessageLog &log = context.messages();
    WriteResult result;
    at(100);
    int step = log.addLine(QStringLiteral("Zapisuji do spínače ... "), StepIndent);
    // The column count before sending shows afterwards whether encoding merged equal neighbours,
    // for example six columns coming back as five.
    const int columns = project.table()->count();
    const SendOutcome written = co_await sendConfiguration(project, context);
    at(110);
    if (written != SendOutcome::Acknowledged) {
        // Encoding merged equal neighbours in the project's table: that stays so.
        if (project.table()->count() != columns)
            result.sentTable = *project.table();
        log.appendTo(step, FlowText::Failed);
        // A project the image refuses never reached the port: nothing was sent.
        const bool refused = written == SendOutcome::Refused;
        co_await showError(context, refused ? FlowText::E060 : FlowText::E031);
        // Refused maps to Inconsistent and LineFailed to LineFailed; any other unacknowledged
        // outcome maps to NotAcknowledged.
        result.outcome = refused                              ? WriteOutcome::Inconsistent
                         : written == SendOutcome::LineFailed ? WriteOutcome::LineFailed
                                                              : WriteOutcome::NotAcknowledged;
        co_return result;
    }
    at(120);
    // Encoding may have merged equal neighbouring columns.
    result.sentTable = *project.table();
    log.appendTo(step, FlowText::Done);
    if (!context.compareAfterWrite) {
        result.outcome = WriteOutcome::Written;
        co_return result;
    }
    at(130);
    step = log.addLine(QStringLiteral("Verifikace zapsaných dat ... "), StepIndent);
    switch (co_await compareWithinCommand(project, projectFile, report, context)) {
    case Comparison::Agree:
        log.appendTo(step, QStringLiteral("v pořádku"));
        result.outcome = WriteOutcome::Verified;
        co_return result;
    case Comparison::Differ:
        log.appendTo(step, QStringLiteral("data nesouhlasí"));
        result.outcome = WriteOutcome::Differs;
        co_return result;
    case Comparison::Cancelled:
        log.appendTo(step, FlowText::Failed);
        result.outcome = WriteOutcome::Cancelled;
        co_return result;
    // Both cases fall through to VerifyFailed, with E005 logged below the step line.
    case Comparison::NotCompared:
    case Comparison::Failed:
        break;
    }
    log.appendTo(step, FlowText::Failed);
    log.addLine(E005, StepIndent);
    result.outcome = WriteOutcome::VerifyFailed;
    co_return result;
}

// The copy of the module's contents could not be saved: whether to write all the same.
QCoro::Task<bool> writeWithoutBackup(const ModuleContext &context)
{
    // Only the Ask setting puts the question, and it defaults to No. Any answer other than Yes,
    // and every other setting, stops the write.
    if (context.missingBackup == ModuleContext::MissingBackup::Ask) {
        const MsgAnswer answer = co_await askUser(context.user(), NoBackupQuestion,
                                                  MsgButtons::YesNoDefaultNo, MsgIcon::Question);
        if (answer == MsgAnswer::Yes)
            co_return true;
    }
    // A stop is always logged; with the Stop setting it is also shown as an error box.
    context.messages().addLine(NoBackupStop, FindingIndent);
    if (context.missingBackup == ModuleContext::MissingBackup::Stop)
        co_await showError(context, NoBackupStop);
    co_return false;
}

QCoro::Task<WriteResult> runWrite(Project project, const QString &projectFile,
                                  ComparisonReport &report, const ModuleContext &context, Steps &at)
{
    IMessageLog &log = context.messages();
    at(10);
    // The busy check comes before this command creates its own scope, so it sees only another
    // running command.
    if (ModuleCommandScope::busy(context))
        co_return WriteResult{WriteOutcome::Ignored, std::nullopt, std::nullopt};
    if (!HasSwitchingTable(project)) {
        co_await showError(context, FlowText::E030);
        co_return WriteResult{WriteOutcome::NoProject, std::nullopt, std::nullopt};
    }
    at(20);
    // Any answer other than Ok ends the command before the module is touched.
    if (co_await askUser(context.user(), QStringLiteral("Zapsat do modulu?"), MsgButtons::OkCancel,
                         MsgIcon::Question) != MsgAnswer::Ok)
        co_return WriteResult{WriteOutcome::Declined, std::nullopt, std::nullopt};
    at(30);
    // The scope lives until the coroutine returns, covering every co_return below.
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
    // The module's reply is kept even when it is incompatible or inconsistent, so the result can
    // carry its identity.
    if (compatible != Compatibility::NotVerified && compatible != Compatibility::Cancelled)
        answered = previousContents;
    at(50);
    if (compatible == Compatibility::Compatible) {
        log.appendTo(step, FlowText::Done);
        at(60);
        // An empty backup folder means no copy is wanted and never counts as a missing backup.
        const bool backupMissing =
            !context.backupFolder.isEmpty() &&
            BackupModuleContents(previousContents, context.backupFolder, context.backupsKept, log)
                .isEmpty();
        if (backupMissing) {
            const bool writeAnyway = co_await writeWithoutBackup(context);
            if (!writeAnyway)
                co_return WriteResult{WriteOutcome::NoBackup, std::nullopt, answered};
        }
        WriteResult result = co_await writeChecked(project, projectFile, report, context, at);
        // The reply read during the check overrides whatever writeChecked left in module.
        result.module = answered;
        co_return result;
    }
    log.appendTo(step, FlowText::Failed);
    at(70);
    switch (compatible) {
    case Compatibility::Incompatible:
        co_await showError(context,
                           QStringLiteral("E032: Projekt není kompatibilní s připojeným modulem!"));
        co_return WriteResult{WriteOutcome::Incompatible, std::nullopt, answered};
    case Compatibility::Inconsistent:
        co_await showError(context, FlowText::E060);
        co_return WriteResult{WriteOutcome::Inconsistent, std::nullopt, answered};
    case Compatibility::Cancelled:
        // A cancelled check returns no module, even if part of a reply arrived.
        co_return WriteResult{WriteOutcome::Cancelled, std::nullopt, std::nullopt};
    // NotVerified falls through to the result below; Compatible was handled above and cannot reach
    // here.
    case Compatibility::NotVerified:
    case Compatibility::Compatible:
        break;
    }
    at(80);
    // The read has shown its message.
    co_return WriteResult{WriteOutcome::NotVerified, std::nullopt, std::nullopt};
}

ReadOutcome readOutcomeOf(ReadStatus status)
{
    // Any status other than Read or Cancelled counts as NotRead.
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

QCoro::Task<ModuleRead> runRead(const ModuleContext &context, Steps &at)
{
    at(10);
    if (ModuleCommandScope::busy(context))
        co_return ModuleRead{ReadOutcome::Ignored, Project()};
    at(20);
    ModuleCommandScope command(context);
    co_await command.stepAside();
    command.logHeading(QStringLiteral("Načítání z modulu spínače:"));
    const int step = context.messages().addLine(QStringLiteral("Načítání dat ... "), StepIndent);
    // The result starts as NotRead with an empty project, which is filled only when the reply is a
    // readable image.
    ModuleRead result{ReadOutcome::NotRead, Project()};
    at(30);
    const ImageReply reply = co_await readImageForStep(context, step);
    result.outcome = readOutcomeOf(reply.status);
    if (reply.read()) {
        at(40);
        // Saving goes to the same file; description and save time are those of a new record.
        decodeModuleImage(reply.image, result.module);
    }
    at(50);
    co_return result;
}

QCoro::Task<ModuleRead> runIdentity(const ModuleContext &context, Steps &at)
{
    at(10);
    if (ModuleCommandScope::busy(context))
        co_return ModuleRead{ReadOutcome::Ignored, Project()};
    ModuleCommandScope command(context);
    co_await command.stepAside();
    at(20);
    command.logHeading(QStringLiteral("Načítání informací o připojeném modulu:"));
    const int step = context.messages().addLine(QStringLiteral("Načítání dat ... "), StepIndent);
    ModuleRead result{ReadOutcome::NotRead, Project()};
    at(30);
    const ImageReply reply = co_await readImageForStep(context, step);
    result.outcome = readOutcomeOf(reply.status);
    if (reply.read()) {
        at(40);
        decodeIdentity(reply.image, result.module);
    }
    at(50);
    co_return result;
}

} // namespace

// guardedTask runs runWrite under the label and returns the Failed result in place of a failure
// that the guard catches.
QCoro::Task<WriteResult> writeProject(Project project, QString projectFile,
                                      ComparisonReport &report, const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("frmMain.cmdDownload_Click"),
        WriteResult{WriteOutcome::Failed, std::nullopt, std::nullopt},
        [&](Steps &at) { return runWrite(project, projectFile, report, context, at); },
        GuardLevel::Outermost);
}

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
    // One dash for each of the five fields, in declaration order.
    const QString dash = QStringLiteral("-");
    return {dash, dash, dash, dash, dash};
}

DeviceInfoTexts DeviceInfoFrameTexts(const Project &module)
{
    // The catalogue entry for the module's hardware type supplies the type name and the unit of
    // the range.
    const HWDef &type = HWList()(module.hwType());
    DeviceInfoTexts texts;
    // Version 1 with subversion 62 gives "1.62"; subversion 5 gives "1.5", with no padding.
    texts.version =
        QString::number(module.version()) + QLatin1Char('.') + QString::number(module.subversion());
    texts.hwType = type.Name;
    texts.range = NumberText(module.rangeMin()) + QStringLiteral(" - ") +
                  NumberText(module.rangeMax()) + QLatin1Char(' ') + type.Unit;
    texts.outputs = QString::number(module.outputs());
    texts.adcBits = QString::number(module.adConvBits()) + QStringLiteral(" bitů");
    return texts;
}

} // namespace Vorlix
