#pragma once

// Why a port cannot be opened, in plain words: the hint shown under E037 (a second paragraph of
// its box and a line of its own in the log). The facts about the device are gathered from the
// system (probeDevice); turning them into the hint is a pure function, so every case can be
// tried without the device.

#include "device/link/link.h"

#include <QString>
#include <QStringList>

namespace Vorlix {

// What the system tells about a device that would not open.
struct DeviceFacts
{
    QString path;  // the device as opened (/dev/ttyUSB0, a /dev/serial/by-id path...)
    QString owner; // the user that owns it; empty when unknown
    QString group; // the group that owns it; empty when unknown
    bool userInGroup = true;
    bool groupMayOpen = true;   // the group may read and write it (else only its owner may)
    QStringList holders;        // the other processes seen holding it open: "minicom (PID 4242)"
    bool heldHere = false;      // this program holds it itself (live measurement on the same port)
    bool holdersHidden = false; // some processes (other users', services) could not be looked at
};

// The hint for a LinkError of kind Open; empty for every other kind.
QString portOpenHint(const LinkError &error, const DeviceFacts &facts);

// Gathers the facts for the device: its group and whether the user belongs to it, and the
// processes found under /proc/*/fd holding it (readable entries only), by process id.
DeviceFacts probeDevice(const QString &path);

// portOpenHint for an error of the link with facts gathered from the system.
QString portOpenHintFor(const LinkError &error);

} // namespace Vorlix
