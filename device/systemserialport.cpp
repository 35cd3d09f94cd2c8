// The operating system's serial ports through QSerialPort, used in blocking mode: a read is a
// loop of waitForReadyRead that keeps the time-out rules of the port, a write a loop of
// waitForBytesWritten under the write time-out.
//
// Pseudo-terminals stand for a serial line too (the module simulator, a network bridge): they
// open, although the kernel refuses even parity and the modem lines there, and since their
// tcdrain returns at once, the character time of the written bytes is waited out here, so that
// the time budget of a reply starts when the last byte would have left a real transmitter.

#include "device/portlock.h"
#include "device/serialport.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <cerrno>
#include <chrono>
#include <thread>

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
    ~SystemSerialPort() override
    {
        if (m_port.isOpen())
            m_port.close();
    }

    qint64 write(const char *data, qint64 count) override;
    bool waitForTransmitted() override;
    qint64 read(char *data, qint64 count) override;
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
    // Polls in slices while the last write's characters leave the transmitter.
    void pollWhileTransmitting(int descriptor);

    QSerialPort m_port;
    int m_lastError = 0;
    bool m_pseudoTerminal = false;
    double m_characterMs = 0.0;
    Clock::time_point m_transmitterFreeAt;
    qint64 m_lastWritten = 0;
};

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

qint64 SystemSerialPort::write(const char *data, qint64 count)
{
    if (!m_port.isOpen()) {
        notOpen();
        return -1;
    }
    const PortTimeouts &limits = timeouts();
    const qint64 budget = qint64(limits.writeTotalMultiplier) * count + limits.writeTotalConstant;
    QElapsedTimer clock;
    clock.start();
    m_port.clearError();
    errno = 0;
    if (m_port.write(data, count) != count) {
        fail(errno);
        return -1;
    }
    while (m_port.bytesToWrite() > 0) {
        const qint64 left = budget > 0 ? budget - clock.elapsed() : 30000;
        if (left <= 0)
            break;
        m_port.clearError();
        errno = 0;
        if (!m_port.waitForBytesWritten(static_cast<int>(left)) &&
            m_port.error() != QSerialPort::TimeoutError && m_port.error() != QSerialPort::NoError) {
            fail(errno);
            m_port.clear(QSerialPort::Output);
            return -1;
        }
    }
    const qint64 written = count - m_port.bytesToWrite();
    if (written < count) {
        // The time-out gave up on the rest: it must not leave later.
        m_port.clear(QSerialPort::Output);
        failWith(ETIMEDOUT);
    }
    if (m_pseudoTerminal && m_characterMs > 0.0) {
        const auto lineTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(m_characterMs * double(written)));
        m_transmitterFreeAt = std::max(m_transmitterFreeAt, Clock::now()) + lineTime;
    }
    m_lastWritten = written;
    m_port.clearError();
    return written;
}

bool SystemSerialPort::waitForTransmitted()
{
    if (!m_port.isOpen())
        return notOpen();
    const int descriptor = static_cast<int>(m_port.handle());
    if (polled())
        pollWhileTransmitting(descriptor);
    // Ctrl+C in the command-line tool interrupts the wait, not the transmission.
    while (::tcdrain(descriptor) != 0) {
        if (errno != EINTR)
            return failWith(errno);
    }
    if (m_pseudoTerminal)
        std::this_thread::sleep_until(m_transmitterFreeAt);
    return true;
}

void SystemSerialPort::pollWhileTransmitting(int descriptor)
{
    using Ms = std::chrono::duration<double, std::milli>;
    const auto slice = std::chrono::milliseconds(PollSliceMs);
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point wakeAt;
        qint64 left = 0; // characters still to go out
        if (m_pseudoTerminal) {
            // A pseudo-terminal takes everything at once: the line time tells.
            if (m_characterMs <= 0.0 || now >= m_transmitterFreeAt)
                return;
            left = qint64(Ms(m_transmitterFreeAt - now).count() / m_characterMs) + 1;
            wakeAt = std::min(now + slice, m_transmitterFreeAt);
        } else {
            // Wake before the last character leaves: tcdrain below waits out the rest exactly.
            int queued = 0;
            if (m_characterMs <= 0.0 || ::ioctl(descriptor, TIOCOUTQ, &queued) != 0 || queued <= 1)
                return;
            left = queued;
            wakeAt =
                now + std::min<Clock::duration>(slice, std::chrono::duration_cast<Clock::duration>(
                                                           Ms(m_characterMs * (queued - 1))));
        }
        poll(std::max<qint64>(0, m_lastWritten - left));
        std::this_thread::sleep_until(wakeAt);
    }
}

qint64 SystemSerialPort::read(char *data, qint64 count)
{
    if (!m_port.isOpen()) {
        notOpen();
        return -1;
    }
    const PortTimeouts &limits = timeouts();
    const qint64 total = qint64(limits.readTotalMultiplier) * count + limits.readTotalConstant;
    QElapsedTimer clock;
    clock.start();
    qint64 got = 0;
    qint64 lastByteAt = 0;
    while (got < count) {
        m_port.clearError();
        errno = 0;
        const qint64 taken = m_port.read(data + got, count - got);
        if (taken < 0) {
            fail(errno);
            return -1;
        }
        if (taken > 0) {
            got += taken;
            lastByteAt = clock.elapsed();
            continue;
        }
        const qint64 now = clock.elapsed();
        qint64 wait = total > 0 ? total - now : 30000;
        if (got > 0 && limits.readInterval > 0)
            wait = std::min(wait, lastByteAt + limits.readInterval + 1 - now);
        if (wait <= 0)
            break;
        if (polled()) {
            if (!poll(got))
                break;
            wait = std::min<qint64>(wait, PollSliceMs);
        }
        errno = 0;
        if (!m_port.waitForReadyRead(static_cast<int>(wait)) &&
            m_port.error() != QSerialPort::TimeoutError && m_port.error() != QSerialPort::NoError) {
            // The line is gone (the other end hung up, the adapter was pulled).
            fail(errno);
            return -1;
        }
    }
    m_port.clearError();
    return got;
}

bool SystemSerialPort::discardInput()
{
    if (!m_port.isOpen())
        return notOpen();
    m_port.clearError();
    errno = 0;
    if (!m_port.clear(QSerialPort::Input))
        return fail(errno);
    return true;
}

bool SystemSerialPort::close()
{
    if (!m_port.isOpen())
        return notOpen();
    m_port.clearError();
    errno = 0;
    m_port.close();
    if (m_port.error() != QSerialPort::NoError)
        return fail(errno);
    return true;
}

} // namespace

std::unique_ptr<SerialPort> CreateSystemSerialPort()
{
    return std::make_unique<SystemSerialPort>();
}

} // namespace Vorlix
