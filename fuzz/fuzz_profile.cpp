// The profile reader on any bytes, as settings.ini or a project file reaches it: key lookups,
// numbers, the port preferences, a key set and read back, writing the document out and reading
// it again, which must give the same bytes unless they read as UTF-8, and keys set all at once on
// the bytes, which must give what setting them one by one on the document gives.

#include "fuzzsupport.h"
#include "model/portpreferences.h"
#include "model/profiledocument.h"
#include "model/profiledocumentchanges.h"
#include "model/profilefile.h"
#include "model/programsettings.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ProfileDocument document = ProfileDocument::fromBytes(bytes);

    iniKeyGet(document, QStringLiteral("Paths"), QStringLiteral("OpenPath"),
              QStringLiteral("-100"));
    iniFloatGet(document, QStringLiteral("Info"), QStringLiteral("rangeMax"), 10.0);
    iniFloatGet(document, QStringLiteral("Calibration"), QStringLiteral("Hyst"), -200.0);
    // The names are made once: formatting them on every input would cost more than the lookups.
    static const QStringList recentKeys = [] {
        QStringList keys;
        for (int n = 1; n <= 20; ++n)
            keys.append(QStringLiteral("File%1").arg(n, 2, 10, QLatin1Char('0')));
        return keys;
    }();
    for (const QString &key : recentKeys) {
        if (iniKeyGet(document, QStringLiteral("RecentFiles"), key, QStringLiteral("-100")) ==
            QStringLiteral("-100"))
            break;
    }
    ProgramSettings settings;
    readPortPreferences(document, settings);

    const QByteArray written = document.toBytes();
    // Code-page bytes that are also valid UTF-8 read back as UTF-8 by design.
    // Bytes written back as they were read need no second reading: it would be the first.
    if (written != bytes && !ProfileDocument::readsAsUtf8(written))
        check(ProfileDocument::fromBytes(written).toBytes() == written);

    // Keys of sections the dictionary knows, set one by one and all at once.
    // The document is still as read: a copy of it is what reading the bytes again gives.
    ProfileDocument oneByOne = document;
    ProfileChanges atOnce;
    const auto set = [&](const QString &section, const char *key, const QString &value) {
        oneByOne.setValue(section, QString::fromLatin1(key), value);
        atOnce.set(section, key, QStringView(value));
    };
    set(QStringLiteral("Info"), "HWType", QStringLiteral("4"));
    set(QStringLiteral("Description"), "Line001", QStringLiteral("Čerpadla\\r"));
    set(QStringLiteral("Info"), "DateTime", QStringLiteral("2004-01-08-14-05-09"));
    set(QStringLiteral("TableRanges"), "Range01", QStringLiteral("2.5"));
    set(QStringLiteral("Calibration"), "Hyst", QStringLiteral("0.12"));
    check(atOnce.appliedTo(bytes) == oneByOne.toBytes());

    const QString path = QStringLiteral("C:\\Projekty\\čerpadla.prj");
    document.setValue(QStringLiteral("Paths"), QStringLiteral("OpenPath"), path);
    check(document.value(QStringLiteral("Paths"), QStringLiteral("OpenPath")) == path);
    check(ProfileDocument::fromBytes(document.toBytes())
              .value(QStringLiteral("Paths"), QStringLiteral("OpenPath")) == path);
    return 0;
}
