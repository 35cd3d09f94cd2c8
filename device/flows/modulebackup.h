#pragma once

// The copy of a module's contents that a Write keeps before it overwrites them: a project file
// that opens like any other, so a user can write the old configuration back.

#include <QString>

namespace Vorlix {

class Project;
class IMessageLog;

// Saves the module record as folder/modul-YYYY-MM-DD-HH-MM-SS.prj (the clock's time; "-2", "-3",
// ... are added rather than overwrite an earlier copy), creating the folder when missing, and
// logs one line 10 blanks in that names the file, or says that it could not be written. Returns
// the file, or an empty text when nothing was written. Never raises: a copy that fails must not
// stop the write.
// After a copy was saved, keeps the newest `keep` copies of the folder (the program settings'
// `[Preferences] BackupsKept`; 0 keeps all) and removes the older ones.
QString backupModuleContents(Project &module, const QString &folder, int keep, IMessageLog &log);

// Removes all but the newest `keep` copies of the folder (0 keeps all), the newest by the time in
// their names (and "-2", "-3", ... after the copy without a number). Other files are never
// touched. Returns how many copies were removed.
int pruneBackups(const QString &folder, int keep);

} // namespace Vorlix
