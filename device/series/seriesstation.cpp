/*
 * Runs one port's series cycle as a coroutine: run() waits for a module with quiet probes, claims
 * its number through the hooks, writes it with programModule, hands the entry to hooks.keep and
 * then waits until the module is unplugged. Both waits pad each probe to the poll period through
 * waitRestOf, which sleeps in short steps so that stop() or a count reached by other ports ends
 * the wait quickly. The transfer monitor's signals drive the percentage: m_doneBefore adds up the
 * characters of ended transfers and m_runningTotal holds the size of the running one. run() must
 * store the hooks before any wait, because every loop condition calls moreWanted through them.
 */
#include "device/series/seriesstation.h"

#include "device/flows/modulecommands.h"
#include "device/flows/seriesprogramming.h"
#include "device/link/codecs.h"
#include "model/clock.h"

#include <QElapsedTimer>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace Vorlix {

namespace {

// How often a wait looks whether the series has been stopped.
constexpr qint64 StopCheckMs = 50;

// How many probes in a row a module must leave unanswered to count as unplugged.
constexpr int RemovedAfterSilentProbes = 2;

// The characters of one module: the check's read, both images and the read back.
constexpr int ModuleCharacters =
    2 * TransferSize::ReadImage + TransferSize::Configuration + TransferSize::Calibration;

} // namespace

SeriesStation::SeriesStation(ModuleContext context, Project project, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_project(std::move(project))
{
    // The fallback points at a member, so the monitor used lives exactly as long as this station.
    if (!m_context.transfers)
        m_context.transfers = &m_ownTransfers;
    TransferMonitor *transfers = m_context.transfers;
    connect(transfers, &TransferMonitor::started, this, &SeriesStation::transferStarted);
    connect(transfers, &TransferMonitor::progressed, this, [this](int done, int) {
        // Progress covers the whole module, not one transfer: characters of ended transfers plus
        // this one's, over ModuleCharacters, capped at 100; e.g. with a total of 1000, 400 done
        // before and 100 now give 500 * 100 / 1000 = 50.
        setPercent(qMin(100, (m_doneBefore + done) * 100 / ModuleCharacters));
    });
    // Adds the total that transferStarted stored, so the next transfer's progress starts where
    // this one ended; run() zeroes both counters before each module.
    connect(transfers, &TransferMonitor::finished, this,
            [this] { m_doneBefore += m_runningTotal; });
}

void SeriesStation::stop()
{
    // Only a flag: every loop and wait looks at stopRequested() at its next turn, so a module
    // being written is finished and kept first.
    m_stopRequested = true;
}

void SeriesStation::setState(State state)
{
    // Emits only on a real change, so run() can set the same state each cycle without repeating
    // the signal.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SeriesStation::setPercent(int percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    emit progressChanged(percent);
}

void SeriesStation::transferStarted(TransferActivity activity, int total)
{
    m_runningTotal = total;
    // Only the read back changes the state; every other transfer leaves it at Writing.
    if (activity == TransferActivity::Verify)
        setState(State::Verifying);
}

QCoro::Task<bool> SeriesStation::waitRestOf(qint64 startedMs)
{
    // A waiting port ends too once the other ports have taken the series' count.
    const auto goOn = [this] { return !stopRequested() && m_hooks.moreWanted(); };
    QElapsedTimer clock;
    clock.start();
    // The probe's own time counts against the period; a probe longer than the period leaves a
    // negative rest and no sleep at all.
    const qint64 rest = m_pollMs - startedMs;
    while (clock.elapsed() < rest && goOn()) {
        // At most StopCheckMs per sleep, so a stop or a reached count is seen within that step.
        co_await QCoro::sleepFor(
            std::chrono::milliseconds(qMin(StopCheckMs, rest - clock.elapsed())));
    }
    // Checked again after the last sleep, so a stop during it still ends the caller's loop.
    co_return goOn();
}

QCoro::Task<std::optional<QByteArray>> SeriesStation::waitForModule()
{
    bool told = false;
    while (!stopRequested() && m_hooks.moreWanted()) {
        QElapsedTimer period;
        period.start();
        const ModuleProbe probe = co_await probeModule(m_context);
        // Once stopped, a module that answers now is not started.
        if (stopRequested())
            break;
        if (probe.outcome == ProbeOutcome::Module)
            co_return probe.image;
        // told keeps the unavailable port from being announced on every probe of the same wait.
        if (probe.outcome == ProbeOutcome::NoPort && !told) {
            emit notice(QStringLiteral("Port %1 nelze otevřít (%2), zkouším dál ...")
                            .arg(portName(), device()));
            emit portUnavailable();
            told = true;
        }
        if (!co_await waitRestOf(period.elapsed()))
            break;
    }
    // Tells apart a wait ended by a stop from one ended by the count; every wait sets it anew.
    m_stoppedWaiting = stopRequested();
    co_return std::nullopt;
}

QCoro::Task<bool> SeriesStation::waitForRemoval()
{
    // A reply cut by a busy line is no removal: the module must be silent twice, or its port gone.
    int silent = 0;
    while (!stopRequested() && m_hooks.moreWanted()) {
        QElapsedTimer period;
        period.start();
        const ProbeOutcome found = (co_await probeModule(m_context)).outcome;
        // Any answer resets the count, so only consecutive silent probes count as a removal.
        silent = found == ProbeOutcome::Module ? 0 : silent + 1;
        // A port that cannot be opened ends the wait at once: no module can answer through it.
        if (found == ProbeOutcome::NoPort || silent >= RemovedAfterSilentProbes)
            break;
        if (!co_await waitRestOf(period.elapsed()))
            break;
    }
    m_stoppedWaiting = stopRequested();
    co_return !stopRequested() && m_hooks.moreWanted();
}

SeriesEntry SeriesStation::describe(int number, const QByteArray &image,
                                    const SeriesWrite &written) const
{
    Project module;
    // The identity comes from the image the waiting probe read, not from the module after writing.
    decodeIdentity(image, module);
    SeriesEntry entry;
    entry.number = number;
    entry.time = currentDateTime();
    const QString path = device();
    // The record names the port by its device path, and by the shown name when there is none.
    entry.port = path.isEmpty() ? portName() : path;
    entry.identity = deviceInfoFrameTexts(module);
    entry.result = written.result;
    entry.limitsSnapped = written.limitsSnapped;
    entry.backupFile = written.backupFile;
    if (m_hooks.takeCodes)
        entry.codes = m_hooks.takeCodes();
    return entry;
}

QCoro::Task<void> SeriesStation::run(SeriesStationHooks hooks)
{
    m_hooks = std::move(hooks);
    while (!stopRequested() && m_hooks.moreWanted()) {
        setState(State::WaitingForModule);
        setPercent(0);
        // Only a preview: the number is claimed after a module answers, so another port may take
        // this one first.
        emit notice(QStringLiteral("Čekám na modul č. %1 ...").arg(m_hooks.nextNumber()));
        const std::optional<QByteArray> image = co_await waitForModule();
        if (!image)
            break;
        // None means the other ports reached the count meanwhile; the module that answered is left
        // unwritten.
        const std::optional<int> number = m_hooks.claim();
        if (!number)
            break;
        // The quiet waiting shows none; what came before belongs to no module.
        if (m_hooks.takeCodes)
            m_hooks.takeCodes();
        m_doneBefore = 0;
        m_runningTotal = 0;
        setState(State::Writing);
        // The project is passed by value, so whatever programModule changes in it stays out of
        // m_project and each module starts from the same project.
        const SeriesWrite written = co_await programModule(m_project, m_context);
        const SeriesEntry entry = describe(*number, *image, written);
        // Counted before keep, so a module that cannot be kept still shows in this port's
        // counters.
        m_summary.add(entry);
        m_last = entry;
        setPercent(100);
        setState(State::WaitingForRemoval);
        emit moduleFinished(entry);
        // A module that could not be kept ends this port without waiting for its removal.
        if (!co_await m_hooks.keep(entry))
            break;
        // After the last module of the count, or a stop, the removal is not awaited.
        if (stopRequested() || !m_hooks.moreWanted())
            break;
        emit notice(QStringLiteral("Odpojte modul č. %1 ...").arg(*number));
        if (!co_await waitForRemoval())
            break;
    }
    // Reached on every exit from the loop, so finished is emitted each time run() ends.
    setState(State::Stopped);
    emit finished();
}

} // namespace Vorlix
