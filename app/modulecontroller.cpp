/*
 * Runs module commands on one port, one at a time. Each public command goes through begin(), which
 * refuses while this controller or another user of the live measurement holds the port, and which
 * rebuilds the context. It then starts a coroutine that awaits the device routine, applies the
 * result to the document and calls end(). The context is a member, so the running coroutine and
 * the measurement read the same object. The measurement gets that object through a source that
 * rebuilds it only when no command runs.
 */
#include "app/modulecontroller.h"

#include "app/projectdocument.h"
#include "app/projectundo.h"
#include "model/project.h"

namespace Vorlix {

ModuleController::ModuleController(ProjectDocument &document, ContextSource contextSource,
                                   QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_contextSource(std::move(contextSource))
    , m_measurement([&document]() -> const Project * { return &document.project(); })
{
    // Fills the context once, so it is valid before the first command.
    freshContext();
    m_measurement.setContextSource([this]() -> const ModuleContext & {
        // Measurement starts only while no command runs: the context may be made afresh.
        return m_running ? m_context : freshContext();
    });
    // The monitor's progress is forwarded as this controller's progress signal.
    connect(&m_transfers, &TransferMonitor::progressed, this, &ModuleController::progress);
}

const Project &ModuleController::project() const
{
    return m_document.project();
}

const ModuleContext &ModuleController::freshContext()
{
    // Without a source, the context is the default one; the transfer monitor and measurement
    // pointers are always set afterwards, overriding whatever the source gave.
    m_context = m_contextSource ? m_contextSource() : ModuleContext();
    m_context.transfers = &m_transfers;
    m_context.measurement = &m_measurement;
    return m_context;
}

bool ModuleController::begin()
{
    // Also a command of the measurement's other users (the calibration dialog) holds the port.
    if (m_running || m_measurement.commandRunning())
        return false;
    m_running = true;
    // The context is rebuilt after m_running is set, so every context request from the measurement
    // during the command returns this same object.
    freshContext();
    Q_EMIT commandStarted();
    return true;
}

void ModuleController::end()
{
    m_running = false;
    Q_EMIT commandFinished();
}

void ModuleController::write()
{
    if (begin())
        runWrite();
}

void ModuleController::read(const std::function<bool()> &askForSave)
{
    // The port is checked before the question, so nobody is asked to save for a read that would be
    // refused; begin checks again, since the state can change while askForSave runs.
    if (m_running || m_measurement.commandRunning())
        return;
    if (askForSave && !askForSave())
        return;
    if (begin())
        runRead();
}

void ModuleController::identity()
{
    if (begin())
        runIdentity();
}

void ModuleController::verify()
{
    if (begin())
        runVerify();
}

void ModuleController::compare()
{
    if (begin())
        runCompare();
}

QCoro::Task<void> ModuleController::runWrite()
{
    const WriteResult result =
        co_await writeProject(m_document.project(), m_document.fileName(), m_report, m_context);
    // The sent table is applied whatever the outcome; for a differing check the table goes in
    // first, then the comparison is shown, then the command ends.
    if (result.sentTable)
        applyWrittenTable(*result.sentTable);
    if (result.outcome == WriteOutcome::Differs)
        Q_EMIT comparisonShown();
    end();
}

QCoro::Task<void> ModuleController::runRead()
{
    const ModuleRead result = co_await readModule(m_context);
    // Only a successful read changes the document; any other outcome only ends the command.
    if (result.outcome == ReadOutcome::Read)
        applyReadModule(result.module);
    end();
}

QCoro::Task<void> ModuleController::runIdentity()
{
    const ModuleRead result = co_await readIdentity(m_context);
    if (result.outcome == ReadOutcome::Read)
        Q_EMIT identityRead(result.module);
    end();
}

QCoro::Task<void> ModuleController::runVerify()
{
    co_await verifyProject(m_document.project(), m_context);
    end();
}

QCoro::Task<void> ModuleController::runCompare()
{
    // The log is cleared first, so the report holds only this comparison; comparisonShown follows
    // whatever the result.
    m_report.logClear();
    co_await compareWithModule(m_document.project(), m_document.fileName(), m_report, m_context);
    Q_EMIT comparisonShown();
    end();
}

QCoro::Task<CalibrationWriteOutcome> ModuleController::writeCalibration(CalibrationValues values)
{
    // When begin refuses, nothing is sent and the caller gets Ignored.
    if (!begin())
        co_return CalibrationWriteOutcome::Ignored;
    const CalibrationWrite result =
        co_await Vorlix::writeCalibration(m_document.project(), values, m_context);
    // The document takes the values only when the write reports them as applied; the outcome is
    // returned either way.
    if (result.applied)
        applyCalibration(values);
    end();
    co_return result.outcome;
}

void ModuleController::applyCalibration(const CalibrationValues &values)
{
    {
        // The calibration is applied to a copy of the project, and only its period, gain, zero and
        // hysteresis go back into the document; the inner braces end the edit step before
        // setModified is called.
        const ProjectDocument::EditStep step(m_document, UndoText::Calibration);
        Project calibrated = m_document.project();
        Vorlix::applyCalibration(calibrated, values);
        m_document.setCalibration(calibrated.period(), calibrated.gain(), calibrated.zero(),
                                  calibrated.hyst());
    }
    m_document.setModified(true);
}

void ModuleController::applyWrittenTable(const SwitchingTable &table)
{
    {
        const ProjectDocument::EditStep step(m_document, UndoText::WriteMerge);
        // The table is set within one edit step, which the braces close before the modified flag
        // is set.
        m_document.setTable(table);
    }
    m_document.setModified(true);
}

void ModuleController::applyReadModule(const Project &module)
{
    // Saving goes to the same file; description and save time are those of a new record.
    m_document.replace(module);
    // identityRead is emitted after the replacement, so its listeners already find the new project
    // in the document.
    Q_EMIT identityRead(module);
    m_document.setModified(true);
}

} // namespace Vorlix
