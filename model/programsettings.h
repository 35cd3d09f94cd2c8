#pragma once

// The program settings record: the values the program keeps apart from any project. The main
// window and the command-line session each own one, filled from settings.ini at start-up (the
// window writes it back at its end), and hand it to what reads it.

#include <QMap>
#include <QString>

namespace Vorlix {

class RecentFilesMenu;

struct ProgramSettings
{
    RecentFilesMenu *recentFiles = nullptr; // the main window's list; none until start-up
    QString openPath;                       // project file last opened
    QString savePath;                       // project file last saved
    quint8 port = 0;                        // 0 = COM1 ... 3 = COM4
    quint8 compareAfterWrite = 0;           // 1: a successful write is followed by a comparison
    qint32 compareWindowTop = 0;            // twips
    qint32 compareWindowLeft = 0;
    qint32 compareWindowWidth = 0;
    qint32 compareWindowHeight = 0;
    bool cellMarks = true;   // the editor's cells carry a dot or a ring besides their colour
    double editorZoom = 1.0; // the editor's inner width as a factor of the normal one
    int backupsKept = 200;   // copies of a module's contents kept in the backups folder; 0: all
    // Linux devices behind the port names ("COM1" -> "/dev/ttyUSB0"), section Ports of
    // settings.ini. A name without an entry means /dev/ttyS<n-1>.
    QMap<QString, QString> portDevices;
};

// "COM1" for index 0 ... "COM4" for index 3.
QString portName(int portIndex);

// The device a port name opens: the Ports entry for "COMn" (letter case ignored), /dev/ttyS<n-1>
// without one; any other name (a device path) is returned as it is.
QString deviceForPortName(const QString &portName, const ProgramSettings &settings);

} // namespace Vorlix
