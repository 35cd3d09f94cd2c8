#pragma once

// Writing a whole file so that a failure leaves the old file as it was: the bytes go into a new
// file in the same folder, onto the disk, and that file then takes the target's name in one
// rename. (QSaveFile is not used: on Qt 6.4 its commit() can answer true after its buffered write
// failed, and it asks the filesystem about the target several times over.) Every file the
// program writes goes through writeFileWhole.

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

// Replaces `fileName` by `bytes` atomically and durably (the new bytes are on the disk before
// the rename). False when anything failed on the way (the open, the write, the sync, the
// rename); the old file, or its absence, is then left as it was. A link is followed and the file
// it names replaced; the new file keeps the old one's permissions. A target that exists but is not
// a regular file (a FIFO, a device), or that the user may not write, is refused without opening
// it.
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
