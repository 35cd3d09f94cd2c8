#pragma once

// Lock files (QLockFile's form: process id, program name, host name, one per line) left behind
// by a process that died. QLockFile counts an empty lock, whose writer died between creating and
// filling it, as held until its stale time runs out (never with a stale time of 0).

#include <QString>

namespace Vorlix {

// True when the lock file is stale at once: it names no live process of this machine. That is a
// process that no longer runs, a live process that runs another program than the lock says (the
// number was reused), or no process id at all (empty or garbage) once the file is older than a
// second. False for a missing file, a lock of another machine and a lock whose process is alive
// (a lock that names no program, as other programs' UUCP locks, is held while its process runs).
bool isStaleLockFile(const QString &fileName);

// Removes the lock file when it is stale; true when it was removed.
bool removeStaleLockFile(const QString &fileName);

} // namespace Vorlix
