#pragma once

// The project file (*.prj): a profile file with the sections HEADER, Info, TableRanges,
// TableOutputs, Description and Calibration. Neither reading nor writing touches the holder's
// file state (file name, modified): that is the caller's.

#include "model/projectrepairs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Vorlix {

class Project;

// The numbers are what vorlix-cli's show prints.
enum class LoadResult {
    NotAProject = -1, // nothing in the project changed
    Repaired = 0,     // values had to be supplied or changed
    Intact = 1        // loaded as stored
};

// Replaces the project's contents by the file's, repairing what is missing or unusable. *failed
// (when given) tells whether an unexpected failure (reported) ended the loading on the way: the
// project then holds what was read up to it, and the result is Repaired. *repairs (when given)
// tells what was repaired.
LoadResult readProjectFile(const QString &fileName, Project &project, bool *failed = nullptr,
                           ProjectRepairs *repairs = nullptr);
// Writes the project and sets its date-time text to the moment written; false when it has no
// table or the file could not be written (the failure is reported then). The old file is replaced
// whole or not at all.
bool writeProjectFile(const QString &fileName, Project &project);

// The two on bytes instead of a file: what reading a file of these bytes gives, and the bytes a
// save into a new file writes (empty when it fails). The rules without the disk, for fuzzing.
LoadResult readProjectBytes(const QByteArray &bytes, Project &project, bool *failed = nullptr,
                            ProjectRepairs *repairs = nullptr);
QByteArray projectFileBytes(Project &project);

// The parts of the two, each on its own keys of the file: read the file, do the keys, write it
// back. readProjectDescription is true when every piece was present, readProjectCalibration when
// nothing had to be repaired; writeProjectDateTime returns the moment written (and sets the
// project's text), readProjectDateTime gives the text to show.
void writeProjectDescription(const QString &fileName, const Project &project);
bool readProjectDescription(const QString &fileName, Project &project);
QDateTime writeProjectDateTime(const QString &fileName, Project &project);
QString readProjectDateTime(const QString &fileName);
bool writeProjectCalibration(const QString &fileName, const Project &project);
bool readProjectCalibration(const QString &fileName, Project &project);

} // namespace Vorlix
