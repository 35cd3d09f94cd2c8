#include "device/link/link.h"

#include "device/link/frame.h"
#include "device/link/modulecontext.h"
#include "device/link/transfermonitor.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/programsettings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>

#include <cerrno>
#include <limits>

namespace Vorlix {

Q_LOGGING_CATEGORY(lcLink, "vorlix.link", QtWarningMsg)

namespace {

// The port hands over what its driver holds at its next turn of the event loop; this only
// bounds the wait for a port that never does.
constexpr qint64 PendingInputWaitMs = 1000;

} // namespace

// Marks the link busy for one operation. Operations of one link never overlap: a second exchange
// started while one waits would mix two replies.
class ModuleLink::Exchange
{
public:
    explicit Exchange(ModuleLink &link)
        : m_busy(link.m_busy)
    {
        if (link.m_busy)
            raiseFailure(ErrNo::InvalidCall);
        link.m_busy = true;
    }

private:
    QScopedValueRollback<bool> m_busy;
};

LineSettings withModuleControls(LineSettings settings)
{
    settings.checkParity = false;
    settings.flowControl = SerialFlowControl::None;
    settings.dtr = false;
    settings.rts = false;
    settings.binary = true;
    settings.abortOnError = false;
    return settings;
}

LineSettings moduleLineSettings()
{
    return withModuleControls(parseModeText(ModuleLineMode).value_or(LineSettings()));
}

QueueSizes moduleQueueSizes()
{
    return {2048, 512};
}

PortTimeouts moduleTimeouts()
{
    return {110, 15, 10, 10, 100};
}

QCoro::Task<LinkResult<std::unique_ptr<ModuleLink>>>
ModuleLink::open(const ModuleContext &context, QString portName, LinkErrorHandler onError)
{
    using Result = LinkResult<std::unique_ptr<ModuleLink>>;
    const QString device = deviceForPortName(portName, context.portDevices);
    std::unique_ptr<SerialPort> port = context.makePort();
    return guardedTask(
        QStringLiteral("Comm.Com_Init"), Result(LinkError{}),
        [portName, device, port = std::move(port),
         onError = std::move(onError)](Steps &at) mutable -> QCoro::Task<Result> {
            at(10);
            const QString deviceName = portName + QLatin1Char(':');
            at(20);
            if (!port->open(device)) {
                at(30);
                const LinkError error{LinkErrorKind::Open, port->lastError(), deviceName, device};
                if (onError)
                    co_await onError(error);
                co_return error;
            }
            at(40);
            SerialPort *opened = port.get();
            std::unique_ptr<ModuleLink> link(
                new ModuleLink(std::move(port), deviceName, std::move(onError)));
            std::optional<std::pair<LinkErrorKind, int>> refused;
            at(50);
            if (!opened->setQueueSizes(moduleQueueSizes())) {
                refused = {LinkErrorKind::QueueSizes, opened->lastError()};
            } else if (at(60), !opened->setTimeouts(moduleTimeouts())) {
                refused = {LinkErrorKind::Timeouts, opened->lastError()};
            } else {
                at(70);
                const std::optional<LineSettings> parsed = parseModeText(ModuleLineMode);
                if (!parsed) {
                    refused = {LinkErrorKind::LineMode, EINVAL};
                } else {
                    at(80);
                    const LineSettings settings = withModuleControls(*parsed);
                    at(90);
                    if (!opened->applyLineSettings(settings))
                        refused = {LinkErrorKind::LineSettings, opened->lastError()};
                }
            }
            if (refused) {
                // The refusal is handed on and the port closed again.
                const LinkError error = co_await link->fail(refused->first, refused->second);
                co_await link->close();
                co_return error;
            }
            at(100);
            // Bytes of an earlier exchange (a reply nobody waited for) must not reach this one.
            opened->discardInput();
            qCDebug(lcLink) << "open" << device;
            co_return Result(std::move(link));
        });
}

ModuleLink::ModuleLink(std::unique_ptr<SerialPort> port, QString device, LinkErrorHandler onError)
    : m_port(std::move(port))
    , m_device(std::move(device))
    , m_onError(std::move(onError))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ModuleLink::wake);
    connect(m_port.get(), &SerialPort::readyRead, this, &ModuleLink::wake);
    connect(m_port.get(), &SerialPort::bytesWritten, this, &ModuleLink::wake);
    connect(m_port.get(), &SerialPort::transmitProgress, this, &ModuleLink::showProgress);
    connect(m_port.get(), &SerialPort::transmitted, this, [this] {
        m_transmitted = true;
        wake();
    });
    connect(m_port.get(), &SerialPort::errorOccurred, this, &ModuleLink::lineFailed);
}

ModuleLink::~ModuleLink()
{
    if (m_monitorConnection)
        disconnect(m_monitorConnection);
    if (!m_port)
        return;
    // The failure that may be leaving has been reported; closing here shows nothing.
    std::unique_ptr<SerialPort> port = std::move(m_port);
    port->close();
}

void ModuleLink::watch(TransferMonitor *monitor)
{
    if (m_monitorConnection)
        disconnect(m_monitorConnection);
    m_monitor = monitor;
    m_counted = 0;
    if (!monitor)
        return;
    m_monitorConnection =
        connect(monitor, &TransferMonitor::cancelRequested, this, &ModuleLink::cancel);
    if (monitor->stopRequested())
        cancel();
}

void ModuleLink::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    wake();
}

void ModuleLink::lineFailed(int osError)
{
    m_lineError = osError;
    wake();
}

void ModuleLink::wake()
{
    if (!m_waiter || m_wakePosted)
        return;
    m_wakePosted = true;
    // From the event loop: the resumed command may close and delete this link and its port.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [link = QPointer<ModuleLink>(this)] {
            if (!link)
                return; // gone with the program's end
            link->m_wakePosted = false;
            link->m_timer.stop();
            if (const std::coroutine_handle<> waiter = std::exchange(link->m_waiter, {}))
                waiter.resume();
        },
        Qt::QueuedConnection);
}

ModuleLink::Wake ModuleLink::waitFor(qint64 ms)
{
    if (ms >= 0)
        m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    return Wake{*this};
}

void ModuleLink::count(qint64 done)
{
    m_counted += done;
    if (m_monitor)
        m_monitor->setDone(int(m_counted));
}

void ModuleLink::showProgress(qint64 running)
{
    if (m_monitor)
        m_monitor->setDone(int(m_counted + running));
}

LinkError ModuleLink::error(LinkErrorKind kind, int osError) const
{
    return LinkError{kind, osError, m_device, QString()};
}

QCoro::Task<LinkError> ModuleLink::fail(LinkErrorKind kind, int osError)
{
    const LinkError failure = error(kind, osError);
    if (m_onError)
        co_await m_onError(failure);
    co_return failure;
}

QCoro::Task<LinkStatus> ModuleLink::close()
{
    return guardedTask(
        QStringLiteral("Comm.Com_Close"), LinkStatus(),
        [this](Steps &at) -> QCoro::Task<LinkStatus> {
            at(10);
            if (m_port && m_drainPending) {
                // A stopped reply may still be on its way: it is discarded
                // until the line has been quiet for the interval between bytes,
                // so that no stale byte reaches the next command.
                m_drainPending = false;
                const PortTimeouts limits = moduleTimeouts();
                QElapsedTimer clock;
                clock.start();
                const qint64 longest = qint64(limits.readTotalMultiplier) * Frame::ModuleImageSize +
                                       limits.readTotalConstant;
                m_port->discardInput();
                // A flush racing QSerialPort's own read may report a
                // failure of the line: the drain still ends on a quiet line.
                while (clock.elapsed() < longest) {
                    QElapsedTimer quiet;
                    quiet.start();
                    co_await waitFor(limits.readInterval + 1);
                    if (m_port->readAvailable(Frame::ModuleImageSize).isEmpty() &&
                        m_port->pendingInput() <= 0 && quiet.elapsed() > limits.readInterval)
                        break;
                    m_port->discardInput();
                }
            }
            // The port goes with its closing: it must not outlive the link
            // nor whoever made it (a port of a test's fixture, a counting
            // port). Its queued signals go with it; this runs from the event
            // loop (wake), never inside one of the port's own signals.
            std::unique_ptr<SerialPort> port = std::move(m_port);
            at(20);
            const bool closed = port && port->close();
            const int code = port ? port->lastError() : EBADF;
            port.reset();
            if (!closed) {
                at(30);
                co_return co_await fail(LinkErrorKind::Close, code);
            }
            qCDebug(lcLink) << "close" << m_device;
            co_return std::nullopt;
        });
}

QCoro::Task<LinkStatus> ModuleLink::discardInput()
{
    return guardedTask(QStringLiteral("Comm.Com_Flush"), LinkStatus(),
                       [this](Steps &at) -> QCoro::Task<LinkStatus> {
                           at(10);
                           if (!m_port || !m_port->discardInput()) {
                               at(20);
                               co_return co_await fail(LinkErrorKind::Discard,
                                                       m_port ? m_port->lastError() : EBADF);
                           }
                           co_return std::nullopt;
                       });
}

QCoro::Task<LinkStatus> ModuleLink::write(QByteArray bytes)
{
    return guardedTask(
        QStringLiteral("Comm.Com_Write"), LinkStatus(LinkError{}),
        [this, bytes = std::move(bytes)](Steps &at) -> QCoro::Task<LinkStatus> {
            at(10);
            Exchange exchange(*this);
            qCDebug(lcLink).noquote() << "send" << bytes.toHex(' ');
            at(20);
            m_transmitted = false;
            m_lineError.reset();
            if (!m_port || !m_port->write(bytes)) {
                at(30);
                co_return co_await fail(LinkErrorKind::Write, m_port ? m_port->lastError() : EBADF);
            }
            // The driver takes the bytes within the write time-out; a stop waits for the image.
            const PortTimeouts limits = moduleTimeouts();
            QElapsedTimer clock;
            clock.start();
            const qint64 budget =
                qint64(limits.writeTotalMultiplier) * bytes.size() + limits.writeTotalConstant;
            while (m_port->bytesToWrite() > 0 && !m_lineError) {
                const qint64 left = budget - clock.elapsed();
                if (left <= 0) {
                    at(30);
                    // The time-out gave up on the rest: it must not leave later.
                    m_port->abandonWrite();
                    co_return co_await fail(LinkErrorKind::Write, m_port->lastError());
                }
                co_await waitFor(left);
            }
            if (m_lineError && m_port->bytesToWrite() > 0) {
                at(30);
                m_port->abandonWrite();
                co_return co_await fail(LinkErrorKind::Write, *std::exchange(m_lineError, {}));
            }
            at(40);
            // A line that fails meanwhile may still let the characters out (a hung-up
            // pseudo-terminal): its failure is then the reply's. Only a transmitter that stays
            // silent after it is a failed wait.
            QElapsedTimer transmitting;
            transmitting.start();
            while (!m_transmitted) {
                if (!m_lineError) {
                    co_await waitFor(-1);
                    continue;
                }
                const qint64 left = budget - transmitting.elapsed();
                if (left <= 0)
                    break;
                co_await waitFor(left);
            }
            if (!m_transmitted) {
                at(50);
                co_return co_await fail(LinkErrorKind::WaitTransmit,
                                        *std::exchange(m_lineError, {}));
            }
            count(bytes.size());
            co_return std::nullopt;
        });
}

QCoro::Task<LinkStatus> ModuleLink::sendCommand(char command)
{
    return guardedTask(QStringLiteral("Comm.SetCommand"), LinkStatus(LinkError{}),
                       [this, command](Steps &at) -> QCoro::Task<LinkStatus> {
                           at(10);
                           // Stopped before the command went out: nothing is sent.
                           if (m_cancelled)
                               co_return error(LinkErrorKind::Cancelled, 0);
                           const char frame[Frame::CommandSize] = {Frame::Start, command};
                           at(20);
                           co_return co_await write(QByteArray(frame, Frame::CommandSize));
                       });
}

QCoro::Task<LinkResult<QByteArray>> ModuleLink::read(int count)
{
    using Result = LinkResult<QByteArray>;
    return guardedTask(
        QStringLiteral("Comm.Com_Read"), Result(LinkError{}),
        [this, count](Steps &at) -> QCoro::Task<Result> {
            at(10);
            if (count < 0 || count > Frame::ModuleImageSize)
                raiseFailure(ErrNo::SubscriptOutOfRange);
            Exchange exchange(*this);
            at(20);
            QByteArray data;
            std::optional<Result> result;
            if (!m_port) {
                at(30);
                result = co_await fail(LinkErrorKind::Read, EBADF);
            } else if (!m_cancelled) {
                m_port->readStarted(count);
                // Ends when every byte is in, after readTotalMultiplier x count +
                // readTotalConstant, or when more than readInterval passes between two bytes.
                const PortTimeouts limits = moduleTimeouts();
                const qint64 total =
                    qint64(limits.readTotalMultiplier) * count + limits.readTotalConstant;
                QElapsedTimer clock;
                clock.start();
                qint64 lastByteAt = 0;
                // The driver's input was waited for since the last bytes were taken.
                bool pendingWaited = false;
                for (;;) {
                    const QByteArray taken = m_port->readAvailable(count - data.size());
                    if (!taken.isEmpty()) {
                        data += taken;
                        lastByteAt = clock.elapsed();
                        pendingWaited = false;
                        showProgress(data.size());
                    }
                    if (data.size() >= count || m_cancelled || m_lineError)
                        break;
                    const qint64 now = clock.elapsed();
                    qint64 wait = total > 0 ? total - now : 30000;
                    if (!data.isEmpty() && limits.readInterval > 0)
                        wait = std::min(wait, lastByteAt + limits.readInterval + 1 - now);
                    if (wait <= 0) {
                        // Time is up only for bytes that have not come: those the driver holds
                        // came in time, however late a busy computer gets round to them.
                        if (pendingWaited || m_port->pendingInput() <= 0)
                            break;
                        pendingWaited = true;
                        wait = PendingInputWaitMs;
                    }
                    co_await waitFor(wait);
                }
                if (m_lineError) {
                    // The line is gone (the other end hung up, the adapter was pulled).
                    at(30);
                    result = co_await fail(LinkErrorKind::Read, *std::exchange(m_lineError, {}));
                }
            }
            if (!result) {
                at(40);
                qCDebug(lcLink).noquote() << "received" << data.toHex(' ');
                this->count(data.size());
                if (m_cancelled) {
                    m_drainPending = true;
                    result = Result(error(LinkErrorKind::Cancelled, 0));
                } else {
                    result = Result(data);
                }
            }
            at(50);
            // Whatever came beyond the reply (or after a stop) is not wanted.
            co_await discardInput();
            co_return *result;
        });
}

QCoro::Task<LinkResult<QByteArray>> ModuleLink::readAnswer(int size, int reads)
{
    for (int attempt = 1; attempt <= reads; ++attempt) {
        LinkResult<QByteArray> got = co_await read(size);
        if (!got || !got->isEmpty())
            co_return got;
    }
    co_return QByteArray();
}

QCoro::Task<LinkResult<QByteArray>> ModuleLink::collectReply(int size, int reads)
{
    QByteArray reply;
    for (int attempt = 1; attempt <= reads && reply.size() < size; ++attempt) {
        const LinkResult<QByteArray> got = co_await read(size - int(reply.size()));
        if (!got)
            co_return got.error();
        reply += *got;
    }
    co_return reply;
}

QCoro::Task<LinkResult<QByteArray>> ModuleLink::exchange(char command, QByteArray payload,
                                                         int replySize, int reads, Reply reply)
{
    if (m_cancelled)
        co_return error(LinkErrorKind::Cancelled, 0);
    const LinkStatus sent = co_await sendCommand(command);
    if (sent)
        co_return *sent;
    // A failed payload has been handed on; no answer will come.
    if (!payload.isEmpty())
        co_await write(payload);
    // One awaited call per statement: a conditional of two coroutine calls would start both
    // (GCC 12).
    if (reply == Reply::Collected) {
        LinkResult<QByteArray> collected = co_await collectReply(replySize, reads);
        co_return collected;
    }
    LinkResult<QByteArray> answer = co_await readAnswer(replySize, reads);
    co_return answer;
}

} // namespace Vorlix
