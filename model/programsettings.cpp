/*
 * Maps port indexes to "COMn" names and port names to the device they open, checking the settings'
 * port table before a numbered serial device.
 */
#include "model/programsettings.h"

#include "model/commandui.h"

#include <QRegularExpression>

namespace Vorlix {

QString portName(int portIndex)
{
    return QStringLiteral("COM%1").arg(portIndex + 1);
}

QString deviceForPortName(const QString &portName, const ProgramSettings &settings)
{
    return deviceForPortName(portName, settings.portDevices);
}

QString deviceForPortName(const QString &portName, const QMap<QString, QString> &portDevices)
{
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only "COM" with a number lacking leading zeros counts, case and outer blanks ignored: "
    // com3" looks up "COM3" and, without a non-blank entry, opens /dev/ttyS2.
    const QRegularExpressionMatch match = comName.match(portName.trimmed());
    if (!match.hasMatch())
        return portName;
    const QString key = QStringLiteral("COM") + match.captured(1);
    for (auto it = portDevices.cbegin(); it != portDevices.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0 && !it.value().trimmed().isEmpty())
            return it.value().trimmed();
    }
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
}

} // namespace Vorlix
