#pragma once

// The serial port as the serial link (Comm) needs it: open a device exclusively, set queue sizes,
// time-outs and line settings, write, wait for the transmitter, read under the time-out rules,
// discard input, close, and give the last operating-system error code.
//
// Every request is recorded by this base class before the backend sees it, so that a test can
// check what Comm asked for even where the device (a pseudo-terminal) cannot honour it. The
// backend in use is made by a replaceable factory: tests install fakes or wrappers there.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Vorlix {

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialFlowControl { None, Hardware, Software };

struct LineSettings
{
    qint32 baudRate = 0;
    int dataBits = 8;
    SerialParity parity = SerialParity::None;
    int stopBits = 1;
    // Received parity is checked (errors flagged or bytes replaced); the module link never does.
    bool checkParity = false;
    SerialFlowControl flowControl = SerialFlowControl::None;
    // Modem lines held active while the port is open.
    bool dtr = false;
    bool rts = false;
    // Bytes pass unchanged, none interpreted, replaced or dropped.
    bool binary = true;
    // Transfers end after a line error.
    bool abortOnError = false;

    // Bit times per character on the wire: start, data, parity, stop.
    int bitsPerCharacter() const
    {
        return 1 + dataBits + (parity == SerialParity::None ? 0 : 1) + stopBits;
    }

    friend bool operator==(const LineSettings &, const LineSettings &) = default;
};

// Time-outs of the port, in milliseconds. A read returns when all bytes are in, when more than
// readInterval passes between two bytes (counted only after the first byte), or after
// readTotalMultiplier x bytes requested + readTotalConstant; a write gives up after
// writeTotalMultiplier x bytes + writeTotalConstant. Zero switches a rule off.
struct PortTimeouts
{
    int readInterval = 0;
    int readTotalMultiplier = 0;
    int readTotalConstant = 0;
    int writeTotalMultiplier = 0;
    int writeTotalConstant = 0;

    friend bool operator==(const PortTimeouts &, const PortTimeouts &) = default;
};

struct QueueSizes
{
    int receive = 0;
    int transmit = 0;

    friend bool operator==(const QueueSizes &, const QueueSizes &) = default;
};

// Line settings from a mode text "speed,parity,data,stop" such as "1200,e,8,1" (parity n, o, e,
// m or s); nullopt when the text is not one. Control settings keep their defaults.
std::optional<LineSettings> ParseModeText(const QString &mode);

class SerialPort
{
public:
    virtual ~SerialPort() = default;

    // Opens an existing device for reading and writing, exclusively, with blocking transfers.
    bool open(const QString &device);
    bool setQueueSizes(const QueueSizes &sizes);
    bool setTimeouts(const PortTimeouts &timeouts);
    bool applyLineSettings(const LineSettings &settings);

    // Writes count bytes, blocking until done or until the write time-out; returns the bytes
    // written (fewer after a time-out), -1 when the write failed.
    virtual qint64 write(const char *data, qint64 count) = 0;
    // Blocks until every written byte has left the transmitter.
    virtual bool waitForTransmitted() = 0;
    // Reads up to count bytes under the read time-outs; returns the bytes read (0 after a time-out
    // with nothing received), -1 when the read failed.
    virtual qint64 read(char *data, qint64 count) = 0;
    // Discards everything waiting in the receive queue; pending output stays.
    virtual bool discardInput() = 0;
    virtual bool close() = 0;
    // The operating system's code of the last failed operation.
    virtual int lastError() const = 0;

    // Asked by a backend between short slices of a blocking read or transmitter wait, with the
    // bytes of that operation done so far (received, or estimated to have left the transmitter).
    // False ends a read at once with what it has, as its time-out would; a transmitter wait goes
    // on regardless (the bytes are on their way). Without a poll the waits are not sliced.
    using Poll = std::function<bool(qint64 done)>;
    void setPoll(Poll poll) { m_poll = std::move(poll); }

    // What was requested, whether or not the device accepted it.
    const QString &requestedDevice() const { return m_device; }
    const std::optional<QueueSizes> &requestedQueueSizes() const { return m_queueSizes; }
    const PortTimeouts &timeouts() const { return m_timeouts; }
    const std::optional<LineSettings> &requestedLineSettings() const { return m_lineSettings; }

protected:
    virtual bool doOpen(const QString &device) = 0;
    virtual bool doSetQueueSizes(const QueueSizes &sizes) = 0;
    virtual bool doSetTimeouts(const PortTimeouts &timeouts) = 0;
    virtual bool doApplyLineSettings(const LineSettings &settings) = 0;

    bool polled() const { return bool(m_poll); }
    // True when the operation goes on (also without a poll).
    bool poll(qint64 done) const { return !m_poll || m_poll(done); }
    // The longest single wait between two polls.
    static constexpr int PollSliceMs = 20;

private:
    Poll m_poll;
    QString m_device;
    std::optional<QueueSizes> m_queueSizes;
    PortTimeouts m_timeouts;
    std::optional<LineSettings> m_lineSettings;
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

// A new, closed port of the backend in use.
std::unique_ptr<SerialPort> CreateSerialPort();
// The operating system's serial ports (QSerialPort).
std::unique_ptr<SerialPort> CreateSystemSerialPort();
// Replaces the backend (an empty factory restores the system's); returns the previous factory.
SerialPortFactory SetSerialPortFactory(SerialPortFactory factory);

} // namespace Vorlix
