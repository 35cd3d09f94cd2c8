#pragma once

// Comm: the serial link to the module, the only code that touches the serial port. It opens a
// port with the module's line settings and time-outs, sends a command frame or an image from the
// shared send buffer, reads replies into the shared receive buffer, discards unasked input and
// closes the port. Each operation shows its own port message (E037 to E046, followed by the
// operating system's error code) and hands its caller a failure result.
//
// Only one exchange with the module may run at a time: the two buffers are shared by all of them
// and keep their contents from one exchange to the next (a read leaves the positions it does not
// fill as they were; callers judge a reply by the count the read returned).

#include "device/serialport.h"
#include "model/failure.h"

#include <QByteArray>

#include <array>

namespace Vorlix {

// A byte buffer with 1-based positions; a position outside 1..Size raises
// ErrNo::SubscriptOutOfRange.
template <int Size>
class CommBuffer
{
public:
    static constexpr int size = Size;

    quint8 &operator[](int position)
    {
        check(position);
        return m_bytes[position - 1];
    }
    quint8 operator[](int position) const
    {
        check(position);
        return m_bytes[position - 1];
    }

    void clear() { m_bytes.fill(0); }

    // Positions from .. from + count - 1.
    QByteArray bytes(int from = 1, int count = Size) const
    {
        check(from);
        if (count < 0 || from + count - 1 > Size)
            Raise(ErrNo::SubscriptOutOfRange);
        return QByteArray(reinterpret_cast<const char *>(m_bytes.data()) + from - 1, count);
    }
    // Writes data to positions from on.
    void setBytes(int from, const QByteArray &data)
    {
        check(from);
        if (from + data.size() - 1 > Size)
            Raise(ErrNo::SubscriptOutOfRange);
        for (int i = 0; i < data.size(); ++i)
            m_bytes[from - 1 + i] = static_cast<quint8>(data.at(i));
    }

private:
    static void check(int position)
    {
        if (position < 1 || position > Size)
            Raise(ErrNo::SubscriptOutOfRange);
    }

    std::array<quint8, Size> m_bytes{};
};

using SendBufferBytes = CommBuffer<98>;
using ReceiveBufferBytes = CommBuffer<124>;

// The application's two buffers: positions 1 to 98 and 1 to 124, all 0 at start.
SendBufferBytes &SendBuffer();
ReceiveBufferBytes &ReceiveBuffer();

// A port handle of 0 or more is an open port; handles handed out are never 0.
constexpr qint32 NoPort = -1;

// What Com_Init sets up: the mode text, the full line settings with the control settings of the
// module link (no flow control, DTR and RTS inactive, binary, no parity checking), the queue
// sizes and the time-outs.
inline const QString ModuleLineMode = QStringLiteral("1200,e,8,1");
LineSettings ModuleLineSettings();
// The control settings of the module link put over line settings from a mode text.
LineSettings WithModuleControls(LineSettings settings);
QueueSizes ModuleQueueSizes();
PortTimeouts ModuleTimeouts();

// Opens the port ("COM1" to "COM4", mapped to a device by the program settings, or a device
// path) with the module's settings; the handle, or -1 when opening or setting up failed (E037 to
// E041 shown).
qint32 Com_Init(const QString &portName);
// Closes the port; false after E046. The handle is invalid afterwards either way.
bool Com_Close(qint32 handle);
// Discards the receive queue (E045 when that fails).
void Com_Flush(qint32 handle);
// Writes send-buffer positions 1 to count and waits until they have left the transmitter; false
// after E042 (failed or incomplete write) or E043 (waiting failed).
bool Com_Write(qint32 handle, qint32 count);
// Reads up to count bytes into the receive buffer from position start on, then discards the
// receive queue. Returns the bytes read (0 after a time-out with nothing, no message), or -1
// after E044.
qint32 Com_Read(qint32 handle, qint32 count, qint32 start);
// Sends the command frame "/" + the first letter of command (send-buffer positions 1 and 2).
bool SetCommand(qint32 handle, const QString &command);

} // namespace Vorlix
