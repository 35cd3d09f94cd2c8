#pragma once

// Module Shared: the program settings in settings.ini. loadSettings runs once at start-up (it
// also places the main window), saveSettings once when the main window closes; in between the
// settings live in the program settings record.
//
// Sections: Paths (OpenPath, SavePath), WindowsPos (the main window's and the comparison
// window's placement, twips), RecentFiles (File01, File02, ... oldest first, ended by "-"),
// Preferences (ComPort 0..3, CompareAfterSave 0/1) and Ports (COM1..COM4: the device each port
// name opens). A value that does not read as a number takes the key's default.

#include <QSize>
#include <QString>

class QWidget;

namespace Vorlix {

struct ProgramSettings;

// Reads the settings into the record and moves the main window; the recent files go to the
// record's recent-files list, group `recentGroup`.
void loadSettings(const QString &settingsFile, ProgramSettings &settings, QWidget *mainWindow,
                  quint16 recentGroup);

// Writes the record and the main window's position; true when the file was written.
bool saveSettings(const QString &settingsFile, const ProgramSettings &settings,
                  const QWidget *mainWindow, quint16 recentGroup);

// The screen's size in twips (pixels times twips per pixel, rounded).
QSize screenSizeTwips();

} // namespace Vorlix
