#pragma once

// Where settings.ini lives: in the program's directory (the directory of the executable), or,
// where that cannot be written, in the user's configuration folder.

#include <QString>

namespace Vorlix {

inline const QString SettingsFileName = QStringLiteral("settings.ini");

// The folder for settings.ini when the program lives in `programDirectory`.
QString SettingsDirectoryFor(const QString &programDirectory);

// settings.ini of the running program.
QString DefaultSettingsFilePath();

} // namespace Vorlix
