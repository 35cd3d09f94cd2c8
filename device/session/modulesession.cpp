/*
 * Runs one module command at a time on a port. begin() refuses while anything is busy, sets the
 * running flag and rebuilds the context. The flow then runs on that context, its results go out as
 * signals, and end() clears the flag. The context is a member, rebuilt from the context source,
 * and each rebuild attaches the session's own transfer monitor and measurement.
 */
#include "device/session/modulesession.h"

namespace Vorlix {

ModuleSession::ModuleSession(ProjectSource project, ContextSource context, QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
    , m_contextSource(std::move(context))
    , m_measurement([this]() -> const Project * { return &this->project(); })
{
    freshContext();
    // While a command runs, the measurement shares that command's context unchanged; otherwise the
    // context is rebuilt, so the measurement sees the current port and options.
    m_measurement.setContextSource([this]() -> const ModuleContext & {
        // Measurement starts only while no command runs: the context may be made afresh.
        return m_running ? m_context : freshContext();
    });
    connect(&m_transfers, &TransferMonitor::progressed, this, &ModuleSession::progress);
}

const ModuleContext &ModuleSession::freshContext()
{
    // With no context source a default context is used, and the monitor and measurement are still
    // attached below.
    m_context = m_contextSource ? m_contextSource() : ModuleContext();
    m_context.transfers = &m_transfers;
    m_context.measurement = &m_measurement;
    return m_context;
}

bool ModuleSession::begin()
{
    // Also a command of the measurement's other users holds the port.
    if (busy())
        return false;
    m_running = true;
    // Rebuilt after the flag is set, so each command picks up port or option changes made since
    // the last one.
    freshContext();
    Q_EMIT commandStarted();
    return true;
}

void ModuleSession::end()
{
    m_running = false;
    Q_EMIT commandFinished();
}

void ModuleSession::noteIdentity(const std::optional<Project> &module)
{
    if (module)
        m_identity = module;
}

QCoro::Task<WriteOutcome> ModuleSession::write()
{
    if (!begin())
        co_return WriteOutcome::Ignored;
    const WriteResult result = co_await writeProject(project(), fileName(), m_report, m_context);
    // Noted whatever the outcome; noteIdentity keeps the previous identity when the flow reports
    // no module.
    noteIdentity(result.module);
    if (result.sentTable)
        Q_EMIT tableSent(*result.sentTable);
    // A Write whose check differs leaves a comparison report to show, as Compare does.
    if (result.outcome == WriteOutcome::Differs)
        Q_EMIT comparisonReady();
    end();
    co_return result.outcome;
}

QCoro::Task<ReadOutcome> ModuleSession::read(std::function<bool()> askForSave)
{
    // Checked before asking, so a busy session never shows the replace question; begin() checks
    // again after the answer.
    if (busy())
        co_return ReadOutcome::Ignored;
    // An explicit askForSave overrides the session's question. If neither is set, the read goes
    // ahead without asking.
    if (!askForSave)
        askForSave = m_askForSave;
    if (askForSave && !askForSave())
        co_return ReadOutcome::Declined;
    if (!begin())
        co_return ReadOutcome::Ignored;
    const ModuleRead result = co_await readModule(m_context);
    // Only a successful read replaces the project and updates the identity; any other outcome
    // emits nothing.
    if (result.outcome == ReadOutcome::Read) {
        noteIdentity(result.module);
        Q_EMIT moduleRead(result.module);
        Q_EMIT identityRead(result.module);
    }
    end();
    co_return result.outcome;
}

QCoro::Task<ReadOutcome> ModuleSession::readIdentity()
{
    if (!begin())
        co_return ReadOutcome::Ignored;
    const ModuleRead result = co_await Vorlix::readIdentity(m_context);
    if (result.outcome == ReadOutcome::Read) {
        noteIdentity(result.module);
        Q_EMIT identityRead(result.module);
    }
    end();
    co_return result.outcome;
}

QCoro::Task<VerifyOutcome> ModuleSession::verify()
{
    if (!begin())
        co_return VerifyOutcome::Ignored;
    const VerifyResult result = co_await verifyProject(project(), m_context);
    noteIdentity(result.module);
    end();
    co_return result.outcome;
}

QCoro::Task<Comparison> ModuleSession::compare()
{
    if (!begin())
        co_return Comparison::NotCompared;
    // Cleared before the comparison fills the report, so it holds only this run's findings;
    // comparisonReady follows whatever the answer.
    m_report.logClear();
    const Comparison answer =
        co_await compareWithModule(project(), fileName(), m_report, m_context);
    Q_EMIT comparisonReady();
    end();
    co_return answer;
}

QCoro::Task<CalibrationWriteOutcome> ModuleSession::writeCalibration(CalibrationValues values)
{
    if (!begin())
        co_return CalibrationWriteOutcome::Ignored;
    const CalibrationWrite result = co_await Vorlix::writeCalibration(project(), values, m_context);
    // calibrationTaken follows result.applied, not the outcome.
    if (result.applied)
        Q_EMIT calibrationTaken(values);
    end();
    co_return result.outcome;
}

} // namespace Vorlix
