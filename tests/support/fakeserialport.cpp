#include "fakeserialport.h"

#include <cstring>

namespace Vorlix::Testing {

bool FakeSerialPort::succeeds(FakeLine::Op op)
{
    const auto failure = m_line.failures.constFind(op);
    if (failure == m_line.failures.cend())
        return true;
    m_lastError = failure.value();
    return false;
}

bool FakeSerialPort::doOpen(const QString &device)
{
    m_line.device = device;
    if (!succeeds(FakeLine::Op::Open))
        return false;
    ++m_line.opens;
    m_line.open = true;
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

qint64 FakeSerialPort::write(const char *data, qint64 count)
{
    if (!succeeds(FakeLine::Op::Write))
        return -1;
    const qint64 written = std::max<qint64>(0, count - m_line.shortWriteBy);
    m_line.writes.append(QByteArray(data, written));
    return written;
}

qint64 FakeSerialPort::read(char *data, qint64 count)
{
    ++m_line.reads;
    if (!m_line.arrivals.isEmpty()) {
        const std::optional<QByteArray> arrival = m_line.arrivals.takeFirst();
        if (!arrival) {
            m_lastError = 5;
            return -1;
        }
        m_line.receiveQueue += *arrival;
    }
    if (!succeeds(FakeLine::Op::Read))
        return -1;
    const qint64 got = std::min<qint64>(count, m_line.receiveQueue.size());
    std::memcpy(data, m_line.receiveQueue.constData(), static_cast<size_t>(got));
    m_line.receiveQueue.remove(0, got);
    return got;
}

bool FakeSerialPort::discardInput()
{
    ++m_line.discards;
    m_line.receiveQueue.clear();
    return succeeds(FakeLine::Op::Discard);
}

bool FakeSerialPort::close()
{
    ++m_line.closes;
    m_line.open = false;
    return succeeds(FakeLine::Op::Close);
}

namespace {

class CountingPort final : public SerialPort
{
public:
    explicit CountingPort(PortCounts &counts)
        : m_inner(CreateSystemSerialPort())
        , m_counts(counts)
    {}

    qint64 write(const char *data, qint64 count) override
    {
        const qint64 written = m_inner->write(data, count);
        m_counts.bytesWritten += std::max<qint64>(0, written);
        return written;
    }
    bool waitForTransmitted() override { return m_inner->waitForTransmitted(); }
    qint64 read(char *data, qint64 count) override { return m_inner->read(data, count); }
    bool discardInput() override { return m_inner->discardInput(); }
    bool close() override
    {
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

CountingPortFixture::CountingPortFixture()
    : m_previous(SetSerialPortFactory([this] { return std::make_unique<CountingPort>(counts); }))
{}

CountingPortFixture::~CountingPortFixture()
{
    SetSerialPortFactory(std::move(m_previous));
}

FakePortFixture::FakePortFixture()
    : m_previous(SetSerialPortFactory([this] { return std::make_unique<FakeSerialPort>(line); }))
{}

FakePortFixture::~FakePortFixture()
{
    SetSerialPortFactory(std::move(m_previous));
}

} // namespace Vorlix::Testing
