/*
 * Lists the machine's serial ports from QSerialPortInfo and fills in the by-id link of each device
 * that has one. It sorts the list with linked adapters first, formats one descriptive line per
 * port, and tries a device by reading a module's identity. tryPort swaps the global user interface
 * and message log for collectors during the read, then restores them.
 */
#include "device/portdiscovery.h"

#include "device/codecs.h"
#include "device/modulecommands.h"
#include "device/transactions.h"
#include "model/messagelog.h"
#include "model/project.h"
#include "model/userinterface.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace Vorlix {

SystemPortInfoSource::SystemPortInfoSource(QString byIdFolder)
    : m_byIdFolder(std::move(byIdFolder))
{}

QHash<QString, QString> SystemPortInfoSource::stablePaths() const
{
    QHash<QString, QString> result;
    const QDir folder(m_byIdFolder);
    // Entries come in name order, so when several links point to one device, the first name wins.
    for (const QFileInfo &link : folder.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        // canonicalFilePath is empty for a link whose target does not exist, and such links are
        // skipped.
        if (!target.isEmpty() && !result.contains(target))
            result.insert(target, link.absoluteFilePath());
    }
    return result;
}

QList<FoundPort> SystemPortInfoSource::ports() const
{
    QList<FoundPort> found;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        FoundPort port{info.systemLocation(), QString(), info.manufacturer(), info.description(),
                       info.serialNumber()};
        // The ids stay nullopt unless the system reports them, which keeps usbIdText empty for
        // other devices.
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        found.append(port);
    }
    return withStablePaths(found, stablePaths());
}

QList<FoundPort> withStablePaths(QList<FoundPort> ports,
                                 const QHash<QString, QString> &stableByDevice)
{
    for (FoundPort &port : ports)
        port.stablePath = stableByDevice.value(port.device);
    // Example: ttyS0 without a link and linked ttyUSB1 and ttyUSB0 sort as ttyUSB0, ttyUSB1,
    // ttyS0.
    std::sort(ports.begin(), ports.end(), [](const FoundPort &a, const FoundPort &b) {
        // Adapters (with a stable path) first, then by device.
        if (a.stablePath.isEmpty() != b.stablePath.isEmpty())
            return !a.stablePath.isEmpty();
        return a.device < b.device;
    });
    return ports;
}

QString portDescription(const FoundPort &port)
{
    QStringList details;
    // The device appears among the details only when path() shows the stable path instead of it.
    if (!port.stablePath.isEmpty())
        details << port.device;
    // Description comes before manufacturer, and a text already listed is not repeated.
    for (const QString &detail : {port.description, port.manufacturer})
        if (!detail.isEmpty() && !details.contains(detail))
            details << detail;
    if (const QString usb = usbIdText(port); !usb.isEmpty())
        details << QStringLiteral("USB ") + usb;
    if (!port.serialNumber.isEmpty())
        details << QStringLiteral("SN ") + port.serialNumber;
    // With no details the line is just the path, without parentheses.
    return details.isEmpty() ? port.path()
                             : port.path() + QStringLiteral(" (") +
                                   details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString usbIdHex(std::optional<quint16> id)
{
    // Four hex digits, zero padded: 0x403 gives "0403".
    return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QString();
}

QString usbIdText(const FoundPort &port)
{
    // Both ids are needed; a lone vendor or product id gives nothing.
    if (!port.vendorId || !port.productId)
        return QString();
    return usbIdHex(port.vendorId) + QLatin1Char(':') + usbIdHex(port.productId);
}

namespace {

// Keeps the boxes of an attempt instead of showing them.
class CollectingUserInterface final : public IUserInterface
{
public:
    // Records the box text and answers Ok to an Ok-only box, No to a yes/no question and Cancel to
    // anything else.
    MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon, const QString &) override
    {
        texts << text;
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
        }
    }
    QStringList texts;
};

} // namespace

PortTrial tryPort(const QString &device)
{
    CollectingUserInterface boxes;
    MemoryMessageLog log;
    // The previous user interface and log are restored in reverse order right after the read.
    IUserInterface *previousUi = SetUserInterface(&boxes);
    IMessageLog *previousLog = SetMessageLog(&log);
    const std::optional<QByteArray> image = readCheckedImage(device);
    SetMessageLog(previousLog);
    SetUserInterface(previousUi);

    Project module;
    // A missing image or an undecodable identity fails the trial with the collected box texts
    // joined by newlines, or with a fixed text when none came.
    if (!image || !decodeIdentity(*image, module))
        return {false, boxes.texts.isEmpty() ? QStringLiteral("Modul neodpovídá.")
                                             : boxes.texts.join(QStringLiteral("\n"))};
    const DeviceInfoTexts info = DeviceInfoFrameTexts(module);
    return {true, QStringLiteral("Firmware %1, %2, výstupy %3, rozsah %4")
                      .arg(info.version, info.hwType, info.outputs, info.range)};
}

} // namespace Vorlix
