#pragma once

// A serial port without hardware for the tests of the serial link and what builds on it: it
// records what was requested and written, hands out scripted input, and fails where told to.
//
//     FakePortFixture fake;            // every port ModuleLink::open opens is now a fake on
//     fake.line fake.line.arrivals = {QByteArray("/i")}; fake.line.fail(FakeLine::Op::Close, 5);

#include "device/serialport.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

namespace Vorlix::Testing {

// The state shared by the fake ports a fixture makes: one line, one port at a time.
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
    // A write reports this many bytes fewer than asked (a write time-out).
    qint64 shortWriteBy = 0;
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
public:
    explicit FakeSerialPort(FakeLine &line)
        : m_line(line)
    {}

    qint64 write(const char *data, qint64 count) override;
    bool waitForTransmitted() override { return succeeds(FakeLine::Op::Transmit); }
    qint64 read(char *data, qint64 count) override;
    bool discardInput() override;
    bool close() override;
    int lastError() const override { return m_lastError; }

protected:
    bool doOpen(const QString &device) override;
    bool doSetQueueSizes(const QueueSizes &sizes) override;
    bool doSetTimeouts(const PortTimeouts &timeouts) override;
    bool doApplyLineSettings(const LineSettings &settings) override;

private:
    bool succeeds(FakeLine::Op op);

    FakeLine &m_line;
    int m_lastError = 0;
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
