#pragma once

// ModuleLink: the serial link to the module for the length of one command (or, for live
// measurement, while it is on). It opens the port with the module's line settings and
// time-outs, sends command frames and images, reads replies under the port's read rules and
// discards input nobody asked for; closing happens once, in close() or the destructor.
//
// The link is driven by the port's signals and its own timer: every operation is a coroutine
// that suspends while it waits, so nothing blocks and nothing pumps events. The link shows
// nothing. Every operation returns its outcome as a value (LinkError on failure), and hands each
// failure, in the order they happen, to the error handler its owner gives it (awaited: the
// commands show the port messages of linkerror.h). One exchange at a time is a property of the
// link: an operation started while another runs on the same link is a fault.
//
// Frames travel through the logging category "vorlix.link" at debug level as hex dumps:
//     QT_LOGGING_RULES="vorlix.link.debug=true" vorlix-cli info

#include "device/link/serialport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace Vorlix {

class TransferMonitor;
struct ModuleContext;

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// Which operation of the link failed.
enum class LinkErrorKind {
    Open,         // the device cannot be opened (E037)
    QueueSizes,   // E038
    Timeouts,     // E039
    LineMode,     // the mode text gives no line settings (E040)
    LineSettings, // E041
    Write,        // failed or incomplete write (E042)
    WaitTransmit, // waiting for the transmitter failed (E043)
    Read,         // E044 (a read time-out is no failure)
    Discard,      // discarding the receive queue failed (E045)
    Close,        // E046
    Cancelled,    // the user stopped the exchange (no message of its own)
    Failed        // an unexpected failure, already reported by its failure report
};

struct LinkError
{
    LinkErrorKind kind = LinkErrorKind::Failed;
    int osError = 0;
    QString device; // the port name followed by ":", as the messages show it ("COM3:")
    QString path;   // the device the port name opened ("/dev/ttyUSB0"); empty when not known

    bool cancelled() const { return kind == LinkErrorKind::Cancelled; }
    friend bool operator==(const LinkError &, const LinkError &) = default;
};

// A value or the LinkError that prevented it.
template <typename T>
class LinkResult
{
public:
    LinkResult(T value)
        : m_state(std::move(value))
    {}
    LinkResult(LinkError error)
        : m_state(std::move(error))
    {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<T>(m_state); }
    const T &value() const { return std::get<T>(m_state); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    const LinkError &error() const { return std::get<LinkError>(m_state); }
    bool cancelled() const { return !ok() && error().cancelled(); }

private:
    std::variant<T, LinkError> m_state;
};

// Failure of an operation without a value; nullopt on success.
using LinkStatus = std::optional<LinkError>;

// Shown to the user before the operation that failed goes on: the link awaits it.
using LinkErrorHandler = std::function<QCoro::Task<void>(LinkError)>;

// The module's line: "1200,e,8,1" with no flow control, DTR and RTS inactive, binary, no parity
// checking; queue sizes 2048 and 512; the read time-outs 110 ms between bytes and 15 ms per
// requested byte + 10 ms, the write time-out 10 ms per byte + 100 ms.
inline const QString ModuleLineMode = QStringLiteral("1200,e,8,1");
LineSettings moduleLineSettings();
LineSettings withModuleControls(LineSettings settings);
QueueSizes moduleQueueSizes();
PortTimeouts moduleTimeouts();

class ModuleLink final : public QObject
{
    Q_OBJECT

public:
    // Opens the port ("COM1" to "COM4", mapped to a device by the context, or a device path),
    // sets it up and discards whatever waits in its input. On failure the port is closed again
    // and the error returned (the handler has seen it, and a failed close after it).
    static QCoro::Task<LinkResult<std::unique_ptr<ModuleLink>>>
    open(const ModuleContext &context, QString portName, LinkErrorHandler onError = {});

    ~ModuleLink() override;
    ModuleLink(const ModuleLink &) = delete;
    ModuleLink &operator=(const ModuleLink &) = delete;

    bool isOpen() const { return m_port != nullptr; }
    const QString &device() const { return m_device; }

    // Counts the characters sent and received from now on against the monitor's transfer; the
    // monitor's stop request cancels (nullptr: not watched).
    void watch(TransferMonitor *monitor);

    // Ends the running read or wait for a reply at once, with LinkErrorKind::Cancelled, and
    // every later exchange before it starts; an image on its way out is finished first. The
    // input is discarded after a cancelled read.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    // Closes the port; later calls do nothing. After a stopped read it first discards what still
    // arrives of the module's reply, until the line is quiet.
    QCoro::Task<LinkStatus> close();

    // Sends the command frame: "/" and the letter (nothing once stopped).
    QCoro::Task<LinkStatus> sendCommand(char command);
    // Writes the bytes and waits until they have left the transmitter.
    QCoro::Task<LinkStatus> write(QByteArray bytes);
    // Reads up to count bytes (at most a module image) under the read time-outs, then discards
    // the receive queue: whatever came beyond them is lost. An empty result is a time-out.
    QCoro::Task<LinkResult<QByteArray>> read(int count);
    // Discards everything waiting in the receive queue.
    QCoro::Task<LinkStatus> discardInput();

    // Up to `reads` reads for a reply of `size` bytes: reads that time out with nothing are
    // repeated, the first read that brings anything decides (its bytes, possibly fewer).
    QCoro::Task<LinkResult<QByteArray>> readAnswer(int size, int reads);
    // Up to `reads` reads that continue a partial reply, each asking only for the bytes still
    // missing; what has arrived after the last read (possibly fewer than size bytes).
    QCoro::Task<LinkResult<QByteArray>> collectReply(int size, int reads);

    // How an exchange reads its reply: readAnswer (the first read that brings anything decides)
    // or collectReply (the reply may arrive in parts within the reads).
    enum class Reply { FirstRead, Collected };

    // One exchange: the command frame, the payload (a failed payload write has been handed to
    // the handler; the reply then simply does not come), and the reply of replySize bytes in up
    // to `reads` reads. The command frame's failure is the result.
    QCoro::Task<LinkResult<QByteArray>> exchange(char command, QByteArray payload, int replySize,
                                                 int reads, Reply reply = Reply::FirstRead);

private:
    ModuleLink(std::unique_ptr<SerialPort> port, QString device, LinkErrorHandler onError);

    QCoro::Task<LinkError> fail(LinkErrorKind kind, int osError);
    LinkError error(LinkErrorKind kind, int osError) const;
    // The guard of "one exchange at a time".
    class Exchange;

    // Suspends the running operation until the port reports something, the time (ms; negative:
    // none) has passed, or a stop is asked for.
    struct Wake
    {
        ModuleLink &link;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { link.m_waiter = waiter; }
        void await_resume() noexcept {}
    };
    Wake waitFor(qint64 ms);
    // Resumes the waiting operation from the event loop.
    void wake();
    void lineFailed(int osError);

    // Characters of the watched transfer done before the running operation.
    void count(qint64 done);
    void showProgress(qint64 running);

    std::unique_ptr<SerialPort> m_port;
    TransferMonitor *m_monitor = nullptr;
    QMetaObject::Connection m_monitorConnection;
    qint64 m_counted = 0;
    QString m_device;
    LinkErrorHandler m_onError;
    bool m_busy = false;

    QTimer m_timer;
    std::coroutine_handle<> m_waiter;
    bool m_wakePosted = false;
    bool m_cancelled = false;
    // A read was stopped: close() discards what still comes of the reply.
    bool m_drainPending = false;
    bool m_transmitted = false;
    std::optional<int> m_lineError;
};

} // namespace Vorlix
