#include "cli/portscommand.h"

#include "device/portdiscovery.h"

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
                    .arg(PortName(index), DeviceForPortName(PortName(index), settings));
    return text;
}

} // namespace Vorlix
