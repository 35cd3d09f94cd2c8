#include "model/programsettings.h"

#include <QRegularExpression>

namespace Vorlix {

ProgramSettings &ProgramSettingsRecord()
{
    static ProgramSettings record;
    return record;
}

QString PortName(int portIndex)
{
    return QStringLiteral("COM%1").arg(portIndex + 1);
}

QString DeviceForPortName(const QString &portName, const ProgramSettings &settings)
{
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(portName.trimmed());
    if (!match.hasMatch())
        return portName;
    const QString key = QStringLiteral("COM") + match.captured(1);
    for (auto it = settings.portDevices.cbegin(); it != settings.portDevices.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0 && !it.value().trimmed().isEmpty())
            return it.value().trimmed();
    }
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
}

} // namespace Vorlix
