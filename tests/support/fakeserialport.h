#pragma once

// A serial port without hardware for the tests of the serial link and what builds on it: it
// records what was requested and written, hands out scripted input, and fails where told to.
//
//     FakePortFixture fake;            // every port TestContext() opens is now a fake on
//     fake.line fake.line.arrivals = {QByteArray("/i")}; fake.line.fail(FakeLine::Op::Close, 5);
//
// The fake is driven by events as the system's port is: a write is taken and transmitted from
// the event loop, a scripted arrival comes when the link starts a read. A test that plays the
// module itself holds the transmitter (holdTransmit) and hands bytes in with deliver(); with
// deliverUnnoticed() they wait in the driver until noticeInput(), as on a busy computer whose
// program gets round to its port late.

#include "device/link/modulecontext.h"
#include "device/link/serialport.h"
#include "device/link/transfermonitor.h"
#include "model/programsettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <QCoro/QCoroTask>

#include <optional>

namespace Vorlix::Testing {

// The state shared by the fake ports a fixture makes: one line, one port at a time.
class FakeSerialPort;

struct FakeLine
{
    enum class Op {
        Open,
        QueueSizes,
        Timeouts,
        LineSettings,
        Write,
        Transmit,
        Read,
        Discard,
        Close
    };

    // Makes the operation fail with this operating-system code.
    void fail(Op op, int errorCode) { failures.insert(op, errorCode); }

    // Input: each read first takes the next arrival into the receive queue (nullopt: the read
    // fails), then returns up to the requested bytes from the queue. Without arrivals a read
    // times out with what the queue holds.
    QList<std::optional<QByteArray>> arrivals;
    QByteArray receiveQueue;
    // Received by the driver, not yet handed to the port (no readyRead yet).
    QByteArray driverQueue;
    // The driver keeps this many bytes of a write (a write time-out).
    qint64 shortWriteBy = 0;
    // Written bytes stay in the transmitter until the test calls finishTransmit().
    bool holdTransmit = false;
    // The port open now (null when none).
    FakeSerialPort *port = nullptr;
    QHash<Op, int> failures;

    // Records.
    int opens = 0;
    int closes = 0;
    int reads = 0;
    int discards = 0;
    bool open = false;
    QString device;
    QList<QByteArray> writes;
    std::optional<QueueSizes> queueSizes;
    PortTimeouts timeouts;
    std::optional<LineSettings> lineSettings;
};

class FakeSerialPort final : public SerialPort
{
    Q_OBJECT

public:
    explicit FakeSerialPort(FakeLine &line)
        : m_line(line)
    {}
    ~FakeSerialPort() override;

    bool write(QByteArrayView bytes) override;
    qint64 bytesToWrite() const override { return m_unsent; }
    void abandonWrite() override { m_unsent = 0; }
    QByteArray readAvailable(qint64 max) override;
    qint64 pendingInput() const override { return m_line.driverQueue.size(); }
    bool discardInput() override;
    bool close() override;
    int lastError() const override { return m_lastError; }

    // The module's bytes arrive now.
    void deliver(const QByteArray &bytes);
    // The module's bytes arrive in the driver now; the port hands them over at noticeInput().
    void deliverUnnoticed(const QByteArray &bytes) { m_line.driverQueue += bytes; }
    void noticeInput();
    // The written bytes have left the transmitter (with holdTransmit).
    void finishTransmit();
    bool transmitting() const { return m_transmitting; }

protected:
    bool doOpen(const QString &device) override;
    bool doSetQueueSizes(const QueueSizes &sizes) override;
    bool doSetTimeouts(const PortTimeouts &timeouts) override;
    bool doApplyLineSettings(const LineSettings &settings) override;
    void onReadStarted(int count) override;

private:
    bool succeeds(FakeLine::Op op);

    FakeLine &m_line;
    int m_lastError = 0;
    qint64 m_unsent = 0;
    bool m_transmitting = false;
};

// What passed through the system's ports while a CountingPortFixture was installed.
struct PortCounts
{
    int opens = 0;
    int closes = 0;
    qint64 bytesWritten = 0;
    // Ports opened and not closed yet.
    int openNow() const { return opens - closes; }
};

// Installs a factory of the system's ports that counts opens, closes and bytes written, for
// checking that every path closes what it opened and that nothing was sent.
class CountingPortFixture
{
public:
    CountingPortFixture();
    ~CountingPortFixture();
    CountingPortFixture(const CountingPortFixture &) = delete;
    CountingPortFixture &operator=(const CountingPortFixture &) = delete;

    PortCounts counts;

private:
    SerialPortFactory m_previous;
};

// The factory TestContext() gives its commands: the fixtures above install theirs; empty: the
// system's ports.
SerialPortFactory &TestPortFactory();
// The monitor of the tests' module transfers.
TransferMonitor &TestTransfers();
// The program settings the tests' commands run with (ModSim::useAsPort points them at a
// simulator).
ProgramSettings &TestSettings();
// A context on what the tests have installed: TestSettings()' port and devices, the scripted user
// interface, log and busy pointer of the current UiFixture (stand-ins without one), the port
// factory of a fixture, TestTransfers(), and the settings' compare-after-write.
ModuleContext TestContext();

// Runs a coroutine to its end (in an event loop of its own) and returns its result, also a
// result without a default value (QCoro::waitFor needs one).
template <typename T>
T RunToEnd(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<void> { result.emplace(co_await std::move(task)); }());
    return std::move(*result);
}

// Installs a factory of fake ports on `line` for its lifetime.
class FakePortFixture
{
public:
    FakePortFixture();
    ~FakePortFixture();
    FakePortFixture(const FakePortFixture &) = delete;
    FakePortFixture &operator=(const FakePortFixture &) = delete;

    FakeLine line;

private:
    SerialPortFactory m_previous;
};

} // namespace Vorlix::Testing
