/*
 * Turns the outcome of each module flow into one of three verdicts and keeps one static table of
 * user commands that both front ends look up. Each table entry carries its texts and a plain
 * function pointer to a coroutine. The coroutine awaits the matching ModuleSession call and passes
 * its outcome through verdictOf, so callers need no switch per command. Lookups go by id, which
 * must be in the table, or by command word, which may find nothing.
 */
#include "device/session/commandtable.h"

#include "device/session/modulesession.h"

namespace Vorlix {

// Written and Verified count as done. Outcomes where the module disagrees with the project, or the
// user declined, count as refused. Everything else counts as failed, including Ignored, which a
// session returns when another command was already running.
CommandVerdict verdictOf(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Written:
    case WriteOutcome::Verified:
        return CommandVerdict::Done;
    case WriteOutcome::Declined:
    case WriteOutcome::Incompatible:
    case WriteOutcome::Inconsistent:
    case WriteOutcome::NotAcknowledged:
    case WriteOutcome::Differs:
        return CommandVerdict::Refused;
    case WriteOutcome::Ignored:
    case WriteOutcome::NoProject:
    case WriteOutcome::NotVerified:
    case WriteOutcome::VerifyFailed:
    case WriteOutcome::LineFailed:
    case WriteOutcome::NoBackup:
    case WriteOutcome::Cancelled:
    case WriteOutcome::Failed:
        return CommandVerdict::Failed;
    }
    // Reached only for a value outside the listed enumerators, which is then treated as a failure;
    // each verdictOf below ends the same way.
    return CommandVerdict::Failed;
}

CommandVerdict verdictOf(ReadOutcome outcome)
{
    switch (outcome) {
    case ReadOutcome::Read:
        return CommandVerdict::Done;
    // Declined, from a replace question answered with no, is the only refused read.
    case ReadOutcome::Declined:
        return CommandVerdict::Refused;
    case ReadOutcome::Ignored:
    case ReadOutcome::NotRead:
    case ReadOutcome::Cancelled:
    case ReadOutcome::Failed:
        return CommandVerdict::Failed;
    }
    return CommandVerdict::Failed;
}

CommandVerdict verdictOf(VerifyOutcome outcome)
{
    switch (outcome) {
    case VerifyOutcome::Compatible:
        return CommandVerdict::Done;
    case VerifyOutcome::Incompatible:
    case VerifyOutcome::Inconsistent:
        return CommandVerdict::Refused;
    // Ignored means another command held the session, so the verify never started.
    case VerifyOutcome::Ignored:
    case VerifyOutcome::NoProject: // nothing done (no switching table)
    case VerifyOutcome::NotVerified:
    case VerifyOutcome::Cancelled:
    case VerifyOutcome::Failed:
        return CommandVerdict::Failed;
    }
    return CommandVerdict::Failed;
}

CommandVerdict verdictOf(Comparison outcome)
{
    switch (outcome) {
    case Comparison::Agree:
        return CommandVerdict::Done;
    // A comparison that ran and found differences is refused, so a mismatch is told apart from a
    // comparison that could not run at all.
    case Comparison::Differ:
        return CommandVerdict::Refused;
    case Comparison::NotCompared:
    case Comparison::Cancelled:
    case Comparison::Failed:
        return CommandVerdict::Failed;
    }
    return CommandVerdict::Failed;
}

CommandVerdict verdictOf(CalibrationWriteOutcome outcome)
{
    switch (outcome) {
    case CalibrationWriteOutcome::Written:
        return CommandVerdict::Done;
    case CalibrationWriteOutcome::Declined:
    // NotWritten sits with the user's decline as a refusal rather than a failure.
    case CalibrationWriteOutcome::NotWritten:
        return CommandVerdict::Refused;
    case CalibrationWriteOutcome::NotVerified:
    case CalibrationWriteOutcome::Ignored:
    case CalibrationWriteOutcome::LineFailed:
    case CalibrationWriteOutcome::Cancelled:
    case CalibrationWriteOutcome::Failed:
        return CommandVerdict::Failed;
    }
    return CommandVerdict::Failed;
}

namespace {

// Each runner fits the ModuleCommand::run signature; read() is called with no argument, so the
// session's own replace question decides whether the read goes ahead.
QCoro::Task<CommandVerdict> runRead(ModuleSession &session)
{
    co_return verdictOf(co_await session.read());
}

QCoro::Task<CommandVerdict> runWrite(ModuleSession &session)
{
    co_return verdictOf(co_await session.write());
}

QCoro::Task<CommandVerdict> runVerify(ModuleSession &session)
{
    co_return verdictOf(co_await session.verify());
}

QCoro::Task<CommandVerdict> runCompare(ModuleSession &session)
{
    co_return verdictOf(co_await session.compare());
}

QCoro::Task<CommandVerdict> runIdentity(ModuleSession &session)
{
    co_return verdictOf(co_await session.readIdentity());
}

} // namespace

const QList<ModuleCommand> &moduleCommands()
{
    // Built once on first call; the references and pointers that moduleCommand and
    // moduleCommandNamed hand out stay valid for the rest of the program. Identity's shortcut is
    // an empty QString, so it has no key.
    static const QList<ModuleCommand> commands = {
        {ModuleCommandId::Read, QStringLiteral("Download"), QStringLiteral("&Načíst"),
         QStringLiteral("Načíst z modulu"), QStringLiteral("F5"), QStringLiteral("download"),
         QStringLiteral("read"), runRead},
        {ModuleCommandId::Write, QStringLiteral("Upload"), QStringLiteral("&Zapsat"),
         QStringLiteral("Zapsat do modulu"), QStringLiteral("F6"), QStringLiteral("upload"),
         QStringLiteral("write"), runWrite},
        {ModuleCommandId::Verify, QStringLiteral("Verify"), QStringLiteral("&Verifikace"),
         QStringLiteral("Ověřit kompatibilitu"), QStringLiteral("F7"), QStringLiteral("verify"),
         QStringLiteral("verify"), runVerify},
        {ModuleCommandId::Compare, QStringLiteral("Compare"), QStringLiteral("&Porovnání"),
         QStringLiteral("Porovnání s daty z modulu"), QStringLiteral("F8"),
         QStringLiteral("compare"), QStringLiteral("compare"), runCompare},
        {ModuleCommandId::Identity, QStringLiteral("Device Info"),
         QStringLiteral("&Informace o modulu"), QStringLiteral("Informace o připojeném modulu"),
         QString(), QStringLiteral("deviceinfo"), QStringLiteral("info"), runIdentity},
    };
    return commands;
}

const ModuleCommand &moduleCommand(ModuleCommandId id)
{
    // Every ModuleCommandId has an entry in the table, so this loop always returns and the end is
    // marked unreachable.
    for (const ModuleCommand &command : moduleCommands()) {
        if (command.id == id)
            return command;
    }
    Q_UNREACHABLE();
}

const ModuleCommand *moduleCommandNamed(QStringView cliName)
{
    for (const ModuleCommand &command : moduleCommands()) {
        // Exact, case-sensitive match: "info" finds Identity, "Info" gives null.
        if (command.cliName == cliName)
            return &command;
    }
    return nullptr;
}

} // namespace Vorlix
