#pragma once

// The lock file QSerialPort takes beside every port it opens ("LCK.." and the port's name, in the
// first usable lock folder). A process killed while it held the port leaves it behind, and
// QSerialPort then reads the port as busy until the lock is 30 s old.

#include <QString>

namespace Vorlix {

// Where QSerialPort keeps the lock of the port at `device` ("/dev/ttyS0" -> "/run/lock/LCK..ttyS0"
// through /var/lock); empty when no lock folder is usable.
QString serialPortLockFile(const QString &device);

// Removes the port's lock when it is stale: its process no longer runs, or it is empty and older
// than a second.
void removeStalePortLock(const QString &device);

} // namespace Vorlix
