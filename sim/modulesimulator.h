#pragma once

// The module's side of the serial protocol, without any port: the module image it holds (124
// bytes: identity, calibration, switching table), its input value, and its replies to "C", "I",
// "S" and "M", optionally spoiled by faults. Received bytes go in one at a time; a byte that
// completes a command yields the exchange (the command as received and the reply, if any).
// vorlix-modsim serves this over a pseudo-terminal; tests use it directly.

#include "device/link/codecs.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace Vorlix {

enum class SimFault {
    Silent,           // never answers
    ShortReply,       // answers "C" with only the first 100 bytes
    WrongHeader,      // answers "C" and "M" with "/x" instead of "/c" and "/m"
    NoAck,            // does not acknowledge "I" and "S"
    WrongAck,         // acknowledges "I" and "S" with "/x"
    LoneAck,          // acknowledges "I" and "S" with a lone "/"
    SlowStart,        // waits before the first byte of every reply
    SplitMeasurement, // sends the measurement reply as 1 byte, a pause, and 2 bytes
    CloseMidReply,    // sends the first half of a reply and closes the line
    SplitAck,         // sends the acknowledgement as "/", a pause, and its letter
    CloseAtAck,       // sends the "/" of the acknowledgement and closes the line
    WrongReadback     // answers "C" with the first output pattern of its table changed
};

// Fault names as the command line takes them ("silent", "short-reply", ...).
std::optional<SimFault> SimFaultFromName(const QString &name);
QString SimFaultName(SimFault fault);
QStringList SimFaultNames();

struct SimReply
{
    QByteArray bytes;
    int startDelayMs = 0; // before the first byte
    int splitAfter = 0;   // above 0: a pause of splitPauseMs after this many bytes
    int splitPauseMs = 0;
    bool closeLine = false; // the line is closed once `bytes` are out
};

struct SimExchange
{
    QByteArray received;           // the command frame and the image that followed it
    std::optional<SimReply> reply; // none: the module stays silent
};

class ModuleSimulator
{
public:
    static constexpr int ShortReplySize = 100;
    static constexpr int DefaultSlowStartMs = 600;
    static constexpr int DefaultSplitPauseMs = 100;

    // A PX-26C (module code 2, range code 1) with firmware 1.62, input 128, calibration period
    // 4 ms and an empty switching table.
    ModuleSimulator();

    // The module image, positions 1 to 124.
    const QByteArray &moduleImage() const { return m_image; }
    // A value at a 1-based position of the module image.
    quint8 imageAt(int position) const;
    void setImageAt(int position, quint8 value);

    void setFirmware(quint8 version, quint8 subversion);
    void setModuleCode(quint8 code);
    void setRangeCode(quint8 code);
    quint8 input() const { return m_input; }
    void setInput(quint8 value) { m_input = value; }

    // Takes the project's table and calibration as if they had been written with "I" and "S",
    // encoded by the system's own image code. Anything but Ok leaves the module as it was.
    ImageStatus loadProject(Project &project);

    void setFault(SimFault fault, bool on = true);
    bool hasFault(SimFault fault) const { return m_faults.contains(fault); }
    void setSlowStartMs(int ms) { m_slowStartMs = ms; }
    void setSplitPauseMs(int ms) { m_splitPauseMs = ms; }

    std::optional<SimExchange> receiveByte(quint8 byte);
    QList<SimExchange> receive(const QByteArray &bytes);

    // A command has begun and is not complete yet.
    bool hasPartialCommand() const { return !m_pending.isEmpty(); }
    // Drops an incomplete command (the line fell silent); returns what had been received.
    QByteArray abandonPartialCommand();

private:
    static int payloadSize(char letter);
    SimExchange complete();
    std::optional<SimReply> replyTo(char letter, const QByteArray &payload);
    std::optional<SimReply> acknowledgement(char letter) const;
    void takeConfImage(const QByteArray &image);
    void takeCalibImage(const QByteArray &image);

    QByteArray m_image;
    quint8 m_input = 128;
    QSet<SimFault> m_faults;
    int m_slowStartMs = DefaultSlowStartMs;
    int m_splitPauseMs = DefaultSplitPauseMs;
    QByteArray m_pending;
};

} // namespace Vorlix
