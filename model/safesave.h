#pragma once

// Writing a whole file so that a failure leaves the old file as it was. QSaveFile alone is not
// enough on Qt 6.4: commit() can answer true after its buffered write failed (a full disk) and
// then renames an empty temporary file over the target. Every file the program writes goes
// through writeFileWhole.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace Vorlix {

struct FileWriteError
{
    QFileDevice::FileError error = QFileDevice::NoError;
    QString text;        // the system's reason, in Czech where the program knows it
    int systemError = 0; // the system's error code (errno); 0 when none is known
};

// Replaces `fileName` by `bytes` atomically. False when anything failed on the way (the open, the
// write, the flush, the rename, or an error the file recorded); the old file, or its absence, is
// then left as it was. A target that exists but is not a regular file (a FIFO, a device) is
// refused without opening it.
bool writeFileWhole(const QString &fileName, const QByteArray &bytes,
                    FileWriteError *failure = nullptr);

// The failure number (ErrNo) of a file that could not be written: a full disk, a refused access
// and a failing device have their own; any other reason of the system is a path or file access
// error (the description then adds the reason). Without one, a failed write is a device input or
// output error and the rest a path or file access error.
int fileFailureNumber(const FileWriteError &failure);

// The description of that failure in a failure report: the number's own description, the file
// and, unless the number already names it, the system's reason ("Chyba přístupu k cestě nebo
// souboru: /media/usb/pump.prj (Systém souborů je jen pro čtení)").
QString fileFailureDescription(const FileWriteError &failure, const QString &fileName);

} // namespace Vorlix
