#pragma once

// Lock files (QLockFile's form: process id, program name, host name, one per line) left behind
// by a process that died. QLockFile counts an empty lock, whose writer died between creating and
// filling it, as held until its stale time runs out (never with a stale time of 0).

#include <QString>

namespace Vorlix {

// True when the lock file is stale at once: the process it names no longer runs on this
// machine, or it is empty and older than a second. False for a missing file, a lock of another
// machine and a lock whose process is alive.
bool IsStaleLockFile(const QString &fileName);

// Removes the lock file when it is stale; true when it was removed.
bool RemoveStaleLockFile(const QString &fileName);

} // namespace Vorlix
