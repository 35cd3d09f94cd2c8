#pragma once

// The serial port as the serial link (Comm) needs it: open a device exclusively, set queue sizes,
// time-outs and line settings, hand bytes to the driver, take the bytes received, discard input,
// close, and give the last operating-system error code. Nothing here waits: the port tells what
// happens through its signals, and the link (link.h) keeps the time-outs with timers.
//
// Every request is recorded by this base class before the backend sees it, so that a test can
// check what Comm asked for even where the device (a pseudo-terminal) cannot honour it. Which
// backend a command uses comes with its context (modulecontext.h): tests give fakes there.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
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
std::optional<LineSettings> parseModeText(const QString &mode);

class SerialPort : public QObject
{
    Q_OBJECT

public:
    ~SerialPort() override = default;

    // Opens an existing device for reading and writing, exclusively, without blocking.
    bool open(const QString &device);
    bool setQueueSizes(const QueueSizes &sizes);
    // Recorded for the link, which keeps the time-outs itself.
    bool setTimeouts(const PortTimeouts &timeouts);
    bool applyLineSettings(const LineSettings &settings);

    // Hands the bytes to the driver and returns at once; false when the driver refused them.
    // bytesWritten reports them taken by the driver, transmitted that the last of them has left
    // the line.
    virtual bool write(QByteArrayView bytes) = 0;
    // Bytes handed over by write and not yet taken by the driver.
    virtual qint64 bytesToWrite() const = 0;
    // Gives up a write that timed out: output the driver has not taken yet is dropped, and
    // lastError() tells the code of the time-out.
    virtual void abandonWrite() = 0;
    // Up to max of the bytes received so far; never waits.
    virtual QByteArray readAvailable(qint64 max) = 0;
    // Bytes the driver holds that readAvailable does not hand out yet: the next readyRead brings
    // them. On a busy computer a time-out can come first; such bytes arrived in time.
    virtual qint64 pendingInput() const = 0;
    // Discards everything waiting in the receive queue; pending output stays.
    virtual bool discardInput() = 0;
    virtual bool close() = 0;
    // The operating system's code of the last failed operation.
    virtual int lastError() const = 0;

    // The link starts waiting for count bytes of a reply.
    void readStarted(int count)
    {
        ++m_readsStarted;
        onReadStarted(count);
    }
    int readsStarted() const { return m_readsStarted; }

    // What was requested, whether or not the device accepted it.
    const QString &requestedDevice() const { return m_device; }
    const std::optional<QueueSizes> &requestedQueueSizes() const { return m_queueSizes; }
    const PortTimeouts &timeouts() const { return m_timeouts; }
    const std::optional<LineSettings> &requestedLineSettings() const { return m_lineSettings; }

Q_SIGNALS:
    void readyRead();
    void bytesWritten(qint64 count);
    // Characters of the last write that have left the transmitter so far (an estimate).
    void transmitProgress(qint64 done);
    // Every byte written has left the transmitter.
    void transmitted();
    // The line failed (the other end hung up, the adapter was pulled): the operating system's
    // code.
    void errorOccurred(int osError);

protected:
    virtual bool doOpen(const QString &device) = 0;
    virtual bool doSetQueueSizes(const QueueSizes &sizes) = 0;
    virtual bool doSetTimeouts(const PortTimeouts &timeouts) = 0;
    virtual bool doApplyLineSettings(const LineSettings &settings) = 0;
    virtual void onReadStarted(int) {}

private:
    QString m_device;
    std::optional<QueueSizes> m_queueSizes;
    PortTimeouts m_timeouts;
    std::optional<LineSettings> m_lineSettings;
    int m_readsStarted = 0;
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

// The operating system's serial ports (QSerialPort).
std::unique_ptr<SerialPort> createSystemSerialPort();

} // namespace Vorlix
