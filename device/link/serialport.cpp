/*
 * Parses a textual line mode into LineSettings and provides SerialPort's public setters. Each
 * setter records the requested value in its member and then returns whatever the matching do
 * function returns, so the recorded value stays even when applying it fails.
 */
#include "device/link/serialport.h"

#include <QStringList>

namespace Vorlix {

namespace {

std::optional<SerialParity> parityFromLetter(const QString &letter)
{
    // Exactly one character, compared case-insensitively, so "E" and "e" both give Even.
    if (letter.size() != 1)
        return std::nullopt;
    switch (letter.at(0).toLower().unicode()) {
    case 'n':
        return SerialParity::None;
    case 'o':
        return SerialParity::Odd;
    case 'e':
        return SerialParity::Even;
    case 'm':
        return SerialParity::Mark;
    case 's':
        return SerialParity::Space;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<LineSettings> parseModeText(const QString &mode)
{
    // The form is "speed,parity,data,stop", e.g. "9600,N,8,1" gives 9600 baud, no parity, 8 data
    // bits and 1 stop bit; each part is trimmed.
    const QStringList parts = mode.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    bool speedOk = false;
    bool dataOk = false;
    bool stopOk = false;
    LineSettings settings;
    settings.baudRate = parts.at(0).trimmed().toInt(&speedOk);
    const std::optional<SerialParity> parity = parityFromLetter(parts.at(1).trimmed());
    settings.dataBits = parts.at(2).trimmed().toInt(&dataOk);
    settings.stopBits = parts.at(3).trimmed().toInt(&stopOk);
    // Every number must parse, the parity must be known, the speed positive, the data bits 5 to 8
    // and the stop bits 1 or 2; "9600,N,8,1.5" fails because 1.5 is not an integer.
    if (!speedOk || !dataOk || !stopOk || !parity || settings.baudRate <= 0 ||
        settings.dataBits < 5 || settings.dataBits > 8 ||
        (settings.stopBits != 1 && settings.stopBits != 2))
        return std::nullopt;
    settings.parity = *parity;
    return settings;
}

bool SerialPort::open(const QString &device)
{
    // The device is recorded before doOpen runs, so it is kept even when the open fails.
    m_device = device;
    return doOpen(device);
}

bool SerialPort::setQueueSizes(const QueueSizes &sizes)
{
    m_queueSizes = sizes;
    return doSetQueueSizes(sizes);
}

bool SerialPort::setTimeouts(const PortTimeouts &timeouts)
{
    m_timeouts = timeouts;
    return doSetTimeouts(timeouts);
}

bool SerialPort::applyLineSettings(const LineSettings &settings)
{
    m_lineSettings = settings;
    return doApplyLineSettings(settings);
}

} // namespace Vorlix
