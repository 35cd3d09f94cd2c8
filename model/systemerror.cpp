/*
 * Turns the system's error codes into Czech reasons for failure reports, and does the low-level
 * writing that produces such codes. systemReasonText maps the common file errors to fixed Czech
 * sentences and falls back to the system's own text. systemReasonClause lowers the first letter so
 * the reason can follow a colon. writeAll repeats ::write until every byte is out, and
 * folderWriteError runs it on a temporary file to learn why a folder refuses writes.
 */
#include "model/systemerror.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace Vorlix {

QString systemReasonText(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("Disk je plný");
    case EDQUOT:
        return QStringLiteral("Byla překročena disková kvóta");
    case EFBIG:
        return QStringLiteral("Soubor by překročil největší povolenou velikost");
    case EROFS:
        return QStringLiteral("Systém souborů je jen pro čtení");
    case EACCES:
        return QStringLiteral("Přístup odepřen");
    case EPERM:
        return QStringLiteral("Operace není povolena");
    case ENOENT:
        return QStringLiteral("Soubor nebo složka neexistuje");
    case ENOTDIR:
        return QStringLiteral("Část cesty není složka");
    case EISDIR:
        return QStringLiteral("Na místě souboru je složka");
    case ENAMETOOLONG:
        return QStringLiteral("Název souboru je příliš dlouhý");
    case EIO:
        return QStringLiteral("Chyba vstupu nebo výstupu zařízení");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Je otevřeno příliš mnoho souborů");
    case ENOMEM:
        return QStringLiteral("Nedostatek paměti");
    case EBUSY:
        return QStringLiteral("Zařízení nebo prostředek je obsazen");
    default:
        // A code with no Czech sentence above gets the system's own message, decoded from the
        // local 8-bit encoding.
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

QString systemReasonClause(int code)
{
    QString text = systemReasonText(code);
    // An empty reason has no first character to lower.
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

int writeAll(int descriptor, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written,
                                  static_cast<size_t>(bytes.size() - written));
        // A signal interrupted the call; it is repeated from the same offset.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it is reported as ENOSPC; a negative result
        // keeps the system's code. For example, 512 bytes of which the first call takes 300 and
        // the second returns 0 give ENOSPC.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        written += n;
    }
    return 0;
}

int folderWriteError(const QString &folder)
{
    // mkstemp rewrites the trailing XXXXXX in place with a unique name and opens the file, so the
    // path must be a writable buffer ending in exactly those six characters.
    QByteArray path = QFile::encodeName(folder) + "/.vorlix-write-test-XXXXXX";
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0)
        return errno;
    // About what a lock file or a line holds.
    const int failure = writeAll(descriptor, QByteArray(512, 'x'));
    ::close(descriptor);
    ::unlink(path.constData());
    // By now the test file is closed and removed, whatever the write gave.
    return failure;
}

} // namespace Vorlix
