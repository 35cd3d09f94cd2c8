// The operating system's serial ports through QSerialPort, driven by its signals: nothing here
// waits. After a write the characters are followed out of the transmitter (the driver's output
// queue, then one character time) and transmitted() tells when the last has left the line.
//
// Pseudo-terminals stand for a serial line too (the module simulator, a network bridge): they
// open, although the kernel refuses even parity and the modem lines there, and since they take
// every byte at once, the character time of the written bytes is waited out here, so that the
// time budget of a reply starts when the last byte would have left a real transmitter. It is
// counted from when the driver took the bytes, since the module sees them only then.
//
// A write hands its bytes to the driver at once where the driver has room, not at the event
// loop's next turn as QSerialPort would: a busy computer may fire the write's time-out in that
// very turn, before the port has been looked at.

#include "device/link/portlock.h"
#include "device/link/serialport.h"

#include <QSerialPort>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cmath>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

namespace Vorlix {

namespace {

using Clock = std::chrono::steady_clock;

// Major numbers of the Unix 98 pseudo-terminal slaves.
constexpr unsigned PtySlaveMajorFirst = 136;
constexpr unsigned PtySlaveMajorLast = 143;
// The longest wait between two looks at the transmitter (progress is reported at each).
constexpr int TransmitSliceMs = 10;

bool isPseudoTerminal(int descriptor)
{
    struct stat status = {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    const unsigned deviceMajor = major(status.st_rdev);
    return deviceMajor >= PtySlaveMajorFirst && deviceMajor <= PtySlaveMajorLast;
}

QSerialPort::Parity toQt(SerialParity parity)
{
    switch (parity) {
    case SerialParity::None:
        return QSerialPort::NoParity;
    case SerialParity::Odd:
        return QSerialPort::OddParity;
    case SerialParity::Even:
        return QSerialPort::EvenParity;
    case SerialParity::Mark:
        return QSerialPort::MarkParity;
    case SerialParity::Space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl toQt(SerialFlowControl flow)
{
    switch (flow) {
    case SerialFlowControl::None:
        return QSerialPort::NoFlowControl;
    case SerialFlowControl::Hardware:
        return QSerialPort::HardwareControl;
    case SerialFlowControl::Software:
        return QSerialPort::SoftwareControl;
    }
    return QSerialPort::NoFlowControl;
}

class SystemSerialPort final : public SerialPort
{
public:
    SystemSerialPort();
    ~SystemSerialPort() override
    {
        if (m_port.isOpen())
            m_port.close();
    }

    bool write(QByteArrayView bytes) override;
    qint64 bytesToWrite() const override { return m_port.isOpen() ? m_port.bytesToWrite() : 0; }
    void abandonWrite() override;
    QByteArray readAvailable(qint64 max) override;
    qint64 pendingInput() const override;
    bool discardInput() override;
    bool close() override;
    int lastError() const override { return m_lastError; }

protected:
    bool doOpen(const QString &device) override;
    bool doSetQueueSizes(const QueueSizes &sizes) override;
    bool doSetTimeouts(const PortTimeouts &) override { return true; }
    bool doApplyLineSettings(const LineSettings &settings) override;

private:
    // Notes the operating system's code of the failure QSerialPort reports.
    bool fail(int savedErrno);
    bool failWith(int code)
    {
        m_lastError = code;
        return false;
    }
    bool notOpen() { return failWith(EBADF); }
    void portFailed(QSerialPort::SerialPortError error);
    // The line has not hung up and the device is still there.
    bool lineUp() const;
    // The driver took count bytes of the write.
    void taken(qint64 count);
    // Notes the characters QSerialPort has handed to the driver since the last look: on a
    // pseudo-terminal their line time starts now.
    void noteHandedOver();
    // Follows the characters of the last write out of the transmitter.
    void watchTransmitter();

    QSerialPort m_port;
    QTimer m_transmitter;
    int m_lastError = 0;
    bool m_pseudoTerminal = false;
    double m_characterMs = 0.0;
    Clock::time_point m_transmitterFreeAt;
    qint64 m_lastWritten = 0;
    // Written characters QSerialPort had not handed to the driver at the last look.
    qint64 m_queued = 0;
    bool m_transmitting = false;
    bool m_lastCharacterWaited = false;
};

SystemSerialPort::SystemSerialPort()
{
    m_transmitter.setSingleShot(true);
    m_transmitter.setTimerType(Qt::PreciseTimer);
    connect(&m_transmitter, &QTimer::timeout, this, &SystemSerialPort::watchTransmitter);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SystemSerialPort::taken);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SystemSerialPort::portFailed);
}

void SystemSerialPort::portFailed(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !m_port.isOpen())
        return;
    // Opening and setting up report their failures themselves.
    if (error == QSerialPort::OpenError || error == QSerialPort::DeviceNotFoundError ||
        error == QSerialPort::PermissionError || error == QSerialPort::UnsupportedOperationError)
        return;
    const int savedErrno = errno;
    // Input discarded in the turn of the event loop that it came in leaves QSerialPort a notice
    // of it and nothing to read: a failed read on a line that is still up.
    if (error == QSerialPort::ReadError && lineUp()) {
        m_port.clearError();
        return;
    }
    fail(savedErrno);
    m_port.clearError();
    Q_EMIT errorOccurred(m_lastError);
}

bool SystemSerialPort::lineUp() const
{
    pollfd line = {static_cast<int>(m_port.handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) >= 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool SystemSerialPort::fail(int savedErrno)
{
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return failWith(ENOENT);
    case QSerialPort::PermissionError:
        // Without an access error from the system, the lock file of another program holds it.
        return failWith(savedErrno == EACCES || savedErrno == EPERM ? savedErrno : EBUSY);
    case QSerialPort::OpenError:
        return failWith(EBUSY);
    case QSerialPort::NotOpenError:
        return failWith(EBADF);
    case QSerialPort::UnsupportedOperationError:
        return failWith(savedErrno != 0 ? savedErrno : EINVAL);
    case QSerialPort::TimeoutError:
        return failWith(ETIMEDOUT);
    default:
        return failWith(savedErrno != 0 ? savedErrno : EIO);
    }
}

bool SystemSerialPort::doOpen(const QString &device)
{
    // The device itself, whatever name it was given: its lock is then the one every other name of
    // it takes too.
    const QString path = resolvedDevicePath(device);
    m_port.setPortName(path);
    // A killed program's lock would hold the port for half a minute.
    removeStalePortLock(path);
    errno = 0;
    if (!m_port.open(QIODevice::ReadWrite))
        return fail(errno);
    m_pseudoTerminal = isPseudoTerminal(static_cast<int>(m_port.handle()));
    m_transmitterFreeAt = Clock::now();
    return true;
}

bool SystemSerialPort::doSetQueueSizes(const QueueSizes &sizes)
{
    if (!m_port.isOpen())
        return notOpen();
    // The driver's queues are the kernel's; QSerialPort's own read buffer is the one we can size.
    m_port.setReadBufferSize(sizes.receive);
    return true;
}

bool SystemSerialPort::doApplyLineSettings(const LineSettings &settings)
{
    if (!m_port.isOpen())
        return notOpen();
    m_port.clearError();
    errno = 0;
    // Order matters: modem lines can be set only without hardware flow control.
    if (!m_port.setBaudRate(settings.baudRate) ||
        !m_port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) ||
        !m_port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) ||
        !m_port.setFlowControl(toQt(settings.flowControl)))
        return fail(errno);
    // QSerialPort clears input parity checking (INPCK) and works raw: received parity is never
    // checked and every byte passes unchanged, as the module link needs. A pseudo-terminal has no
    // parity generator and no modem lines, and refuses them.
    errno = 0;
    if (!m_port.setParity(toQt(settings.parity)) && !m_pseudoTerminal)
        return fail(errno);
    errno = 0;
    if ((!m_port.setDataTerminalReady(settings.dtr) || !m_port.setRequestToSend(settings.rts)) &&
        !m_pseudoTerminal)
        return fail(errno);
    m_port.clearError();
    m_characterMs = 1000.0 * settings.bitsPerCharacter() / settings.baudRate;
    return true;
}

bool SystemSerialPort::write(QByteArrayView bytes)
{
    if (!m_port.isOpen())
        return notOpen();
    m_port.clearError();
    errno = 0;
    if (m_port.write(bytes.data(), bytes.size()) != bytes.size()) {
        fail(errno);
        m_port.clearError();
        return false;
    }
    m_queued += bytes.size();
    m_lastWritten = bytes.size();
    m_transmitting = true;
    m_lastCharacterWaited = false;
    // QSerialPort writes what the driver takes without waiting; a failure comes as errorOccurred.
    pollfd room = {static_cast<int>(m_port.handle()), POLLOUT, 0};
    if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT))
        m_port.flush();
    noteHandedOver();
    return true;
}

void SystemSerialPort::noteHandedOver()
{
    const qint64 waiting = m_port.bytesToWrite();
    const qint64 handed = m_queued - waiting;
    m_queued = waiting;
    if (handed <= 0 || !m_pseudoTerminal || m_characterMs <= 0.0)
        return;
    // A pseudo-terminal takes everything at once: the line time of the characters is what a
    // real transmitter would need from now on.
    const auto lineTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(m_characterMs * double(handed)));
    m_transmitterFreeAt = std::max(m_transmitterFreeAt, Clock::now()) + lineTime;
}

void SystemSerialPort::taken(qint64 count)
{
    noteHandedOver();
    Q_EMIT bytesWritten(count);
    if (m_port.bytesToWrite() == 0)
        watchTransmitter();
}

void SystemSerialPort::abandonWrite()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
    m_queued = 0;
    m_transmitter.stop();
    m_transmitting = false;
    m_lastError = ETIMEDOUT;
}

void SystemSerialPort::watchTransmitter()
{
    using Ms = std::chrono::duration<double, std::milli>;
    if (!m_transmitting || !m_port.isOpen())
        return;
    if (m_port.bytesToWrite() > 0)
        return;      // bytesWritten comes back here
    qint64 left = 0; // characters still to go out
    double waitMs = 0.0;
    if (m_pseudoTerminal) {
        const Clock::time_point now = Clock::now();
        if (m_characterMs > 0.0 && now < m_transmitterFreeAt) {
            waitMs = Ms(m_transmitterFreeAt - now).count();
            left = qint64(waitMs / m_characterMs) + 1;
        }
    } else {
        int queued = 0;
        const int descriptor = static_cast<int>(m_port.handle());
        if (m_characterMs > 0.0 && ::ioctl(descriptor, TIOCOUTQ, &queued) == 0 && queued > 0) {
            left = queued;
            waitMs = m_characterMs * queued;
        } else if (m_characterMs > 0.0 && !m_lastCharacterWaited) {
            // The queue is empty; the last character may still be in the shift register.
            m_lastCharacterWaited = true;
            left = 1;
            waitMs = m_characterMs;
        }
    }
    if (waitMs <= 0.0) {
        m_transmitting = false;
        Q_EMIT transmitProgress(m_lastWritten);
        Q_EMIT transmitted();
        return;
    }
    Q_EMIT transmitProgress(std::max<qint64>(0, m_lastWritten - left));
    m_transmitter.start(int(std::ceil(std::min(waitMs, double(TransmitSliceMs)))));
}

QByteArray SystemSerialPort::readAvailable(qint64 max)
{
    if (!m_port.isOpen() || max <= 0)
        return QByteArray();
    return m_port.read(max);
}

qint64 SystemSerialPort::pendingInput() const
{
    int queued = 0;
    if (!m_port.isOpen() || ::ioctl(static_cast<int>(m_port.handle()), FIONREAD, &queued) != 0)
        return 0;
    return queued;
}

bool SystemSerialPort::discardInput()
{
    if (!m_port.isOpen())
        return notOpen();
    m_port.clearError();
    errno = 0;
    // What QSerialPort has buffered, then the driver's queue.
    m_port.readAll();
    if (!m_port.clear(QSerialPort::Input))
        return fail(errno);
    return true;
}

bool SystemSerialPort::close()
{
    if (!m_port.isOpen())
        return notOpen();
    m_transmitter.stop();
    m_transmitting = false;
    m_queued = 0;
    m_port.clearError();
    errno = 0;
    m_port.close();
    if (m_port.error() != QSerialPort::NoError)
        return fail(errno);
    return true;
}

} // namespace

std::unique_ptr<SerialPort> createSystemSerialPort()
{
    return std::make_unique<SystemSerialPort>();
}

} // namespace Vorlix
