/*
 * Implements a serial port without hardware, a wrapper that counts traffic on the system's ports,
 * and the process-wide factory, transfer monitor and settings the tests' commands run with. Every
 * FakeSerialPort works on one FakeLine owned by a FakePortFixture: writes and requested settings
 * are recorded there, failures are looked up there, and input passes from its arrivals or driver
 * queue into its receive queue. Completions and arrivals are posted to the event loop, so they
 * reach the link only after the call that caused them has returned. Each fixture swaps its factory
 * into TestPortFactory() on construction and puts the previous one back on destruction, so
 * fixtures nest.
 */
#include "fakeserialport.h"

#include "model/programsettings.h"
#include "model/userinterface.h"
#include "scripteduserinterface.h"

#include <cstring>
#include <utility>

namespace Vorlix::Testing {

bool FakeSerialPort::succeeds(FakeLine::Op op)
{
    // The failure stays in the hash, so the operation fails on every call, not only once.
    const auto failure = m_line.failures.constFind(op);
    if (failure == m_line.failures.cend())
        return true;
    m_lastError = failure.value();
    return false;
}

bool FakeSerialPort::doOpen(const QString &device)
{
    // The device is recorded even when the open fails; opens is counted only on success.
    m_line.device = device;
    if (!succeeds(FakeLine::Op::Open))
        return false;
    ++m_line.opens;
    m_line.open = true;
    // Lets a test that plays the module reach the open port to deliver bytes or finish a transmit.
    m_line.port = this;
    return true;
}

bool FakeSerialPort::doSetQueueSizes(const QueueSizes &sizes)
{
    m_line.queueSizes = sizes;
    return succeeds(FakeLine::Op::QueueSizes);
}

bool FakeSerialPort::doSetTimeouts(const PortTimeouts &timeouts)
{
    m_line.timeouts = timeouts;
    return succeeds(FakeLine::Op::Timeouts);
}

bool FakeSerialPort::doApplyLineSettings(const LineSettings &settings)
{
    m_line.lineSettings = settings;
    return succeeds(FakeLine::Op::LineSettings);
}

FakeSerialPort::~FakeSerialPort()
{
    // Only clears the line's port when it is still this one, so a port opened later keeps its
    // place; close does the same.
    if (m_line.port == this)
        m_line.port = nullptr;
}

bool FakeSerialPort::write(QByteArrayView bytes)
{
    if (!succeeds(FakeLine::Op::Write))
        return false;
    // Example: a 10-byte write with shortWriteBy 3 records 7 bytes and leaves 3 unsent; a
    // shortWriteBy larger than the write records an empty write.
    const qint64 taken = std::max<qint64>(0, bytes.size() - m_line.shortWriteBy);
    m_line.writes.append(QByteArray(bytes.data(), taken));
    m_unsent = bytes.size() - taken;
    m_transmitting = true;
    // Posted so that bytesWritten and transmitted arrive after write has returned, as from the
    // system's port.
    QMetaObject::invokeMethod(
        this,
        [this, taken] {
            Q_EMIT bytesWritten(taken);
            // Unsent bytes or holdTransmit keep the transmit open until the test calls
            // finishTransmit itself.
            if (m_unsent == 0 && !m_line.holdTransmit)
                finishTransmit();
        },
        Qt::QueuedConnection);
    return true;
}

void FakeSerialPort::finishTransmit()
{
    m_transmitting = false;
    // A scripted Transmit failure replaces transmitted with errorOccurred.
    if (!succeeds(FakeLine::Op::Transmit)) {
        Q_EMIT errorOccurred(m_lastError);
        return;
    }
    Q_EMIT transmitted();
}

void FakeSerialPort::onReadStarted(int)
{
    // Every read start is counted; with no arrival nothing is emitted, so the link's read times
    // out with what the queue holds.
    ++m_line.reads;
    if (m_line.arrivals.isEmpty())
        return;
    // The arrival is taken from the script now, so a failing Read still uses it up; a nullopt
    // arrival fails the read with code 5.
    const std::optional<QByteArray> arrival = m_line.arrivals.takeFirst();
    QMetaObject::invokeMethod(
        this,
        [this, arrival] {
            if (!arrival) {
                m_lastError = 5;
                Q_EMIT errorOccurred(5);
                return;
            }
            if (!succeeds(FakeLine::Op::Read)) {
                Q_EMIT errorOccurred(m_lastError);
                return;
            }
            deliver(*arrival);
        },
        Qt::QueuedConnection);
}

void FakeSerialPort::deliver(const QByteArray &bytes)
{
    m_line.receiveQueue += bytes;
    Q_EMIT readyRead();
}

void FakeSerialPort::noticeInput()
{
    // Hands over everything the driver holds and empties it.
    deliver(std::exchange(m_line.driverQueue, {}));
}

QByteArray FakeSerialPort::readAvailable(qint64 max)
{
    // Taking more than the queue holds is fine: only the bytes actually returned are removed.
    const QByteArray got = m_line.receiveQueue.left(max);
    m_line.receiveQueue.remove(0, got.size());
    return got;
}

bool FakeSerialPort::discardInput()
{
    // The count and clearing both queues happen before the failure check, so a failing discard
    // still empties them.
    ++m_line.discards;
    m_line.receiveQueue.clear();
    m_line.driverQueue.clear();
    return succeeds(FakeLine::Op::Discard);
}

bool FakeSerialPort::close()
{
    ++m_line.closes;
    m_line.open = false;
    if (m_line.port == this)
        m_line.port = nullptr;
    return succeeds(FakeLine::Op::Close);
}

namespace {

// Wraps a system port and forwards its signals, counting only opens, closes and written bytes for
// PortCounts.
class CountingPort final : public SerialPort
{
public:
    explicit CountingPort(PortCounts &counts)
        : m_inner(createSystemSerialPort())
        , m_counts(counts)
    {
        connect(m_inner.get(), &SerialPort::readyRead, this, &SerialPort::readyRead);
        connect(m_inner.get(), &SerialPort::bytesWritten, this, &SerialPort::bytesWritten);
        connect(m_inner.get(), &SerialPort::transmitProgress, this, &SerialPort::transmitProgress);
        connect(m_inner.get(), &SerialPort::transmitted, this, &SerialPort::transmitted);
        connect(m_inner.get(), &SerialPort::errorOccurred, this, &SerialPort::errorOccurred);
    }

    bool write(QByteArrayView bytes) override
    {
        const bool taken = m_inner->write(bytes);
        // Counts the full size of each write the inner port accepted.
        m_counts.bytesWritten += taken ? bytes.size() : 0;
        return taken;
    }
    qint64 bytesToWrite() const override { return m_inner->bytesToWrite(); }
    void abandonWrite() override { m_inner->abandonWrite(); }
    QByteArray readAvailable(qint64 max) override { return m_inner->readAvailable(max); }
    qint64 pendingInput() const override { return m_inner->pendingInput(); }
    bool discardInput() override { return m_inner->discardInput(); }
    bool close() override
    {
        // Every close call is counted, whether or not the inner close succeeds.
        ++m_counts.closes;
        return m_inner->close();
    }
    int lastError() const override { return m_inner->lastError(); }

protected:
    bool doOpen(const QString &device) override
    {
        const bool opened = m_inner->open(device);
        m_counts.opens += opened ? 1 : 0;
        return opened;
    }
    bool doSetQueueSizes(const QueueSizes &sizes) override { return m_inner->setQueueSizes(sizes); }
    bool doSetTimeouts(const PortTimeouts &timeouts) override
    {
        return m_inner->setTimeouts(timeouts);
    }
    bool doApplyLineSettings(const LineSettings &settings) override
    {
        return m_inner->applyLineSettings(settings);
    }

private:
    std::unique_ptr<SerialPort> m_inner;
    PortCounts &m_counts;
};

} // namespace

SerialPortFactory &TestPortFactory()
{
    // A function-local static lives for the whole test run, so what one test installs stays until
    // a fixture restores it.
    static SerialPortFactory factory;
    return factory;
}

TransferMonitor &TestTransfers()
{
    static TransferMonitor monitor;
    return monitor;
}

ProgramSettings &TestSettings()
{
    static ProgramSettings settings;
    return settings;
}

ModuleContext TestContext()
{
    const ProgramSettings &settings = TestSettings();
    ModuleContext context;
    context.portName = Vorlix::portName(settings.port);
    context.portDevices = settings.portDevices;
    context.ports = TestPortFactory();
    // Without a current UiFixture, ui, log and busy keep the values a default ModuleContext has.
    if (UiFixture *fixture = UiFixture::current()) {
        context.ui = &fixture->boxes();
        context.log = &fixture->log;
        context.busy = &fixture->busy;
    }
    context.transfers = &TestTransfers();
    // The settings hold a number; any value other than 0 turns compare-after-write on.
    context.compareAfterWrite = settings.compareAfterWrite != 0;
    return context;
}

// The factory refers to this fixture's counts, so every port it makes while installed reports
// there.
CountingPortFixture::CountingPortFixture()
    : m_previous(std::exchange(TestPortFactory(),
                               [this] { return std::make_unique<CountingPort>(counts); }))
{}

CountingPortFixture::~CountingPortFixture()
{
    // Putting back the saved factory lets an outer fixture, or the system's ports, take over
    // again.
    TestPortFactory() = std::move(m_previous);
}

// Every port made while installed shares this fixture's line, so the test sees all of them through
// one record.
FakePortFixture::FakePortFixture()
    : m_previous(std::exchange(TestPortFactory(),
                               [this] { return std::make_unique<FakeSerialPort>(line); }))
{}

FakePortFixture::~FakePortFixture()
{
    TestPortFactory() = std::move(m_previous);
}

} // namespace Vorlix::Testing
