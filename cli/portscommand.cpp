#include "cli/portscommand.h"

#include "device/portdiscovery.h"

#include <QJsonArray>

namespace Vorlix {

QString portsListing(const PortInfoSource &source, const ProgramSettings &settings)
{
    QString text = QStringLiteral("Nalezená sériová zařízení:\n");
    const QList<FoundPort> found = source.ports();
    for (const FoundPort &port : found)
        text += QStringLiteral("  ") + portDescription(port) + QLatin1Char('\n');
    if (found.isEmpty())
        text += QStringLiteral("  žádná zařízení\n");
    text += QStringLiteral("Porty:\n");
    for (int index = 0; index < 4; ++index)
        text += QStringLiteral("  %1 = %2\n")
                    .arg(portName(index), deviceForPortName(portName(index), settings));
    return text;
}

void AddJsonPorts(QJsonObject &object, const PortInfoSource &source,
                  const ProgramSettings &settings)
{
    const auto id = [](std::optional<quint16> value) {
        return value ? QJsonValue(usbIdHex(value)) : QJsonValue();
    };
    QJsonArray devices;
    for (const FoundPort &port : source.ports())
        devices.append(QJsonObject{{QStringLiteral("device"), port.device},
                                   {QStringLiteral("byId"), port.stablePath},
                                   {QStringLiteral("description"), port.description},
                                   {QStringLiteral("manufacturer"), port.manufacturer},
                                   {QStringLiteral("vendorId"), id(port.vendorId)},
                                   {QStringLiteral("productId"), id(port.productId)},
                                   {QStringLiteral("serialNumber"), port.serialNumber}});
    object.insert(QStringLiteral("devices"), devices);
    QJsonObject names;
    for (int index = 0; index < 4; ++index)
        names.insert(portName(index), deviceForPortName(portName(index), settings));
    object.insert(QStringLiteral("ports"), names);
}

} // namespace Vorlix
