#include "model/stalelock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace Vorlix {

namespace {

// A lock younger than this may be one another process is just filling.
constexpr qint64 EmptyLockGraceMs = 1000;

bool processIsGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

} // namespace

bool IsStaleLockFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    if (info.size() == 0)
        return info.lastModified().msecsTo(QDateTime::currentDateTime()) > EmptyLockGraceMs;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(1024).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    const QByteArray host = lines.value(2).trimmed();
    if (!host.isEmpty() && QString::fromUtf8(host) != QSysInfo::machineHostName())
        return false;
    return processIsGone(pid);
}

bool RemoveStaleLockFile(const QString &fileName)
{
    return IsStaleLockFile(fileName) && QFile::remove(fileName);
}

} // namespace Vorlix
