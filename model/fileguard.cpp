#include "model/fileguard.h"

#include <QFileInfo>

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

} // namespace Vorlix
