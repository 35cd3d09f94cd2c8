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
constexpr qint64 FillingGraceMs = 1000;

bool processIsGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

// The file name of the program a process runs, as QLockFile writes it; empty when it cannot be
// seen (another user's process, no /proc).
QString programOf(qint64 pid)
{
    QString program =
        QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()).fileName();
    const QString replaced = QStringLiteral(" (deleted)"); // the program was updated meanwhile
    if (program.endsWith(replaced))
        program.chop(replaced.size());
    return program;
}

} // namespace

bool isStaleLockFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    const bool settled = info.lastModified().msecsTo(QDateTime::currentDateTime()) > FillingGraceMs;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(1024).split('\n');
    // QLockFile's lines, or the one line of a UUCP lock (the process id in ASCII, padded).
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return settled; // empty or garbage: it names no process
    const QByteArray host = lines.value(2).trimmed();
    if (!host.isEmpty() && QString::fromUtf8(host) != QSysInfo::machineHostName())
        return false;
    if (processIsGone(pid))
        return true;
    // A live process of another program has taken the number of the one that died.
    const QString program = QString::fromUtf8(lines.value(1).trimmed());
    const QString running = programOf(pid);
    return !program.isEmpty() && !running.isEmpty() && running != program;
}

bool removeStaleLockFile(const QString &fileName)
{
    return isStaleLockFile(fileName) && QFile::remove(fileName);
}

} // namespace Vorlix
