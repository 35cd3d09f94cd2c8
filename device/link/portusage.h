#pragma once

// Who holds a serial device and whether this user may open it, as a bench sees its ports: the
// processes that have the device open (their entries under /proc/*/fd), the process named by the
// port's lock file (LCK..ttyUSB0 in /run/lock or /var/lock), and the device's permissions. All of
// it is read from the file system; no program is run.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Vorlix {

struct PortHolder
{
    qint64 pid = 0;
    QString program; // "minicom"; empty when it cannot be told

    // "minicom (PID 4242)"
    QString text() const;
    friend bool operator==(const PortHolder &, const PortHolder &) = default;
};

// The processes seen with one device open.
struct DeviceHolders
{
    QList<PortHolder> others; // other processes, by process id
    bool here = false;        // this process has it open itself
    bool hidden = false;      // some processes (other users', services) could not be looked at
};

// One pass over /proc for every device (paths as given, matched by the device behind them).
QHash<QString, DeviceHolders> findDeviceHolders(const QStringList &devices);

// The program of a process: the first word of its command line, else its short name; empty when
// the process is gone.
QString processName(qint64 pid);

// The live process a lock file names (QLockFile's form or a UUCP lock: the process id on the
// first line, QLockFile's program on the second); nothing for a missing or stale lock.
std::optional<PortHolder> lockFileHolder(const QString &lockFile);

struct PortUsage
{
    QString device;            // as asked for
    bool exists = false;       // something is there
    bool mayOpen = false;      // this user may read and write it
    bool console = false;      // the system console (/sys/class/tty/console/active)
    QList<PortHolder> holders; // the lock's process first, then the others that have it open
    bool heldHere = false;     // this process has it open

    bool inUse() const { return heldHere || !holders.isEmpty(); }
    // Worth asking for a module: there, openable, nobody on it, and not the console.
    bool free() const { return exists && mayOpen && !console && !inUse(); }
    friend bool operator==(const PortUsage &, const PortUsage &) = default;
};

// The usage of each device, in the given order.
QList<PortUsage> portUsages(const QStringList &devices);

// "volný", "používá ho minicom (PID 4242)", "systémová konzole", each followed by
// "; tento uživatel ho nesmí otevřít" when the permissions say so; "neexistuje" for a missing one.
QString portUsageText(const PortUsage &usage);

} // namespace Vorlix
