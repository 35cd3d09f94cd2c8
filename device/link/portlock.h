#pragma once

// The lock file QSerialPort takes beside every port it opens ("LCK.." and the port's name, in the
// first usable lock folder). A process killed while it held the port leaves it behind, and
// QSerialPort then reads the port as busy until the lock is 30 s old.
//
// The lock belongs to the device, not to the name it was given: a port is opened by its resolved
// path, so that a symbolic link (/dev/serial/by-id/..., a simulator's link) and the device itself
// share one lock and two programs never open one device under two names.

#include <QString>

namespace Vorlix {

// The device behind a port name: the path with every symbolic link resolved; the name as given
// when nothing is there.
QString resolvedDevicePath(const QString &device);

// Where QSerialPort keeps the lock of the port at `device`, named after the resolved device
// ("/dev/ttyS0" -> "/run/lock/LCK..ttyS0" through /var/lock); empty when no lock folder is usable.
QString serialPortLockFile(const QString &device);

// Removes the port's lock when it is stale (see isStaleLockFile).
void removeStalePortLock(const QString &device);

} // namespace Vorlix
