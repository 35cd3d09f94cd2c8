#include "app/handover/singleinstance.h"

#include "model/settingslocation.h"
#include "model/stalelock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Vorlix {

SingleInstance::SingleInstance(const QString &lockFilePath)
    : m_lock(lockFilePath)
{
    // A lock is stale only when its process is gone, never because of its age; an empty lock
    // (its writer died before filling it) names no process and goes after a second.
    removeStaleLockFile(lockFilePath);
    m_lock.setStaleLockTime(0);
    // A lock that cannot be made at all says nothing about another instance.
    m_first = m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError;
}

QString instanceLockPath(const QString &settingsFilePath)
{
    const QString name = QStringLiteral("vorlix.lock");
    if (isUserSettingsFile(settingsFilePath)) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return QDir(runtime).filePath(name);
    }
    return QFileInfo(settingsFilePath).absoluteDir().filePath(name);
}

} // namespace Vorlix
