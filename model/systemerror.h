#pragma once

// The operating system's reason for a failed file operation, said in Czech, and the failure
// number that names it in a failure report.

#include <QByteArrayView>
#include <QString>

namespace Vorlix {

// The reason behind the system's error code (errno) in Czech, a sentence without its full stop
// ("Disk je plný"); the system's own text for a code the program does not know.
QString systemReasonText(int code);
// The same continuing a sentence ("nelze zapsat: disk je plný").
QString systemReasonClause(int code);

// Writes all the bytes to an open file descriptor, again after an interrupted call. 0, or the
// system's error code of the write that failed (ENOSPC for a write that took nothing).
int writeAll(int descriptor, QByteArrayView bytes);

// Why a small file cannot be made and written in `folder` now, as the system's error code
// (ENOSPC, EFBIG, EACCES, EROFS...): it tries with a file that is removed again. 0 when it can.
// For a failure whose own call gave no code (a lock file that could not be written).
int folderWriteError(const QString &folder);

} // namespace Vorlix
