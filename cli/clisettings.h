#pragma once

// The settings vorlix-cli works with: settings.ini read the way the window reads it (port index,
// compare after write, the Ports section), and the --port option on top of them.

#include <QString>

namespace Vorlix {

struct ProgramSettings;

// Environment variable naming the settings.ini to read (for tests and odd installations).
inline const QString SettingsEnvironmentVariable = QStringLiteral("VORLIX_SETTINGS");

// settings.ini to read: the --settings option, else VORLIX_SETTINGS, else the one the window uses
// when it is installed beside vorlix-cli (beside the executable, or the user's configuration
// folder where that cannot be written).
QString cliSettingsFile(const QString &option);

// Fills the record's port, compare after write and port map from the file (a missing file gives
// the defaults: COM1, no comparison).
void loadCliSettings(const QString &settingsFile, ProgramSettings &settings);

// --port: COM1 to COM4 select that port; a device path is opened in place of the port selected.
void applyPortOption(const QString &port, ProgramSettings &settings);

} // namespace Vorlix
