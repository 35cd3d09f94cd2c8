/*
 * Turns each --port value into a device path before any port is opened. The checks run in this
 * order: COM names and values containing a slash pass unchanged, then a name in the by-id folder,
 * then the serial number of exactly one adapter, then a file relative to the working folder.
 * resolveCliPorts applies this to every value and then refuses duplicates.
 */
#include "cli/portnames.h"

#include "cli/cliarguments.h"
#include "device/flows/portdiscovery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Vorlix {

QString portOptionError(const QString &port)
{
    return QStringLiteral("--port: neznámý port \"%1\" (COM1 až COM4, cesta k zařízení, název "
                          "v /dev/serial/by-id nebo sériové číslo převodníku)")
        .arg(port);
}

QString resolveCliPort(const QString &port, const PortInfoSource &source, const QString &byIdFolder,
                       QString *error)
{
    static const QRegularExpression comName(QStringLiteral("^COM[1-4]$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A slash marks a path, so "/dev/ttyUSB0" or "./ttyS0" is never looked up as a serial number.
    if (comName.match(port).hasMatch() || port.contains(QLatin1Char('/')))
        return port;
    const QString byId = QDir(byIdFolder).filePath(port);
    if (QFileInfo::exists(byId))
        return byId;
    QStringList matches;
    // An adapter that reports no serial number never matches.
    for (const FoundPort &found : source.ports())
        if (!found.serialNumber.isEmpty() && found.serialNumber == port)
            matches.append(found.path());
    // Two adapters that both report "A12345" give two matches, and the error then lists both
    // paths.
    if (matches.size() == 1)
        return matches.first();
    // A name beside the working folder ("ttyUSB0" there) is a path as before.
    if (matches.isEmpty() && QFileInfo::exists(port))
        return port;
    if (error)
        *error = matches.isEmpty() ? portOptionError(port)
                                   : QStringLiteral("--port: sériové číslo \"%1\" mají %2 "
                                                    "zařízení (%3); zvolte cestu")
                                         .arg(port)
                                         .arg(matches.size())
                                         .arg(matches.join(QStringLiteral(", ")));
    return QString();
}

QString resolveCliPorts(CliRequest &request, const PortInfoSource &source,
                        const QString &byIdFolder)
{
    // Values are replaced in place, so when one fails, the earlier ones are already resolved and
    // the later ones are left untouched.
    for (QString &port : request.ports) {
        QString error;
        const QString device = resolveCliPort(port, source, byIdFolder, &error);
        if (device.isEmpty())
            return error;
        port = device;
    }
    // The same port named twice in two ways.
    for (qsizetype i = 1; i < request.ports.size(); ++i)
        if (request.ports.indexOf(request.ports.at(i)) < i)
            return QStringLiteral("--port: port \"%1\" je uveden dvakrát").arg(request.ports.at(i));
    // The last resolved value becomes the single port, or empty when no --port was given.
    request.port = request.ports.isEmpty() ? QString() : request.ports.last();
    return QString();
}

} // namespace Vorlix
