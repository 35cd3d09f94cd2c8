#pragma once

// Where settings.ini lives: in the program's directory (the directory of the executable), or,
// where that cannot be written, in the user's configuration folder. The window and vorlix-cli
// find it the same way (both name the application "Vorlix" for the fallback folder).

#include <QString>

namespace Vorlix {

inline const QString SettingsFileName = QStringLiteral("settings.ini");

// The folder for settings.ini when the program lives in `programDirectory`.
QString SettingsDirectoryFor(const QString &programDirectory);

// settings.ini of the running program.
QString DefaultSettingsFilePath();

// The folder that keeps a module's contents before a write overwrites them: "backups" beside
// settings.ini.
QString BackupFolderFor(const QString &settingsFile);

} // namespace Vorlix
