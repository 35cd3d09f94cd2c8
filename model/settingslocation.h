#pragma once

// Where settings.ini lives: in the program's directory (the directory of the executable), or,
// where that cannot be written or the program is installed in a bin folder, in the user's
// configuration folder (~/.config/Vorlix). The window and vorlix-cli
// find it the same way (both name the application "Vorlix" for the fallback folder).

#include <QString>

namespace Vorlix {

inline const QString SettingsFileName = QStringLiteral("settings.ini");

// The folder for settings.ini when the program lives in `programDirectory`.
QString settingsDirectoryFor(const QString &programDirectory);

// settings.ini of the running program.
QString defaultSettingsFilePath();

// True when `settingsFile` is the user's settings.ini in the configuration folder, as for an
// installed program whose own folder cannot be written. Its companions then go to the user's data
// folder (backups) and runtime folder (the single-instance lock).
bool isUserSettingsFile(const QString &settingsFile);

// The folder that keeps a module's contents before a write overwrites them: "backups" beside
// settings.ini, or in the user's data folder (~/.local/share/Vorlix/backups) for the user's
// settings.ini.
QString backupFolderFor(const QString &settingsFile);

} // namespace Vorlix
