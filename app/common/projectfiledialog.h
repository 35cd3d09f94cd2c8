#pragma once

// The dialogs that pick a project file, and the folder every file dialog of the window starts in.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Vorlix {

struct ProgramSettings;

enum class FileDialogMode { Open = 1, Save = 2 };

// The file dialog step: true when the user chose a file (its full path in fileName).
using FileDialogFunction = std::function<bool(FileDialogMode mode, QString &fileName)>;

// The folder a file dialog starts in: that of the open project's file, else that of the file last
// used, else the home folder (a folder that no longer exists is passed over).
QString dialogStartFolder(const QString &projectFile, const QString &lastUsedFile);

// The filters of every dialog that picks a project file: "Project File (*.prj)" first, then all
// files.
QStringList projectFileFilters();

// The project file dialog: filters "Project File (*.prj)" and all files, default extension prj;
// it starts in dialogStartFolder (with the file last opened, or saved, of the settings as the last
// one used). Opening wants an existing file; saving offers the project's own file name and asks
// before overwriting.
bool projectFileDialog(QWidget *parent, const ProgramSettings &settings, FileDialogMode mode,
                    QString &fileName, const QString &projectFile = QString());

} // namespace Vorlix
