#include "model/systemerror.h"

#include <cerrno>
#include <cstring>

namespace Vorlix {

QString SystemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("na disku není místo");
    case EDQUOT:
        return QStringLiteral("překročena disková kvóta");
    case EFBIG:
        return QStringLiteral("soubor by překročil povolenou velikost");
    case EROFS:
        return QStringLiteral("systém souborů je jen pro čtení");
    case EACCES:
    case EPERM:
        return QStringLiteral("přístup odepřen");
    case ENOENT:
        return QStringLiteral("soubor nebo složka neexistuje");
    case EIO:
        return QStringLiteral("chyba vstupu nebo výstupu zařízení");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

} // namespace Vorlix
