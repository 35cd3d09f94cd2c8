/*
 * Opens a serial port for the module and runs its byte exchanges: a command frame, an optional
 * payload, and the reply. ModuleLink owns the port. open configures queue sizes, timeouts and line
 * settings and hands back either the link or the first error, closing the port again on a refusal.
 * Every failure goes through fail, which passes the error to the handler given at open and returns
 * it, and each operation runs inside guarded with a fallback result. An Exchange guard keeps reads
 * and writes from nesting, and watch attaches a TransferMonitor that counts the bytes moved and
 * may ask a transfer to stop.
 */
#include "device/link.h"

#include "device/frame.h"
#include "device/transfermonitor.h"
#include "model/failure.h"
#include "model/programsettings.h"

#include <QScopedValueRollback>

#include <cerrno>

namespace Vorlix {

Q_LOGGING_CATEGORY(lcLink, "vorlix.link", QtWarningMsg)

// Marks the link busy for one operation. Operations of one link never overlap: the waits of a
// command process events, and a second exchange started from there would mix two replies.
class ModuleLink::Exchange
{
public:
    // The rollback saves the flag before the check. When a second operation raises here, unwinding
    // restores the saved true, so the running operation stays marked busy; otherwise the flag
    // returns to false when the guard is destroyed.
    explicit Exchange(ModuleLink &link)
        : m_busy(link.m_busy)
    {
        if (link.m_busy)
            Raise(ErrNo::InvalidCall);
        link.m_busy = true;
    }

private:
    QScopedValueRollback<bool> m_busy;
};

LineSettings WithModuleControls(LineSettings settings)
{
    // These controls are forced whatever the mode text says: no parity check, no flow control, DTR
    // and RTS off, binary, and no abort on error.
    settings.checkParity = false;
    settings.flowControl = SerialFlowControl::None;
    settings.dtr = false;
    settings.rts = false;
    settings.binary = true;
    settings.abortOnError = false;
    return settings;
}

LineSettings ModuleLineSettings()
{
    // A mode text that does not parse falls back to default LineSettings here, while open refuses
    // it.
    return WithModuleControls(ParseModeText(ModuleLineMode).value_or(LineSettings()));
}

QueueSizes ModuleQueueSizes()
{
    return {2048, 512};
}

PortTimeouts ModuleTimeouts()
{
    return {110, 15, 10, 10, 100};
}

LinkResult<std::unique_ptr<ModuleLink>> ModuleLink::open(const QString &portName,
                                                         LinkErrorHandler onError)
{
    using Result = LinkResult<std::unique_ptr<ModuleLink>>;
    return guarded(QStringLiteral("Comm.Com_Init"), Result(LinkError{}), [&](Steps &at) -> Result {
        at(10);
        // deviceName, the port name with a colon, names the link in every error; device is the
        // path resolved through the program settings and then opened.
        const QString deviceName = portName + QLatin1Char(':');
        const QString device = DeviceForPortName(portName, ProgramSettingsRecord());
        at(20);
        std::unique_ptr<SerialPort> port = CreateSerialPort();
        // A port that fails to open is reported straight to onError, since there is no link yet to
        // do it.
        if (!port->open(device)) {
            at(30);
            const LinkError error{LinkErrorKind::Open, port->lastError(), deviceName, device};
            if (onError)
                onError(error);
            return error;
        }
        at(40);
        // The raw pointer stays usable after the port moves into the link, which then owns it.
        SerialPort *opened = port.get();
        std::unique_ptr<ModuleLink> link(
            new ModuleLink(std::move(port), deviceName, std::move(onError)));
        // Each refusal hands its error on and closes the port again.
        const auto refuse = [&](LinkErrorKind kind, int osError) {
            // fail reports with deviceName and an empty device path, unlike the open failure
            // above.
            const LinkError error = link->fail(kind, osError);
            link->close();
            return error;
        };
        at(50);
        if (!opened->setQueueSizes(ModuleQueueSizes()))
            return refuse(LinkErrorKind::QueueSizes, opened->lastError());
        at(60);
        if (!opened->setTimeouts(ModuleTimeouts()))
            return refuse(LinkErrorKind::Timeouts, opened->lastError());
        at(70);
        // The mode text is parsed here again so that a bad text becomes a LineMode refusal with
        // EINVAL.
        const std::optional<LineSettings> parsed = ParseModeText(ModuleLineMode);
        if (!parsed)
            return refuse(LinkErrorKind::LineMode, EINVAL);
        at(80);
        const LineSettings settings = WithModuleControls(*parsed);
        at(90);
        if (!opened->applyLineSettings(settings))
            return refuse(LinkErrorKind::LineSettings, opened->lastError());
        at(100);
        qCDebug(lcLink) << "open" << device;
        return Result(std::move(link));
    });
}

ModuleLink::ModuleLink(std::unique_ptr<SerialPort> port, QString device, LinkErrorHandler onError)
    : m_port(std::move(port))
    , m_device(std::move(device))
    , m_onError(std::move(onError))
{}

ModuleLink::~ModuleLink()
{
    if (!isOpen())
        return;
    // Closing from the destructor reports a failure through fail, then swallows it.
    try {
        close();
    } catch (...) {
        // The failure that is leaving has been reported; this one must not end the program.
    }
}

void ModuleLink::watch(TransferMonitor *monitor)
{
    // Attaching a monitor restarts the count. During a transfer the poll reports the bytes counted
    // before plus those done so far, and it returns false to ask the port to stop once the monitor
    // says so; a null monitor removes the poll.
    m_monitor = monitor;
    m_counted = 0;
    if (!m_port)
        return;
    if (!monitor) {
        m_port->setPoll({});
        return;
    }
    m_port->setPoll([this](qint64 done) {
        m_monitor->setDone(int(m_counted + done));
        return !m_monitor->stopNow();
    });
}

void ModuleLink::count(qint64 done)
{
    // Adds each finished transfer, so the monitor shows the total since watch was called.
    m_counted += done;
    if (m_monitor)
        m_monitor->setDone(int(m_counted));
}

LinkError ModuleLink::fail(LinkErrorKind kind, int osError) const
{
    // The error carries the link's name and an empty device path; the handler sees it before the
    // caller does.
    const LinkError error{kind, osError, m_device, QString()};
    if (m_onError)
        m_onError(error);
    return error;
}

LinkStatus ModuleLink::close()
{
    return guarded(QStringLiteral("Comm.Com_Close"), LinkStatus(), [&](Steps &at) -> LinkStatus {
        at(10);
        // m_port is empty afterwards even when closing fails, so a second close reports EBADF.
        std::unique_ptr<SerialPort> port = std::move(m_port);
        at(20);
        if (!port || !port->close()) {
            at(30);
            return fail(LinkErrorKind::Close, port ? port->lastError() : EBADF);
        }
        qCDebug(lcLink) << "close" << m_device;
        return std::nullopt;
    });
}

LinkStatus ModuleLink::discardInput()
{
    return guarded(QStringLiteral("Comm.Com_Flush"), LinkStatus(), [&](Steps &at) -> LinkStatus {
        at(10);
        // A missing port is reported with EBADF, the same way as a failed discard.
        if (!m_port || !m_port->discardInput()) {
            at(20);
            return fail(LinkErrorKind::Discard, m_port ? m_port->lastError() : EBADF);
        }
        return std::nullopt;
    });
}

LinkStatus ModuleLink::write(QByteArrayView bytes)
{
    return guarded(
        QStringLiteral("Comm.Com_Write"), LinkStatus(LinkError{}), [&](Steps &at) -> LinkStatus {
            at(10);
            // Holding the Exchange for the whole write makes a nested write or read raise
            // InvalidCall.
            Exchange exchange(*this);
            qCDebug(lcLink).noquote()
                << "send" << QByteArray(bytes.data(), bytes.size()).toHex(' ');
            at(20);
            const qint64 written = m_port ? m_port->write(bytes.data(), bytes.size()) : -1;
            // A short write counts as a failure; with no port, written is -1 and the error is
            // EBADF.
            if (written < bytes.size()) {
                at(30);
                return fail(LinkErrorKind::Write, m_port ? m_port->lastError() : EBADF);
            }
            at(40);
            if (!m_port->waitForTransmitted()) {
                at(50);
                return fail(LinkErrorKind::WaitTransmit, m_port->lastError());
            }
            // Bytes are counted only after the port reports them transmitted.
            count(written);
            return std::nullopt;
        });
}

LinkStatus ModuleLink::sendCommand(char command)
{
    return guarded(QStringLiteral("Comm.SetCommand"), LinkStatus(LinkError{}),
                   [&](Steps &at) -> LinkStatus {
                       at(10);
                       // Any bytes of the frame after the command letter are zero from the array
                       // initialiser.
                       const char frame[Frame::CommandSize] = {Frame::Start, command};
                       at(20);
                       return write(QByteArrayView(frame, Frame::CommandSize));
                   });
}

LinkResult<QByteArray> ModuleLink::read(int count)
{
    using Result = LinkResult<QByteArray>;
    return guarded(QStringLiteral("Comm.Com_Read"), Result(LinkError{}), [&](Steps &at) -> Result {
        at(10);
        // Counts outside 0 to Frame::ModuleImageSize raise SubscriptOutOfRange before the port is
        // touched.
        if (count < 0 || count > Frame::ModuleImageSize)
            Raise(ErrNo::SubscriptOutOfRange);
        Exchange exchange(*this);
        at(20);
        QByteArray data(count, '\0');
        const qint64 got = m_port ? m_port->read(data.data(), count) : -1;
        // The result is kept in an optional so that input is discarded after a failed read as well
        // as after a successful one.
        std::optional<Result> result;
        if (got < 0) {
            at(30);
            result = fail(LinkErrorKind::Read, m_port ? m_port->lastError() : EBADF);
        } else {
            at(40);
            // A short read is returned as it is, possibly empty, and the monitor counts only the
            // bytes received.
            data.truncate(int(std::min<qint64>(got, count)));
            qCDebug(lcLink).noquote() << "received" << data.toHex(' ');
            this->count(data.size());
            result = Result(data);
        }
        at(50);
        // Whatever came beyond the reply is not wanted.
        discardInput();
        // A failed discard is reported through fail but does not change the result returned.
        return *result;
    });
}

LinkResult<QByteArray> ModuleLink::readAnswer(int size, int reads)
{
    // Each attempt asks for the whole size, and the first non-empty read or the first error ends
    // the loop; a short non-empty read is returned as it is. When every attempt is empty, or reads
    // is 0 or less, the result is an empty array.
    for (int attempt = 1; attempt <= reads; ++attempt) {
        LinkResult<QByteArray> got = read(size);
        if (!got || !got->isEmpty())
            return got;
    }
    return QByteArray();
}

LinkResult<QByteArray> ModuleLink::collectReply(int size, int reads)
{
    QByteArray reply;
    // Each read asks only for what is still missing. Example: size 124 with 100 bytes on the first
    // read asks for 24 next. The reply can stay short when the attempts run out, and an error
    // drops what was collected.
    for (int attempt = 1; attempt <= reads && reply.size() < size; ++attempt) {
        const LinkResult<QByteArray> got = read(size - int(reply.size()));
        if (!got)
            return got.error();
        reply += *got;
    }
    return reply;
}

LinkResult<QByteArray> ModuleLink::exchange(char command, QByteArrayView payload, int replySize,
                                            int reads, Reply reply)
{
    // A failed command ends the exchange with its error, and no payload is sent.
    if (const LinkStatus sent = sendCommand(command))
        return *sent;
    // A failed payload has been handed on; no answer will come.
    if (!payload.isEmpty())
        write(payload);
    // Collected gathers the reply over several reads; otherwise readAnswer returns the first
    // non-empty read.
    return reply == Reply::Collected ? collectReply(replySize, reads)
                                     : readAnswer(replySize, reads);
}

} // namespace Vorlix
