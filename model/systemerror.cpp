#include "model/systemerror.h"

#include <cerrno>
#include <cstring>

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
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

} // namespace Vorlix
