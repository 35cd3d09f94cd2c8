/*
 * Builds and runs the modal QFileDialog that opens or saves a project file. It uses the *.prj
 * filters and prj as the default suffix. The start folder comes from the open project, else from
 * the last path in the settings, else it is the home folder. The dialog runs inside guarded, with
 * numbered at() calls between its stages.
 */
#include "app/common/projectfiledialog.h"

#include "model/failure.h"
#include "model/programsettings.h"
#include "model/strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace Vorlix {

QString dialogStartFolder(const QString &projectFile, const QString &lastUsedFile)
{
    // The project's own folder is tried before the last one used. A folder that is empty or is no
    // longer a directory is passed over.
    for (const QString &file : {projectFile, lastUsedFile}) {
        const QString folder = getPathOnly(file);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir(folder).absolutePath();
    }
    return QDir::homePath();
}

QStringList projectFileFilters()
{
    return {QStringLiteral("Project File (*.prj)"), QStringLiteral("All Files (*)")};
}

bool projectFileDialog(QWidget *parent, const ProgramSettings &settings, FileDialogMode mode,
                    QString &fileName, const QString &projectFile)
{
    return guarded(QStringLiteral("Shared.MyCommonDialog"), false, [&](Steps &at) {
        at(10);
        const QString extension = QStringLiteral("prj");
        const QStringList filters = projectFileFilters();
        QFileDialog dialog(parent);
        dialog.setNameFilters(filters);
        // The .prj filter is preselected in both modes.
        dialog.selectNameFilter(filters.first());
        dialog.setDefaultSuffix(extension);
        at(20);
        if (mode == FileDialogMode::Open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            // Opening starts from the folder last opened from (settings.openPath); saving starts
            // from the folder last saved to (settings.savePath).
            dialog.setDirectory(dialogStartFolder(projectFile, settings.openPath));
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDirectory(dialogStartFolder(projectFile, settings.savePath));
            // When a project is open, saving proposes its current file name inside the start
            // folder.
            if (!projectFile.isEmpty())
                dialog.selectFile(QFileInfo(projectFile).fileName());
        }
        at(30);
        // A cancelled dialog, or an accepted one with no selection, leaves fileName unchanged and
        // answers false.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        at(40);
        fileName = dialog.selectedFiles().first();
        return true;
    });
}

} // namespace Vorlix
