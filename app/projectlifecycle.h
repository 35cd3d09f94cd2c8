#pragma once

// The main window's handling of the current project as a document: new, open (dialog or recent
// list), save, save as, asking before unsaved changes are dropped, and the window caption that
// follows the file name and the modified state.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace Vorlix {

class CHardware;
class CRecentFiles;

// The name shown for a project without a file.
inline const QString NewProjectName = QStringLiteral("nový.prj");

// What the lifecycle asks of the window that shows the project.
class IProjectView
{
public:
    virtual ~IProjectView() = default;
    // Shows the project in the switching-table editor; true on success.
    virtual bool ShowProject() = 0;
    // Refreshes the overview strip.
    virtual void TinyViewRefresh() = 0;
    // Shows the project's module parameters in the three lists.
    virtual void SetCombos() = 0;
};

enum class FileDialogMode { Open = 1, Save = 2 };

// The file dialog step: true when the user chose a file (its full path in fileName).
using FileDialogFunction = std::function<bool(FileDialogMode mode, QString &fileName)>;

// The project file dialog: filters "Project File (*.prj)" and all files, default extension prj;
// opening starts in the folder of the last opened file and wants an existing file, saving starts
// in the folder of the last saved file and asks before overwriting.
bool MyCommonDialog(QWidget *parent, FileDialogMode mode, QString &fileName);

// Sets the window's caption to fixStr (file[*]); folders are dropped from the front one at a time
// ("/" and "\" both separate them) while the caption is wider than the window less 3000 twips.
void UpdateCaption(QWidget *window, const QString &filename, bool modified, const QString &fixStr,
                   const QString &newFilename);

class ProjectLifecycle : public QObject
{
    Q_OBJECT

public:
    ProjectLifecycle(CHardware &project, CRecentFiles &recentFiles, quint16 recentGroup,
                     IProjectView &view, QWidget *window);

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

    // Handler of the project's OnChange: redraws the caption.
    void udcCurrentProject_OnChange();

private:
    CHardware &m_project;
    CRecentFiles &m_recentFiles;
    quint16 m_recentGroup;
    IProjectView &m_view;
    QWidget *m_window;
    FileDialogFunction m_fileDialog;
};

} // namespace Vorlix
