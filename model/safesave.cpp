#include "model/safesave.h"

#include "model/fileguard.h"

#include <QSaveFile>

namespace Vorlix {

bool WriteFileWhole(const QString &fileName, const QByteArray &bytes, FileWriteError *failure)
{
    const auto fail = [&](QFileDevice::FileError error, const QString &text) {
        if (failure)
            *failure = FileWriteError{
                error == QFileDevice::NoError ? QFileDevice::WriteError : error, text};
        return false;
    };
    if (CheckFile(fileName) == FileCheck::NotRegular)
        return fail(QFileDevice::OpenError, QStringLiteral("Not a regular file"));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.error(), file.errorString());
    // Each step is checked on its own and the recorded error once more before the rename: a
    // failed buffered write may show nowhere else.
    const bool written =
        file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        const FileWriteError error{file.error(), file.errorString()};
        file.cancelWriting();
        return fail(error.error, error.text);
    }
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return fail(file.error(), file.errorString());
    return true;
}

} // namespace Vorlix
