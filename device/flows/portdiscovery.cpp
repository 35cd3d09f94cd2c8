/*
 * Lists the serial ports and tries a port by reading the module identity on it.
 * SystemPortInfoSource gathers QSerialPortInfo entries and maps each resolved device path to a
 * link in its folder. withStablePaths attaches those links and orders the list. portDescription
 * and usbIdText turn a port into display text. tryPort reads through a private context whose
 * message boxes and log are collected in memory, so the user interface sees nothing of the trial.
 */
#include "device/flows/portdiscovery.h"

#include "device/flows/modulecommands.h"
#include "device/flows/transactions.h"
#include "device/link/codecs.h"
#include "device/link/modulecontext.h"
#include "model/collectedboxes.h"
#include "model/failure.h"
#include "model/guardedtask.h"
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
    // canonicalFilePath resolves a link to its device and is empty for a link whose target is
    // missing, so such links are skipped. Entries are listed in name order, so the first link by
    // name wins when several lead to the same device.
    for (const QFileInfo &link : folder.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && !result.contains(target))
            result.insert(target, link.absoluteFilePath());
    }
    return result;
}

QList<FoundPort> SystemPortInfoSource::ports() const
{
    QList<FoundPort> found;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        // The stable path starts empty and is filled by withStablePaths. Vendor and product stay
        // unset unless the system reports them.
        FoundPort port{info.systemLocation(), QString(), info.manufacturer(), info.description(),
                       info.serialNumber()};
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
    // A device with no link gets an empty stable path, since value() returns an empty text for a
    // missing key.
    for (FoundPort &port : ports)
        port.stablePath = stableByDevice.value(port.device);
    std::sort(ports.begin(), ports.end(), [](const FoundPort &a, const FoundPort &b) {
        // Adapters (with a stable path) first, then by device.
        if (a.stablePath.isEmpty() != b.stablePath.isEmpty())
            return !a.stablePath.isEmpty();
        return a.device < b.device;
    });
    return ports;
}

// The device appears among the details only when a stable path exists. A description equal to the
// manufacturer is listed once. With no details at all, the path stands alone.
QString portDescription(const FoundPort &port)
{
    QStringList details;
    if (!port.stablePath.isEmpty())
        details << port.device;
    for (const QString &detail : {port.description, port.manufacturer})
        if (!detail.isEmpty() && !details.contains(detail))
            details << detail;
    if (const QString usb = usbIdText(port); !usb.isEmpty())
        details << QStringLiteral("USB ") + usb;
    if (!port.serialNumber.isEmpty())
        details << QStringLiteral("SN ") + port.serialNumber;
    return details.isEmpty() ? port.path()
                             : port.path() + QStringLiteral(" (") +
                                   details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString usbIdHex(std::optional<quint16> id)
{
    // Four lowercase hex digits, zero-padded: 0x403 gives "0403". An unset id gives an empty text.
    return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QString();
}

QString usbIdText(const FoundPort &port)
{
    // Both ids must be set, giving for example "0403:6001". With only one of them there is no USB
    // text.
    if (!port.vendorId || !port.productId)
        return QString();
    return usbIdHex(port.vendorId) + QLatin1Char(':') + usbIdHex(port.productId);
}

QCoro::Task<PortTrial> tryPort(QString device, QMap<QString, QString> portDevices,
                               SerialPortFactory ports, std::shared_ptr<TransferMonitor> monitor)
{
    // Message boxes are collected into `boxes.texts` and log lines go to memory, so the trial can
    // report them as its own text.
    CollectingUserInterface boxes;
    MemoryMessageLog log;
    ModuleContext context;
    context.portName = device;
    context.portDevices = std::move(portDevices);
    context.ports = std::move(ports);
    context.ui = &boxes;
    context.log = &log;
    // The frame holds the shared_ptr, so the raw pointer stays valid for the whole read.
    context.transfers = monitor.get();
    const ImageReply reply = co_await guardedTask(
        QStringLiteral("frmOptions.cmdTry_Click"), ImageReply(),
        [&](Steps &at) {
            at(10);
            return readCheckedImage(context);
        },
        GuardLevel::Outermost);
    // A cancelled trial carries no text.
    if (reply.status == ReadStatus::Cancelled)
        co_return PortTrial{TrialOutcome::Cancelled, QString()};
    Project module;
    // A failed read or an undecodable identity reports the collected messages, one per line, or a
    // fixed text when none were shown.
    if (!reply.read() || !decodeIdentity(reply.image, module))
        co_return PortTrial{TrialOutcome::NoModule, boxes.texts.isEmpty()
                                                        ? QStringLiteral("Modul neodpovídá.")
                                                        : boxes.texts.join(QStringLiteral("\n"))};
    // An identified module is summarised from the same texts the identity frame shows.
    const DeviceInfoTexts info = deviceInfoFrameTexts(module);
    co_return PortTrial{TrialOutcome::Identified,
                        QStringLiteral("Firmware %1, %2, výstupy %3, rozsah %4")
                            .arg(info.version, info.hwType, info.outputs, info.range)};
}

} // namespace Vorlix
