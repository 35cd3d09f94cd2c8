/*
 * Imitates a switching module at the byte level. receive() and receiveByte() gather a command (a
 * start byte, a letter and, for writes, a fixed payload), and complete() answers it through
 * replyTo() from a module image held as bytes. Writes copy their payload into the image, so a
 * later read returns it. Faults switched on with setFault() change the replies: they drop,
 * shorten, corrupt, split, delay or cut them. FaultNames maps each fault to its option name in
 * both directions.
 */
#include "sim/modulesimulator.h"

#include "device/link/frame.h"
#include "model/failure.h"

namespace Vorlix {

namespace {

constexpr char Slash = Frame::Start;

struct FaultName
{
    SimFault fault;
    const char *name;
};

// The table's order is the order SimFaultNames() lists.
constexpr FaultName FaultNames[] = {
    {SimFault::Silent, "silent"},
    {SimFault::ShortReply, "short-reply"},
    {SimFault::WrongHeader, "wrong-header"},
    {SimFault::NoAck, "no-ack"},
    {SimFault::WrongAck, "wrong-ack"},
    {SimFault::LoneAck, "lone-ack"},
    {SimFault::SlowStart, "slow-start"},
    {SimFault::SplitMeasurement, "split-measurement"},
    {SimFault::CloseMidReply, "close-mid-reply"},
    {SimFault::SplitAck, "split-ack"},
    {SimFault::CloseAtAck, "close-at-ack"},
    {SimFault::WrongReadback, "wrong-readback"},
};

// Positions of the module image.
constexpr int VersionPosition = 9;
constexpr int SubversionPosition = 10;
constexpr int ModuleCodePosition = 11;
constexpr int RangeCodePosition = 12;
constexpr int PeriodPosition = 23;
// The byte that the wrong-readback fault alters in a read reply.
constexpr int FirstPatternPosition = 30;
// A configuration image's positions 2 to 98 are the module image's 28 to 124; a calibration
// image's 11 to 16 are its 22 to 27.
constexpr int ConfTargetPosition = 28;
constexpr int CalibSourcePosition = 11;
constexpr int CalibTargetPosition = 22;
constexpr int CalibFieldCount = 6;

} // namespace

// Names match without regard to case; an unknown name gives no fault.
std::optional<SimFault> SimFaultFromName(const QString &name)
{
    for (const FaultName &entry : FaultNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.fault;
    }
    return std::nullopt;
}

QString SimFaultName(SimFault fault)
{
    for (const FaultName &entry : FaultNames) {
        if (entry.fault == fault)
            return QLatin1String(entry.name);
    }
    // A fault that is missing from the table gives an empty name.
    return QString();
}

QStringList SimFaultNames()
{
    QStringList names;
    for (const FaultName &entry : FaultNames)
        names.append(QLatin1String(entry.name));
    return names;
}

// The image starts as zeros with a start byte and 'c' as its first two bytes, and with the default
// firmware, module code, range code and period filled in.
ModuleSimulator::ModuleSimulator()
    : m_image(Frame::ModuleImageSize, '\0')
{
    m_image[0] = Slash;
    m_image[1] = 'c';
    setFirmware(1, 62);
    setModuleCode(2);
    setRangeCode(1);
    setImageAt(PeriodPosition, 1);
}

quint8 ModuleSimulator::imageAt(int position) const
{
    // Positions count from 1, so 1 to ModuleImageSize are valid; any other position raises
    // SubscriptOutOfRange.
    if (position < 1 || position > Frame::ModuleImageSize)
        raiseFailure(ErrNo::SubscriptOutOfRange);
    return static_cast<quint8>(m_image.at(position - 1));
}

void ModuleSimulator::setImageAt(int position, quint8 value)
{
    if (position < 1 || position > Frame::ModuleImageSize)
        raiseFailure(ErrNo::SubscriptOutOfRange);
    m_image[position - 1] = static_cast<char>(value);
}

void ModuleSimulator::setFirmware(quint8 version, quint8 subversion)
{
    setImageAt(VersionPosition, version);
    setImageAt(SubversionPosition, subversion);
}

void ModuleSimulator::setModuleCode(quint8 code)
{
    setImageAt(ModuleCodePosition, code);
}

void ModuleSimulator::setRangeCode(quint8 code)
{
    setImageAt(RangeCodePosition, code);
}

ImageStatus ModuleSimulator::loadProject(Project &project)
{
    mergeEqualColumns(project);
    const EncodedImage conf = encodeConfiguration(project);
    // Both images are encoded before either is stored, so a project that fails to encode leaves
    // the image as it was.
    if (!conf.ok())
        return conf.status;
    const EncodedImage calib = encodeCalibration(project);
    if (!calib.ok())
        return calib.status;
    takeConfImage(conf.bytes);
    takeCalibImage(calib.bytes);
    return ImageStatus::Ok;
}

void ModuleSimulator::setFault(SimFault fault, bool on)
{
    if (on)
        m_faults.insert(fault);
    else
        m_faults.remove(fault);
}

// Only the two write commands carry a payload; every other letter completes after its two header
// bytes.
int ModuleSimulator::payloadSize(char letter)
{
    switch (letter) {
    case Frame::WriteConfiguration:
        return Frame::ConfigurationSize;
    case Frame::WriteCalibration:
        return Frame::CalibrationSize;
    default:
        return 0;
    }
}

std::optional<SimExchange> ModuleSimulator::receiveByte(quint8 byte)
{
    const char c = static_cast<char>(byte);
    // Bytes before a start byte are dropped. Once a command has begun, a start byte counts as
    // data.
    if (m_pending.isEmpty() && c != Slash)
        return std::nullopt; // noise between commands
    m_pending.append(c);
    // A configuration write completes after 2 + ConfigurationSize bytes, and a read after 2.
    if (m_pending.size() < 2 || m_pending.size() < 2 + payloadSize(m_pending.at(1)))
        return std::nullopt;
    return complete();
}

QList<SimExchange> ModuleSimulator::receive(const QByteArray &bytes)
{
    QList<SimExchange> exchanges;
    // Several commands in one chunk each give an exchange, in order; an unfinished tail stays
    // pending for the next call.
    for (const char c : bytes) {
        if (std::optional<SimExchange> exchange = receiveByte(static_cast<quint8>(c)))
            exchanges.append(*exchange);
    }
    return exchanges;
}

QByteArray ModuleSimulator::abandonPartialCommand()
{
    QByteArray dropped;
    // Clearing the pending bytes means the next command must begin with a start byte again.
    dropped.swap(m_pending);
    return dropped;
}

SimExchange ModuleSimulator::complete()
{
    SimExchange exchange;
    // The swap empties m_pending for the next command, and the exchange carries even commands that
    // get no reply.
    exchange.received.swap(m_pending);
    exchange.reply = replyTo(exchange.received.at(1), exchange.received.mid(2));
    return exchange;
}

void ModuleSimulator::takeConfImage(const QByteArray &image)
{
    // The image's first byte is skipped, and the rest is stored from module position 28 onward.
    m_image.replace(ConfTargetPosition - 1, Frame::ConfigurationSize - 1,
                    image.mid(1, Frame::ConfigurationSize - 1));
}

void ModuleSimulator::takeCalibImage(const QByteArray &image)
{
    // Calibration positions 11 to 16 become module positions 22 to 27.
    m_image.replace(CalibTargetPosition - 1, CalibFieldCount,
                    image.mid(CalibSourcePosition - 1, CalibFieldCount));
}

std::optional<SimReply> ModuleSimulator::acknowledgement(char letter) const
{
    // When several faults are set, no-ack wins, then lone-ack over wrong-ack; close-at-ack and
    // split-ack then act on what is left.
    if (hasFault(SimFault::NoAck))
        return std::nullopt;
    SimReply reply;
    if (hasFault(SimFault::LoneAck))
        reply.bytes = QByteArray(1, Slash);
    else if (hasFault(SimFault::WrongAck))
        reply.bytes = QByteArrayLiteral("/x");
    else
        reply.bytes = QByteArray(1, Slash) + letter;
    if (hasFault(SimFault::CloseAtAck)) {
        // Only the start byte is sent before the line closes.
        reply.bytes.truncate(1);
        reply.closeLine = true;
    }
    if (hasFault(SimFault::SplitAck)) {
        reply.splitAfter = 1;
        reply.splitPauseMs = m_splitPauseMs;
    }
    return reply;
}

std::optional<SimReply> ModuleSimulator::replyTo(char letter, const QByteArray &payload)
{
    std::optional<SimReply> reply;
    switch (letter) {
    case Frame::ReadImage:
        // A read reply is the whole image; the faults below alter only this reply, never m_image.
        reply = SimReply{m_image};
        if (hasFault(SimFault::ShortReply))
            reply->bytes.truncate(ShortReplySize);
        if (hasFault(SimFault::WrongHeader))
            reply->bytes[1] = 'x';
        // Flips the lowest bit of the first pattern byte.
        if (hasFault(SimFault::WrongReadback))
            reply->bytes[FirstPatternPosition - 1] ^= 0x01;
        break;
    case Frame::WriteConfiguration:
        takeConfImage(payload);
        reply = acknowledgement(Frame::ConfigurationAck);
        break;
    case Frame::WriteCalibration:
        takeCalibImage(payload);
        reply = acknowledgement(Frame::CalibrationAck);
        break;
    case Frame::Measure:
        // A measurement reply has three bytes: the start byte, the letter and the current input
        // value.
        reply = SimReply{QByteArray(1, Slash) +
                         (hasFault(SimFault::WrongHeader) ? 'x' : Frame::MeasurementLetter) +
                         static_cast<char>(m_input)};
        if (hasFault(SimFault::SplitMeasurement)) {
            reply->splitAfter = 1;
            reply->splitPauseMs = m_splitPauseMs;
        }
        break;
    default:
        break; // not a command of this module
    }
    // Writes have already changed the image when silent drops the reply, so the module still takes
    // the data.
    if (!reply || hasFault(SimFault::Silent))
        return std::nullopt;
    if (hasFault(SimFault::SlowStart))
        reply->startDelayMs = m_slowStartMs;
    if (hasFault(SimFault::CloseMidReply)) {
        // Half the reply is kept, and at least one byte: a 3-byte measurement keeps 1. A split at
        // or past the new end is cleared, so there is no pause after the last byte.
        reply->bytes.truncate(std::max<qsizetype>(1, reply->bytes.size() / 2));
        reply->closeLine = true;
        if (reply->splitAfter >= reply->bytes.size())
            reply->splitAfter = 0;
    }
    return reply;
}

} // namespace Vorlix
