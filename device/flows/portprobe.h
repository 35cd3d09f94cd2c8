#pragma once

// Asking ports for a module, the way a bench scans: every port at once, each read of the module's
// identity on its own with its own time-out, so that a silent port or one that hangs holds up
// none of the others. The read is the one the identity command makes; its boxes are only
// collected, and the answer of each port comes back as a value.

#include "device/flows/modulecommands.h"
#include "device/link/serialport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vorlix {

class TransferMonitor;

// How asking one port ended.
enum class ProbeResult {
    Module,      // a module answered with its identity
    Silent,      // nothing answered (E034)
    NotAModule,  // something answered, but no module image (E035)
    Unavailable, // the port could not be opened (E037) or set up
    TimedOut,    // no answer within the port's time-out
    Stopped,     // stopped from outside (Ctrl+C)
    Failed       // the line failed (E042 to E046) or an unexpected failure
};

struct PortProbe
{
    QString device;
    ProbeResult result = ProbeResult::Failed;
    std::optional<DeviceInfoTexts> identity; // when a module answered
    QStringList messages;                    // the boxes the attempt produced, in order
};

// The result as a word for --json ("module", "silent", ...) and as a phrase for people.
QString probeResultName(ProbeResult result);
QString probeResultText(const PortProbe &probe);

class PortProber
{
public:
    // `ports` makes the ports (empty: the system's serial ports).
    explicit PortProber(int timeoutMs, SerialPortFactory ports = {});
    ~PortProber();
    PortProber(const PortProber &) = delete;
    PortProber &operator=(const PortProber &) = delete;

    // A stop that may come before the event loop has carried it (a signal handler's flag).
    void setStopSource(std::function<bool()> source) { m_stopSource = std::move(source); }

    // Asks every device (a path, or COM1 to COM4 mapped through `portDevices`) at once; the
    // answers in the order of the devices.
    QCoro::Task<QList<PortProbe>> probe(QStringList devices,
                                        QMap<QString, QString> portDevices = {});
    // Ends every probe under way as stopped.
    void stop();

private:
    QCoro::Task<PortProbe> probeOne(QString device, QMap<QString, QString> portDevices);

    int m_timeoutMs;
    SerialPortFactory m_ports;
    std::function<bool()> m_stopSource;
    bool m_stopped = false;
    std::vector<std::shared_ptr<TransferMonitor>> m_monitors; // of the probes under way
};

} // namespace Vorlix
