/*
 * Reads and writes a ProfileDocument's port settings, which are the port index, compare after
 * write and backup count under Preferences and a device per port name under Ports. Reading clamps
 * bad values into ProgramSettings, and writing stores them back as decimal text.
 */
#include "model/portpreferences.h"

#include "model/profiledocument.h"
#include "model/profilefile.h"
#include "model/programsettings.h"

#include <limits>

namespace Vorlix {

namespace {

const QString Preferences = QStringLiteral("Preferences");
const QString Ports = QStringLiteral("Ports");
const QString ComPortKey = QStringLiteral("ComPort");
const QString CompareAfterSaveKey = QStringLiteral("CompareAfterSave");
const QString BackupsKeptKey = QStringLiteral("BackupsKept");
constexpr int PortCount = 4;

// A whole number of the key; `fallback` when it is missing or no number.
qint64 readWhole(const ProfileDocument &document, const QString &key, qint64 fallback)
{
    // A missing key gives the fallback's own text, and any text iniTextToWhole rejects for the
    // qint32 range gives the fallback.
    const QString text = iniKeyGet(document, Preferences, key, QString::number(fallback));
    return iniTextToWhole(text, std::numeric_limits<qint32>::min(),
                          std::numeric_limits<qint32>::max())
        .value_or(fallback);
}

} // namespace

void readPortPreferences(const ProfileDocument &document, ProgramSettings &settings)
{
    const qint64 port = readWhole(document, ComPortKey, 0);
    // A negative value becomes 0 and one above 3 becomes 1, so 7 reads as 1.
    settings.port = port < 0 ? 0 : port > 3 ? 1 : static_cast<quint8>(port);
    // Only exactly 1 turns comparing on, so 2 reads as 0.
    settings.compareAfterWrite = readWhole(document, CompareAfterSaveKey, 0) == 1 ? 1 : 0;
    const qint64 kept = readWhole(document, BackupsKeptKey, ProgramSettings().backupsKept);
    settings.backupsKept = kept < 0 ? ProgramSettings().backupsKept : static_cast<int>(kept);
    // The map is cleared first so that no device left from earlier settings survives, and blank
    // entries are skipped.
    settings.portDevices.clear();
    for (int i = 0; i < PortCount; ++i) {
        const QString device = iniKeyGet(document, Ports, portName(i), QString()).trimmed();
        if (!device.isEmpty())
            settings.portDevices.insert(portName(i), device);
    }
}

void writePortPreferences(ProfileDocument &document, const ProgramSettings &settings)
{
    iniKeySet(document, Preferences, ComPortKey, QString::number(settings.port));
    iniKeySet(document, Preferences, CompareAfterSaveKey,
              QString::number(settings.compareAfterWrite));
    iniKeySet(document, Preferences, BackupsKeptKey, QString::number(settings.backupsKept));
    // Each port name is written with the device deviceForPortName gives for it.
    for (int i = 0; i < PortCount; ++i)
        iniKeySet(document, Ports, portName(i), deviceForPortName(portName(i), settings));
}

} // namespace Vorlix
