#pragma once

// Checks made on a file a user names before it is opened: opening a FIFO blocks until a writer
// comes, and a device or a huge file is no profile file either.

#include <QString>

namespace Vorlix {

// The largest project file that is read; a larger one is no project.
constexpr qint64 ProjectFileMaxSize = 16 * 1024 * 1024;

enum class FileCheck {
    Regular,    // a regular file (or a link to one) within the size asked for
    Missing,    // nothing of that name
    NotRegular, // a FIFO, a device, a folder, a socket
    TooLarge    // a regular file larger than the size asked for
};

// What `fileName` is, without opening it. A negative maxSize accepts any size.
FileCheck checkFile(const QString &fileName, qint64 maxSize = -1);

// Why `fileName` cannot be read at all, as a sentence for the user ("Soubor /a/b.prj nelze číst:
// přístup odepřen."): its rights or a folder's, a size above maxSize (with the limit), a folder,
// a device or a FIFO in its place (not opened), the system's reason of a failed read. Empty when
// it is not there or can be read: then its contents decide.
QString fileReadCause(const QString &fileName, qint64 maxSize = -1);

} // namespace Vorlix
