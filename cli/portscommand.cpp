/*
 * Turns the results of port discovery and probing into the text and JSON that vorlix-cli prints
 * for the ports command. The listing and JSON builders walk the found devices and the usages in
 * parallel by index, so usages must be in the same order as found. A shorter or empty usage list
 * just leaves the later devices without usage details. Both builders then name the device behind
 * each of the four port indexes through deviceForPortName. The probe functions report each tried
 * port, then each skipped one, and count the modules that answered.
 */
#include "cli/portscommand.h"

#include "cli/clijson.h"

#include <QJsonArray>

#include <algorithm>

namespace Vorlix {

QString portsListing(const QList<FoundPort> &found, const QList<PortUsage> &usages,
                     const ProgramSettings &settings)
{
    QString text = QStringLiteral("Nalezená sériová zařízení:\n");
    // usages.at(i) describes found.at(i). The bound check is what lets the overloads taking a
    // PortInfoSource, which pass no usages, print device lines only.
    for (qsizetype i = 0; i < found.size(); ++i) {
        text += QStringLiteral("  ") + portDescription(found.at(i)) + QLatin1Char('\n');
        if (i < usages.size())
            text += QStringLiteral("      ") + portUsageText(usages.at(i)) + QLatin1Char('\n');
    }
    // With no devices, the header is still followed by a line, so the section is never blank.
    if (found.isEmpty())
        text += QStringLiteral("  žádná zařízení\n");
    text += QStringLiteral("Porty:\n");
    // Indexes 0 to 3 give the four port names; each line shows the device the settings map that
    // name to.
    for (int index = 0; index < 4; ++index)
        text += QStringLiteral("  %1 = %2\n")
                    .arg(portName(index), deviceForPortName(portName(index), settings));
    return text;
}

QString portsListing(const PortInfoSource &source, const ProgramSettings &settings)
{
    return portsListing(source.ports(), {}, settings);
}

void addJsonPorts(QJsonObject &object, const QList<FoundPort> &found,
                  const QList<PortUsage> &usages, const ProgramSettings &settings)
{
    // An unknown vendor or product id becomes JSON null rather than an empty string, so a reader
    // can tell an unknown id from a real value.
    const auto id = [](std::optional<quint16> value) {
        return value ? QJsonValue(usbIdHex(value)) : QJsonValue();
    };
    QJsonArray devices;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const FoundPort &port = found.at(i);
        QJsonObject device{{QStringLiteral("device"), port.device},
                           {QStringLiteral("byId"), port.stablePath},
                           {QStringLiteral("description"), port.description},
                           {QStringLiteral("manufacturer"), port.manufacturer},
                           {QStringLiteral("vendorId"), id(port.vendorId)},
                           {QStringLiteral("productId"), id(port.productId)},
                           {QStringLiteral("serialNumber"), port.serialNumber}};
        if (i < usages.size()) {
            const PortUsage &usage = usages.at(i);
            QJsonArray holders;
            for (const PortHolder &holder : usage.holders)
                holders.append(QJsonObject{{QStringLiteral("pid"), holder.pid},
                                           {QStringLiteral("program"), holder.program}});
            // These four fields are present only when a usage was supplied for this device, so
            // their absence means the usage was not checked.
            device.insert(QStringLiteral("inUse"), usage.inUse());
            device.insert(QStringLiteral("holders"), holders);
            device.insert(QStringLiteral("mayOpen"), usage.mayOpen);
            device.insert(QStringLiteral("console"), usage.console);
        }
        devices.append(device);
    }
    object.insert(QStringLiteral("devices"), devices);
    QJsonObject names;
    for (int index = 0; index < 4; ++index)
        names.insert(portName(index), deviceForPortName(portName(index), settings));
    object.insert(QStringLiteral("ports"), names);
}

void addJsonPorts(QJsonObject &object, const PortInfoSource &source,
                  const ProgramSettings &settings)
{
    addJsonPorts(object, source.ports(), {}, settings);
}

QString probeListing(const QList<PortProbe> &answers, const QList<SkippedPort> &skipped)
{
    QString text = QStringLiteral("Moduly na portech:\n");
    for (const PortProbe &probe : answers)
        text += QStringLiteral("  %1: %2\n").arg(probe.device, probeResultText(probe));
    if (answers.isEmpty())
        text += QStringLiteral("  žádný volný port\n");
    for (const SkippedPort &port : skipped)
        text += QStringLiteral("  %1: nezkoušen, %2\n").arg(port.device, port.reason);
    // Only answers with the result Module are counted. Ports that were tried without a module
    // answering still count in the total, and skipped ports count in neither figure; one module
    // among two tried ports gives "1 z 2".
    const qsizetype modules =
        std::count_if(answers.cbegin(), answers.cend(),
                      [](const PortProbe &probe) { return probe.result == ProbeResult::Module; });
    return text + QStringLiteral("Odpověděly moduly: %1 z %2\n").arg(modules).arg(answers.size());
}

QJsonArray jsonProbes(const QList<PortProbe> &answers, const QList<SkippedPort> &skipped)
{
    QJsonArray list;
    for (const PortProbe &probe : answers) {
        QStringList codes;
        QMap<QString, QString> texts;
        QStringList uncoded;
        // A box is kept whole as uncoded when collectMessageCodes adds no entry to codes while
        // reading it.
        for (const QString &box : probe.messages) {
            const qsizetype known = codes.size();
            collectMessageCodes(box, codes, &texts);
            if (codes.size() == known)
                uncoded.append(box);
        }
        QJsonObject entry{{QStringLiteral("device"), probe.device},
                          {QStringLiteral("result"), probeResultName(probe.result)},
                          {QStringLiteral("text"), probeResultText(probe)},
                          {QStringLiteral("codes"), QJsonArray::fromStringList(codes)}};
        // Identity fields appear only when the probe carries an identity.
        if (probe.identity)
            addJsonIdentity(entry, *probe.identity);
        addJsonMessages(entry, texts, uncoded);
        list.append(entry);
    }
    // Skipped ports come after the tried ones, with the result "skipped", the reason as their
    // text, and no codes or identity.
    for (const SkippedPort &port : skipped)
        list.append(QJsonObject{{QStringLiteral("device"), port.device},
                                {QStringLiteral("result"), QStringLiteral("skipped")},
                                {QStringLiteral("text"), port.reason}});
    return list;
}

} // namespace Vorlix
