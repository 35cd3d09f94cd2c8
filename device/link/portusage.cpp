/*
 * Works out who holds serial devices by reading /proc and lock files. findDeviceHolders walks
 * every process's fd links once for all the devices asked about. lockFileHolder reads the process
 * named in a port's lock file. portUsages combines both with existence, permission and console
 * checks into one PortUsage per device, and portUsageText renders a PortUsage as its status
 * phrase.
 */
#include "device/link/portusage.h"

#include "device/link/portlock.h"
#include "model/stalelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace Vorlix {

QString PortHolder::text() const
{
    // An unknown program shows as "?", e.g. {4242, ""} gives "? (PID 4242)".
    return QStringLiteral("%1 (PID %2)")
        .arg(program.isEmpty() ? QStringLiteral("?") : program)
        .arg(pid);
}

QString processName(qint64 pid)
{
    const QString entry = QStringLiteral("/proc/%1").arg(pid);
    QFile cmdline(entry + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        // cmdline is NUL-separated and its first field is the program path, e.g.
        // "/usr/bin/minicom" gives "minicom". An empty cmdline falls through to comm.
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        if (!first.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    QFile comm(entry + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
    return QString();
}

QHash<QString, DeviceHolders> findDeviceHolders(const QStringList &devices)
{
    QHash<QString, DeviceHolders> result;
    // The fd links point at the device itself, never at a symbolic link to it.
    QHash<QString, QStringList> asked; // resolved path -> the names it was asked by
    for (const QString &device : devices) {
        // Every requested name gets an entry, even a missing device, so callers can read results
        // with value().
        result.insert(device, DeviceHolders());
        const QString target = QFileInfo(device).canonicalFilePath();
        if (!target.isEmpty())
            asked[target].append(device);
    }
    // When none of the devices exists, /proc is not scanned and hidden stays false.
    if (asked.isEmpty())
        return result;
    const QDir proc(QStringLiteral("/proc"));
    std::vector<qint64> ids;
    for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 id = name.toLongLong(&numeric);
        if (numeric)
            ids.push_back(id);
    }
    // Sorting by process id puts each device's others list in ascending PID order.
    std::sort(ids.begin(), ids.end());
    const qint64 self = ::getpid();
    bool hidden = false;
    for (const qint64 id : ids) {
        const QDir fds(proc.filePath(QString::number(id)) + QStringLiteral("/fd"));
        // One unreadable fd folder sets hidden for every device, because that process could hold
        // any of them.
        if (::access(QFile::encodeName(fds.path()).constData(), R_OK | X_OK) != 0) {
            hidden = true; // another user's process or a service
            continue;
        }
        // A process with several descriptors on one device is counted once.
        QStringList held; // each device once per process
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
            if (asked.contains(target) && !held.contains(target))
                held.append(target);
        }
        for (const QString &target : std::as_const(held)) {
            for (const QString &device : asked.value(target)) {
                DeviceHolders &holders = result[device];
                // This process sets here instead of being listed among the others.
                if (id == self)
                    holders.here = true;
                else
                    holders.others.append({id, processName(id)});
            }
        }
    }
    // hidden describes the whole scan, not one device, so every entry gets the same value.
    for (DeviceHolders &holders : result)
        holders.hidden = hidden;
    return result;
}

std::optional<PortHolder> lockFileHolder(const QString &lockFile)
{
    // A missing path, a non-file or a lock that isStaleLockFile rejects names no holder.
    if (lockFile.isEmpty() || !QFileInfo(lockFile).isFile() || isStaleLockFile(lockFile))
        return std::nullopt;
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first 1024 bytes are read: line one holds the process id, line two the program
    // name.
    const QList<QByteArray> lines = file.read(1024).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    // The first line must parse as a positive process id.
    if (!ok || pid <= 0)
        return std::nullopt;
    // The live process says what it runs; the lock's own line is the fallback for one that
    // cannot be looked at.
    QString program = processName(pid);
    if (program.isEmpty())
        program = QString::fromLocal8Bit(lines.value(1).trimmed());
    return PortHolder{pid, program};
}

namespace {

// The devices of the system console ("/dev/ttyS0", "/dev/tty0").
QStringList consoleDevices()
{
    QFile active(QStringLiteral("/sys/class/tty/console/active"));
    if (!active.open(QIODevice::ReadOnly))
        return {};
    QStringList devices;
    // simplified() collapses the separators and the trailing newline, e.g. "tty0 ttyS0\n" gives
    // "/dev/tty0" and "/dev/ttyS0".
    for (const QByteArray &name : active.readAll().simplified().split(' '))
        if (!name.isEmpty())
            devices.append(QStringLiteral("/dev/") + QString::fromLocal8Bit(name));
    return devices;
}

} // namespace

QList<PortUsage> portUsages(const QStringList &devices)
{
    const QHash<QString, DeviceHolders> held = findDeviceHolders(devices);
    const QStringList console = consoleDevices();
    const qint64 self = ::getpid();
    QList<PortUsage> usages;
    for (const QString &device : devices) {
        PortUsage usage;
        usage.device = device;
        const QByteArray native = QFile::encodeName(device);
        usage.exists = QFileInfo::exists(device);
        // The user needs both read and write access; a missing device is never openable.
        usage.mayOpen = usage.exists && ::access(native.constData(), R_OK | W_OK) == 0;
        const QString resolved = resolvedDevicePath(device);
        // The resolved path is compared, so a symbolic link to the console device also counts as
        // the console.
        usage.console = console.contains(resolved) || resolved == QLatin1String("/dev/console");
        const DeviceHolders holders = held.value(device);
        usage.heldHere = holders.here;
        // The lock's process is listed first; when the lock names this process, heldHere is set
        // instead.
        if (const std::optional<PortHolder> locker = lockFileHolder(serialPortLockFile(device))) {
            if (locker->pid == self)
                usage.heldHere = true;
            else
                usage.holders.append(*locker);
        }
        // /proc holders already listed by the lock are skipped by PID, so a process found both
        // ways appears once.
        for (const PortHolder &holder : holders.others)
            if (std::none_of(usage.holders.cbegin(), usage.holders.cend(),
                             [&](const PortHolder &known) { return known.pid == holder.pid; }))
                usage.holders.append(holder);
        usages.append(usage);
    }
    return usages;
}

QString portUsageText(const PortUsage &usage)
{
    if (!usage.exists)
        return QStringLiteral("neexistuje");
    QStringList holders;
    for (const PortHolder &holder : usage.holders)
        holders.append(holder.text());
    if (usage.heldHere)
        holders.append(QStringLiteral("tento program"));
    // The console state takes precedence over holders and over free; when the user may not open
    // the device, the permission note is added after any of these.
    QString text = usage.console ? QStringLiteral("systémová konzole")
                   : holders.isEmpty()
                       ? QStringLiteral("volný")
                       : QStringLiteral("používá ho ") + holders.join(QStringLiteral(", "));
    if (!usage.mayOpen)
        text += QStringLiteral("; tento uživatel ho nesmí otevřít");
    return text;
}

} // namespace Vorlix
