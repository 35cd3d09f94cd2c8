#include "model/safesave.h"

#include "model/failure.h"
#include "model/fileguard.h"
#include "model/systemerror.h"

#include <QSaveFile>

#include <cerrno>

namespace Vorlix {

bool writeFileWhole(const QString &fileName, const QByteArray &bytes, FileWriteError *failure)
{
    // errno is read right after the step that failed: QFileDevice keeps only its own error kind
    // and the system's English text.
    const auto fail = [&](QFileDevice::FileError error, const QString &qtText, int code) {
        if (failure)
            *failure =
                FileWriteError{error == QFileDevice::NoError ? QFileDevice::WriteError : error,
                               code != 0 ? systemReasonText(code) : qtText, code};
        return false;
    };
    if (checkFile(fileName) == FileCheck::NotRegular)
        return fail(QFileDevice::OpenError, QStringLiteral("Nejde o obyčejný soubor"), 0);

    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.error(), file.errorString(), errno);
    // Each step is checked on its own and the recorded error once more before the rename: a
    // failed buffered write may show nowhere else.
    errno = 0;
    const bool written =
        file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        const int code = errno;
        const QFileDevice::FileError error = file.error();
        const QString text = file.errorString();
        file.cancelWriting();
        return fail(error, text, code);
    }
    errno = 0;
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return fail(file.error(), file.errorString(), errno);
    return true;
}

int fileFailureNumber(const FileWriteError &failure)
{
    switch (failure.systemError) {
    case 0: // no reason from the system: the kind of step that failed
        break;
    case ENOSPC:
        return ErrNo::DiskFull;
    case EACCES:
    case EPERM:
        return ErrNo::PermissionDenied;
    case EIO:
        return ErrNo::DeviceIoError;
    default: // a read-only filesystem, a file size limit, a missing folder...
        return ErrNo::PathFileAccessError;
    }
    switch (failure.error) {
    case QFileDevice::PermissionsError:
        return ErrNo::PermissionDenied;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return ErrNo::DeviceIoError;
    default:
        return ErrNo::PathFileAccessError;
    }
}

QString fileFailureDescription(const FileWriteError &failure, const QString &fileName)
{
    const QString named = standardErrorDescription(fileFailureNumber(failure));
    QString description = named + QStringLiteral(": ") + fileName;
    if (failure.systemError != 0 && failure.text != named)
        description += QStringLiteral(" (") + failure.text + QLatin1Char(')');
    return description;
}

} // namespace Vorlix
