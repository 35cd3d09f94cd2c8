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

FakePortFixture::FakePortFixture()
    : m_previous(SetSerialPortFactory([this] { return std::make_unique<FakeSerialPort>(line); }))
{}

FakePortFixture::~FakePortFixture()
{
    SetSerialPortFactory(std::move(m_previous));
}

} // namespace Vorlix::Testing
