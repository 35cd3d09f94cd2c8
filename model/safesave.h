#pragma once

// Writing a whole file so that a failure leaves the old file as it was. QSaveFile alone is not
// enough on Qt 6.4: commit() can answer true after its buffered write failed (a full disk) and
// then renames an empty temporary file over the target. Every file the program writes goes
// through WriteFileWhole.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace Vorlix {

struct FileWriteError
{
    QFileDevice::FileError error = QFileDevice::NoError;
    QString text; // the system's reason
};

// Replaces `fileName` by `bytes` atomically. False when anything failed on the way (the open, the
// write, the flush, the rename, or an error the file recorded); the old file, or its absence, is
// then left as it was. A target that exists but is not a regular file (a FIFO, a device) is
// refused without opening it.
bool WriteFileWhole(const QString &fileName, const QByteArray &bytes,
                    FileWriteError *failure = nullptr);

} // namespace Vorlix
