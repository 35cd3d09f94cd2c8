#pragma once

// ModuleContext: everything a module command needs from the program that runs it, in one value:
// which port to open and how, the user (boxes and questions), the message log, the busy pointer,
// the transfer monitor, live measurement to step aside for, and the options the commands read.
// The window and vorlix-cli each build one; the tests build theirs with fakes. Nothing here is
// owned: the pointers name objects that outlive every command run with the context.

#include "device/link/serialport.h"
#include "model/commandui.h"
#include "model/userinterface.h"

#include <QMap>
#include <QString>

namespace Vorlix {

class LiveMeasurement;
class TransferMonitor;
struct ProgramSettings;

struct ModuleContext
{
    // The port the commands open: "COM1" to "COM4" or a device path.
    QString portName = QStringLiteral("COM1");
    // The devices behind the port names (settings.ini, section Ports).
    QMap<QString, QString> portDevices;
    // Makes the ports; empty: the system's serial ports.
    SerialPortFactory ports;

    IUserInterface *ui = nullptr;
    IMessageLog *log = nullptr;
    IBusyPointer *busy = nullptr;
    // Watches the transfers and carries the user's request to stop; none: not watched.
    TransferMonitor *transfers = nullptr;
    // Steps aside for every command; none: nothing measures.
    LiveMeasurement *measurement = nullptr;

    // A successful Write is followed by a comparison.
    bool compareAfterWrite = false;
    // Receives the copy of a module's contents before a Write; empty: no copy.
    QString backupFolder;
    // How many of the newest copies the backup folder keeps; 0: all.
    int backupsKept = 0;
    // What a Write does when the copy cannot be saved (a full or read-only disk): ask whether to
    // write without it (the answer No is the default), or stop before anything is written.
    enum class MissingBackup { Ask, Stop };
    MissingBackup missingBackup = MissingBackup::Ask;

    // The parts, with stand-ins where none is given: boxes go to standard error and answer with
    // their cancelling button, log lines and the busy pointer go nowhere.
    IUserInterface &user() const;
    IMessageLog &messages() const;
    IBusyPointer &busyPointer() const;

    // The device the port name opens.
    QString device() const;
    // A new, closed port.
    std::unique_ptr<SerialPort> makePort() const;
};

// The context settings.ini asks for: its port and the devices behind the port names, compare
// after write, and the module copies in the backup folder beside `settingsFile`, as many as it
// keeps. The caller adds the user's side (boxes, log, busy pointer).
ModuleContext moduleContextFromSettings(const ProgramSettings &settings,
                                        const QString &settingsFile);

} // namespace Vorlix
