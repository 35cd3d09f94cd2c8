/*
 * Scans several ports for a module at the same time. probe starts one probeOne coroutine per
 * device, and each gets its own TransferMonitor, box and log sinks and single-shot deadline; probe
 * then awaits them in device order. Both the deadline and stop() end a read through the monitor's
 * stopCommand, and the timedOut flag tells the two apart afterwards. m_monitors holds the monitors
 * of the probes still running so that stop() can reach them, and each probe removes its own once
 * its read returns. The read outcome and the first collected box become a ProbeResult, which
 * probeResultName and probeResultText turn into words.
 */
#include "device/flows/portprobe.h"

#include "device/link/modulecontext.h"
#include "device/link/transfermonitor.h"
#include "model/collectedboxes.h"
#include "model/messagelog.h"
#include "model/userinterface.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace Vorlix {

namespace {

// What the first box of a failed read says: the port, the module's silence or a strange reply.
ProbeResult resultOfBoxes(const QStringList &boxes)
{
    // With no box collected, value(0) gives an empty string, which matches no code and ends as
    // Failed.
    const QString first = boxes.value(0);
    if (first.startsWith(QLatin1String("E034")))
        return ProbeResult::Silent;
    if (first.startsWith(QLatin1String("E035")))
        return ProbeResult::NotAModule;
    // E037 to E041 all count as an unavailable port; any other first box, the line failures
    // included, gives Failed.
    for (const char *code : {"E037", "E038", "E039", "E040", "E041"})
        if (first.startsWith(QLatin1String(code)))
            return ProbeResult::Unavailable;
    return ProbeResult::Failed;
}

} // namespace

QString probeResultName(ProbeResult result)
{
    switch (result) {
    case ProbeResult::Module:
        return QStringLiteral("module");
    case ProbeResult::Silent:
        return QStringLiteral("silent");
    case ProbeResult::NotAModule:
        return QStringLiteral("notModule");
    case ProbeResult::Unavailable:
        return QStringLiteral("unavailable");
    case ProbeResult::TimedOut:
        return QStringLiteral("timeout");
    case ProbeResult::Stopped:
        return QStringLiteral("stopped");
    case ProbeResult::Failed:
        break;
    }
    // Failed, and any value outside the enum, end here.
    return QStringLiteral("failed");
}

QString probeResultText(const PortProbe &probe)
{
    // The first line of a box: E037's reason under it is for the port's own command.
    const QString box = probe.messages.value(0).section(QLatin1Char('\n'), 0, 0);
    switch (probe.result) {
    case ProbeResult::Module:
        // A Module result without an identity leaves the switch and gets the generic error text at
        // the end.
        if (probe.identity)
            return QStringLiteral("%1, firmware %2, výstupy %3, rozsah %4")
                .arg(probe.identity->hwType, probe.identity->version, probe.identity->outputs,
                     probe.identity->range);
        break;
    case ProbeResult::Silent:
        return QStringLiteral("modul neodpovídá");
    case ProbeResult::NotAModule:
        return QStringLiteral("odpověď není modul spínače");
    case ProbeResult::Unavailable:
        return QStringLiteral("nelze otevřít: ") + box;
    case ProbeResult::TimedOut:
        return QStringLiteral("bez odpovědi v časovém limitu");
    case ProbeResult::Stopped:
        return QStringLiteral("přerušeno");
    case ProbeResult::Failed:
        break;
    }
    // For example, a Failed probe whose first box is "E042: ..." followed by more lines gives
    // "chyba: E042: ...", and a probe without boxes gives just "chyba".
    return box.isEmpty() ? QStringLiteral("chyba") : QStringLiteral("chyba: ") + box;
}

PortProber::PortProber(int timeoutMs, SerialPortFactory ports)
    : m_timeoutMs(timeoutMs)
    , m_ports(std::move(ports))
{}

PortProber::~PortProber() = default;

QCoro::Task<QList<PortProbe>> PortProber::probe(QStringList devices,
                                                QMap<QString, QString> portDevices)
{
    // Each task runs from here up to its first wait: all of them are under way before the first
    // answer is awaited.
    std::vector<QCoro::Task<PortProbe>> running;
    running.reserve(static_cast<size_t>(devices.size()));
    for (const QString &device : std::as_const(devices))
        running.push_back(probeOne(device, portDevices));
    QList<PortProbe> answers;
    // Awaiting in the order of `running` returns the answers in the order of `devices`, whatever
    // order the ports finish in.
    for (QCoro::Task<PortProbe> &task : running)
        answers.append(co_await task);
    co_return answers;
}

void PortProber::stop()
{
    // Probes that start after this call begin already stopped (see probeOne).
    m_stopped = true;
    for (const std::shared_ptr<TransferMonitor> &monitor : m_monitors)
        monitor->stopCommand();
}

QCoro::Task<PortProbe> PortProber::probeOne(QString device, QMap<QString, QString> portDevices)
{
    const auto monitor = std::make_shared<TransferMonitor>();
    // The stop source lets a flag set by a signal handler stop this read before the event loop has
    // delivered stop().
    if (m_stopSource)
        monitor->setStopSource(m_stopSource);
    // A probe started after stop() has its monitor stopped before the read begins, so it ends as
    // Stopped.
    if (m_stopped)
        monitor->stopCommand();
    // Registered before the read starts, so that a stop() during the read reaches this monitor.
    m_monitors.push_back(monitor);

    // These sinks live in the coroutine frame, so the context's pointers to them stay valid across
    // the co_await below.
    CollectingUserInterface boxes;
    MemoryMessageLog log;
    ModuleContext context;
    context.portName = device;
    context.portDevices = std::move(portDevices);
    context.ports = m_ports;
    context.ui = &boxes;
    context.log = &log;
    context.transfers = monitor.get();

    // The port's own time-out: its read ends as if stopped.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The lambda holds references into this frame; stopping the deadline right after the read
    // keeps it from firing later.
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut, &monitor] {
        timedOut = true;
        monitor->stopCommand();
    });
    deadline.start(m_timeoutMs);
    const ModuleRead read = co_await readIdentity(context);
    deadline.stop();
    // Only this coroutine removes its monitor, and it was pushed above, so find always locates it.
    m_monitors.erase(std::find(m_monitors.begin(), m_monitors.end(), monitor));

    // messages keeps every collected box in order; the result stays Failed unless the switch
    // changes it.
    PortProbe probe{device, ProbeResult::Failed, std::nullopt, boxes.texts};
    switch (read.outcome) {
    case ReadOutcome::Read:
        probe.result = ProbeResult::Module;
        probe.identity = deviceInfoFrameTexts(read.module);
        break;
    case ReadOutcome::Cancelled:
        // The deadline and stop() both cancel through the monitor; only timedOut separates
        // TimedOut from Stopped.
        probe.result = timedOut ? ProbeResult::TimedOut : ProbeResult::Stopped;
        break;
    case ReadOutcome::NotRead:
        probe.result = resultOfBoxes(boxes.texts);
        break;
    // Ignored, Declined and Failed reads keep the Failed result.
    case ReadOutcome::Ignored:
    case ReadOutcome::Declined:
    case ReadOutcome::Failed:
        break;
    }
    co_return probe;
}

} // namespace Vorlix
