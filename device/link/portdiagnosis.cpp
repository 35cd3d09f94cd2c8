/*
 * Explains why a port would not open. probeDevice gathers the device's owner, group, group
 * permissions and current holders from the system. portOpenHint then picks the wording from the
 * errno in the LinkError and those facts, without touching the system itself, so every branch can
 * be tried with made-up facts. portOpenHintFor joins the two and probes only for errors of kind
 * Open.
 */
#include "device/link/portdiagnosis.h"

#include "device/link/portusage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorlix {

QString portOpenHint(const LinkError &error, const DeviceFacts &facts)
{
    if (error.kind != LinkErrorKind::Open)
        return QString();
    const QString &device = facts.path;
    // The errno decides the family of hint; ENOENT, ENODEV and ENXIO all mean nothing answers at
    // the path.
    switch (error.osError) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("Zařízení %1 neexistuje. Je převodník připojen?").arg(device);
    case EACCES:
    case EPERM:
        // When the user is already in the group, or the group is unknown (stat failed), no group
        // advice can help, so only the denial is reported.
        if (facts.userInGroup || facts.group.isEmpty())
            return QStringLiteral("Přístup k zařízení %1 byl odepřen.").arg(device);
        // Joining the group helps only where the group may use the device, and joining root
        // would hand out far more than a serial port.
        if (!facts.groupMayOpen || facts.group == QLatin1String("root"))
            return QStringLiteral("Přístup k zařízení %1 byl odepřen. Zařízení smí otevřít jen "
                                  "jeho vlastník (%2). Pomůže pravidlo udev, které zařízení dá "
                                  "skupině dialout (GROUP=\"dialout\", MODE=\"0660\"), a "
                                  "členství v ní; jinak požádejte správce systému.")
                .arg(device, facts.owner.isEmpty() ? QStringLiteral("?") : facts.owner);
        // Example: group "dialout" with read and write, user not a member, gives "...není ve
        // skupině dialout: sudo usermod -aG dialout $USER...".
        return QStringLiteral("Přístup k zařízení %1 byl odepřen. Uživatel není ve skupině "
                              "%2: sudo usermod -aG %2 $USER, pak se znovu přihlaste.")
            .arg(device, facts.group);
    case EBUSY:
        // This program holds the device (live measurement) and no other process was seen, so the
        // advice is to stop measuring.
        if (facts.heldHere && facts.holders.isEmpty())
            return QStringLiteral("Zařízení %1 má otevřené tento program (online měření). "
                                  "Vypněte měření a zkuste to znovu.")
                .arg(device);
        if (!facts.holders.isEmpty())
            return QStringLiteral("Zařízení %1 používá jiný program: %2. Ukončete ho a zkuste to "
                                  "znovu.")
                .arg(device, facts.holders.join(QStringLiteral(", ")));
        // Unseen processes are named as the likely holder only when no visible holder was found.
        if (facts.holdersHidden)
            return QStringLiteral("Zařízení %1 používá jiný program, který tento uživatel nevidí: "
                                  "program jiného uživatele nebo systémová služba (obvykle "
                                  "ModemManager, brltty nebo gpsd). Ukončete ho, případně "
                                  "požádejte správce systému, a zkuste to znovu.")
                .arg(device);
        return QStringLiteral("Zařízení %1 používá jiný program. Ukončete ho a zkuste to znovu.")
            .arg(device);
    default:
        // Any other errno, e.g. 5, gives "...nelze otevřít (chyba systému 5)"; the two arg calls
        // fill the device first, then the number.
        return QStringLiteral("Zařízení %1 nelze otevřít (chyba systému %2).")
            .arg(device)
            .arg(error.osError);
    }
}

namespace {

bool userInGroup(gid_t gid)
{
    // The effective group counts as membership even when getgroups does not list it.
    if (::getegid() == gid)
        return true;
    // A first call with zero size returns how many supplementary groups there are; the second call
    // fills them.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    // Looping to got rather than count means a failing second call (-1) matches nothing.
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == gid)
            return true;
    return false;
}

} // namespace

DeviceFacts probeDevice(const QString &path)
{
    DeviceFacts facts;
    facts.path = path;
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    // When stat fails only the path is set; group stays empty and the other fields keep their
    // defaults, so an EACCES hint falls back to the plain denial.
    if (::stat(native.constData(), &status) != 0)
        return facts;
    if (const struct passwd *owner = ::getpwuid(status.st_uid))
        facts.owner = QString::fromLocal8Bit(owner->pw_name);
    if (const struct group *owner = ::getgrgid(status.st_gid)) {
        facts.group = QString::fromLocal8Bit(owner->gr_name);
        // Root is counted as a member of every group.
        facts.userInGroup = ::geteuid() == 0 || userInGroup(status.st_gid);
    }
    // The group must have both read and write bits; mode 0640 gives false.
    facts.groupMayOpen = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // value() gives empty holders when the device has no entry, so all three fields below start
    // from defaults.
    const DeviceHolders held = findDeviceHolders({path}).value(path);
    for (const PortHolder &holder : held.others)
        facts.holders << holder.text();
    facts.heldHere = held.here;
    facts.holdersHidden = held.hidden;
    return facts;
}

QString portOpenHintFor(const LinkError &error)
{
    if (error.kind != LinkErrorKind::Open)
        return QString();
    return portOpenHint(error, probeDevice(error.path));
}

} // namespace Vorlix
