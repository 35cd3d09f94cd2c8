#pragma once

// The main window's handling of the current project as a document: new, open (dialog or recent
// list), save, save as, asking before unsaved changes are dropped, and the window caption that
// follows the file name and the modified state. The project and its file state live in a
// ProjectDocument; the views follow its signals.

#include "model/userinterface.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Vorlix {

class CRecentFiles;
class ProjectDocument;
struct ProgramSettings;

// The name shown for a project without a file.
inline const QString NewProjectName = QStringLiteral("nový.prj");

// What the lifecycle asks of the window that shows the project.
class IProjectView
{
public:
    virtual ~IProjectView() = default;
    // Whether the switching-table editor could show the table of the project the document was
    // last given (replaced()) as a valid one.
    virtual bool ProjectShown() const = 0;
};

enum class FileDialogMode { Open = 1, Save = 2 };

// The file dialog step: true when the user chose a file (its full path in fileName).
using FileDialogFunction = std::function<bool(FileDialogMode mode, QString &fileName)>;

// The folder a file dialog starts in: that of the open project's file, else that of the file last
// used, else the home folder (a folder that no longer exists is passed over).
QString DialogStartFolder(const QString &projectFile, const QString &lastUsedFile);

// The filters of every dialog that picks a project file: "Project File (*.prj)" first, then all
// files.
QStringList ProjectFileFilters();

// The project file dialog: filters "Project File (*.prj)" and all files, default extension prj;
// it starts in DialogStartFolder (with the file last opened, or saved, of the settings as the last
// one used). Opening wants an existing file; saving offers the project's own file name and asks
// before overwriting.
bool MyCommonDialog(QWidget *parent, const ProgramSettings &settings, FileDialogMode mode,
                    QString &fileName, const QString &projectFile = QString());

// Sets the window's caption to fixStr (file[*]); folders are dropped from the front one at a time
// ("/" and "\" both separate them) while the caption is wider than the window less 3000 twips.
void UpdateCaption(QWidget *window, const QString &filename, bool modified, const QString &fixStr,
                   const QString &newFilename);

class ProjectLifecycle : public QObject
{
    Q_OBJECT

public:
    // Redraws the caption whenever the document's file name or modified state changes. Its boxes,
    // log lines and busy pointer go to the window's user side; the files opened and saved are
    // noted in the window's settings.
    ProjectLifecycle(ProjectDocument &document, CRecentFiles &recentFiles, quint16 recentGroup,
                     IProjectView &view, QWidget *window, UserSide user, ProgramSettings &settings);

    // Replaces the file dialog (the tests script it).
    void setFileDialog(FileDialogFunction dialog) { m_fileDialog = std::move(dialog); }

    bool NewProject();
    bool mnNew();
    bool Load();
    bool LoadRecent(const QString &fileName);
    bool LoadProject(const QString &fileName);
    bool Save();
    bool SaveAs();
    bool SaveProjectAs(const QString &fileName);
    bool AskForSave();

    // Redraws the caption from the document's file name and modified state.
    void udcCurrentProject_OnChange();

private:
    ProjectDocument &m_document;
    CRecentFiles &m_recentFiles;
    quint16 m_recentGroup;
    IProjectView &m_view;
    QWidget *m_window;
    UserSide m_user;
    ProgramSettings &m_settings;
    FileDialogFunction m_fileDialog;
};

} // namespace Vorlix
