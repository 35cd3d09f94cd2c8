/*
 * Chooses the settings file for vorlix-cli, reads its port preferences into a ProgramSettings
 * record, and lets --port change them afterwards. applyPortOption has to run after
 * loadCliSettings, because it reads settings.port to decide which port name a device path is
 * stored under.
 */
#include "cli/clisettings.h"

#include "model/portpreferences.h"
#include "model/profiledocument.h"
#include "model/programsettings.h"
#include "model/settingslocation.h"

#include <QRegularExpression>

namespace Vorlix {

QString cliSettingsFile(const QString &option)
{
    if (!option.isEmpty())
        return option;
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(SettingsEnvironmentVariable));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return defaultSettingsFilePath();
}

void loadCliSettings(const QString &settingsFile, ProgramSettings &settings)
{
    ProfileDocument document;
    document.read(settingsFile);
    readPortPreferences(document, settings);
}

void applyPortOption(const QString &port, ProgramSettings &settings)
{
    if (port.isEmpty())
        return;
    static const QRegularExpression comName(QStringLiteral("^COM([1-4])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(port);
    if (match.hasMatch()) {
        // "COM3" captures "3", so the stored index is 2; the case-insensitive pattern accepts
        // "com3" as well.
        settings.port = static_cast<quint8>(match.captured(1).toInt() - 1);
        return;
    }
    // Any other value, such as "/dev/ttyUSB0", is stored under the name of the port already
    // selected, so the port index stays as the file set it.
    settings.portDevices.insert(portName(settings.port), port);
}

} // namespace Vorlix
