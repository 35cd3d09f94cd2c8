#pragma once

// The main window's handling of the current project as a document: new, open (dialog or recent
// list), save, save as, asking before unsaved changes are dropped, and the window caption that
// follows the file name and the modified state. The project and its file state live in a
// ProjectDocument; the views follow its signals.

#include "app/common/projectfiledialog.h"
#include "model/userinterface.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Vorlix {

class RecentFilesMenu;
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
    virtual bool projectShown() const = 0;
};

// Sets the window's caption to fixStr (file[*]); folders are dropped from the front one at a time
// ("/" and "\" both separate them) while the caption is wider than the window less 3000 twips.
void updateCaption(QWidget *window, const QString &filename, bool modified, const QString &fixStr,
                   const QString &newFilename);

class ProjectLifecycle : public QObject
{
    Q_OBJECT

public:
    // Redraws the caption whenever the document's file name or modified state changes. Its boxes,
    // log lines and busy pointer go to the window's user side; the files opened and saved are
    // noted in the window's settings.
    ProjectLifecycle(ProjectDocument &document, RecentFilesMenu &recentFiles, quint16 recentGroup,
                     IProjectView &view, QWidget *window, UserSide user, ProgramSettings &settings);

    // Replaces the file dialog (the tests script it).
    void setFileDialog(FileDialogFunction dialog) { m_fileDialog = std::move(dialog); }

    bool newProject();
    bool startNewProject();
    bool load();
    bool loadRecent(const QString &fileName);
    bool loadProject(const QString &fileName);
    bool save();
    bool saveAs();
    bool saveProjectAs(const QString &fileName);
    bool askForSave();

    // Redraws the caption from the document's file name and modified state.
    void updateWindowCaption();

private:
    ProjectDocument &m_document;
    RecentFilesMenu &m_recentFiles;
    quint16 m_recentGroup;
    IProjectView &m_view;
    QWidget *m_window;
    UserSide m_user;
    ProgramSettings &m_settings;
    FileDialogFunction m_fileDialog;
};

} // namespace Vorlix
