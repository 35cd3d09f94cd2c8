/*
 * Two checks on a named file before it is opened. checkFile classifies the file from QFileInfo
 * alone. fileReadCause builds a sentence for the user saying why the file cannot be read, and
 * gives an empty text when the file is absent or readable.
 */
#include "model/fileguard.h"

#include "model/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorlix {

FileCheck checkFile(const QString &fileName, qint64 maxSize)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileCheck::Missing;
    if (!info.isFile())
        return FileCheck::NotRegular;
    if (maxSize >= 0 && info.size() > maxSize)
        return FileCheck::TooLarge;
    return FileCheck::Regular;
}

QString fileReadCause(const QString &fileName, qint64 maxSize)
{
    const auto cause = [&](const QString &reason) {
        return QStringLiteral("Soubor %1 nelze číst: %2.").arg(fileName, reason);
    };
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0)
        return errno == ENOENT ? QString() : cause(systemReasonClause(errno));
    if (S_ISDIR(status.st_mode))
        return cause(QStringLiteral("je to složka"));
    if (S_ISFIFO(status.st_mode))
        return cause(QStringLiteral("je to pojmenovaná roura (FIFO)"));
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return cause(QStringLiteral("je to zařízení"));
    if (!S_ISREG(status.st_mode))
        return cause(QStringLiteral("není to obyčejný soubor"));
    if (maxSize >= 0 && status.st_size > maxSize) {
        constexpr qint64 MiB = 1024 * 1024;
        // Whole mebibytes are shown as MiB, so ProjectFileMaxSize (16777216) gives "16 MiB"; any
        // other limit is shown in bytes.
        const QString limit = maxSize % MiB == 0 ? QStringLiteral("%1 MiB").arg(maxSize / MiB)
                                                 : QStringLiteral("%1 bajtů").arg(maxSize);
        return cause(QStringLiteral("má %1 bajtů, program čte soubory nejvýše do %2")
                         .arg(qint64(status.st_size))
                         .arg(limit));
    }
    // O_NONBLOCK keeps the open from waiting on anything the earlier checks let through, and
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return cause(systemReasonClause(errno));
    char byte = 0;
    // Reading one byte proves the contents are reachable; an empty file reads 0 bytes, which
    // counts as success.
    const bool read = ::read(descriptor, &byte, 1) >= 0;
    // errno is saved before close, which may change it.
    const int failure = errno;
    ::close(descriptor);
    return read ? QString() : cause(systemReasonClause(failure));
}

} // namespace Vorlix
