/*
 * Runs each module command coroutine on the host's context and keeps what it hands back. A read
 * replaces the project, any returned module refreshes the device-info texts, a write's sent table
 * replaces the project's table, and a Differs outcome marks the comparison as shown. The
 * constructor ties the context to the host's own monitor and measurement. The measurement reads
 * the project and the context back through lambdas, so all of these point into this one object.
 */
#include "cli/clihost.h"

namespace Vorlix {

CliModuleHost::CliModuleHost(ModuleContext context)
    : m_context(std::move(context))
    , m_measurement([this]() -> const Project * { return &m_project; })
{
    // Set here because the caller's context comes without them; every command below runs on these
    // two.
    m_context.transfers = &m_transfers;
    m_context.measurement = &m_measurement;
    m_measurement.setContextSource([this]() -> const ModuleContext & { return m_context; });
}

QCoro::Task<bool> CliModuleHost::identity()
{
    const ModuleRead result = co_await readIdentity(m_context);
    if (result.outcome != ReadOutcome::Read)
        co_return false;
    m_deviceInfo = deviceInfoFrameTexts(result.module);
    co_return true;
}

QCoro::Task<ReadOutcome> CliModuleHost::read()
{
    // The command line's project comes from a file and is never left unsaved: nothing to ask.
    const ModuleRead result = co_await readModule(m_context);
    if (result.outcome == ReadOutcome::Read) {
        m_project = result.module;
        m_deviceInfo = deviceInfoFrameTexts(result.module);
    }
    co_return result.outcome;
}

QCoro::Task<VerifyOutcome> CliModuleHost::verify()
{
    const VerifyResult result = co_await verifyProject(m_project, m_context);
    if (result.module)
        m_deviceInfo = deviceInfoFrameTexts(*result.module);
    co_return result.outcome;
}

QCoro::Task<WriteOutcome> CliModuleHost::write()
{
    const WriteResult result = co_await writeProject(m_project, m_fileName, m_report, m_context);
    if (result.module)
        m_deviceInfo = deviceInfoFrameTexts(*result.module);
    // Checked apart from the outcome, so the project takes the table the module was sent whatever
    // the write's result was.
    if (result.sentTable)
        m_project.setTable(*result.sentTable);
    if (result.outcome == WriteOutcome::Differs)
        m_comparisonShown = true;
    co_return result.outcome;
}

QCoro::Task<Comparison> CliModuleHost::compare()
{
    co_return co_await compareWithModule(m_project, m_fileName, m_report, m_context);
}

QCoro::Task<CalibrationWriteOutcome> CliModuleHost::calibrate()
{
    const CalibrationWrite result =
        co_await writeCalibration(m_project, CalibrationValues::of(m_project), m_context);
    co_return result.outcome;
}

} // namespace Vorlix
