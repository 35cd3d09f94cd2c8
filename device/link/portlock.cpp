/*
 * Finds the lock file QSerialPort keeps for a device and removes it when it is stale. The device
 * name is resolved through symbolic links first, so every alias of one device maps to the same
 * lock file.
 */
#include "device/link/portlock.h"

#include "model/stalelock.h"

#include <QFileInfo>
#include <QStringList>

namespace Vorlix {

QString resolvedDevicePath(const QString &device)
{
    const QString resolved = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath is empty when nothing exists at the path, so the given name is used
    // unchanged.
    return resolved.isEmpty() ? device : resolved;
}

QString serialPortLockFile(const QString &device)
{
#ifdef Q_OS_UNIX
    // QSerialPort's own search order: the first folder it may read and write.
    static const QStringList folders = {QStringLiteral("/var/lock"),
                                        QStringLiteral("/etc/locks"),
                                        QStringLiteral("/var/spool/locks"),
                                        QStringLiteral("/var/spool/uucp"),
                                        QStringLiteral("/tmp"),
                                        QStringLiteral("/var/lock/lockdev"),
                                        QStringLiteral("/run/lock")};
    QString name = resolvedDevicePath(device);
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    // Example: "/dev/ttyUSB0" gives "ttyUSB0", while a path outside /dev such as "/tmp/sim/pty"
    // gives "_tmp_sim_pty".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (info.isReadable() && info.isWritable())
            return folder + QStringLiteral("/LCK..") + name;
    }
#else
    Q_UNUSED(device);
#endif
    // Non-Unix builds, and Unix with no usable folder, return empty, and removeStalePortLock then
    // does nothing.
    return {};
}

void removeStalePortLock(const QString &device)
{
    const QString lock = serialPortLockFile(device);
    if (!lock.isEmpty())
        removeStaleLockFile(lock);
}

} // namespace Vorlix
