/*
 * Carries the current project through new, open, save and save-as, and draws the window caption
 * from the document's file name and modified state. Each path runs as a guarded step. askForSave
 * gates new and open, and its Yes answer runs save, which uses the stored file name or asks for
 * one. Loading and saving work on a copy of the document's project and hand it back through
 * replace or setSaved, then note the file in the recent-files group and the settings.
 */
#include "app/mainwindow/projectlifecycle.h"

#include "app/common/twips.h"
#include "app/document/projectdocument.h"
#include "app/mainwindow/recentfiles.h"
#include "model/commandui.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmMain.");

// Room the caption leaves for the title bar's buttons, twips.
constexpr int CaptionReserve = 3000;

} // namespace

void updateCaption(QWidget *window, const QString &filename, bool modified, const QString &fixStr,
                   const QString &newFilename)
{
    // Example: fixStr "T", filename "C:/a/b.prj", modified gives "T (C:/a/b.prj*)"; if that is too
    // wide it becomes "T (.../a/b.prj*)", then "T (.../b.prj*)". Each shortening keeps, after
    // "...", the separator it cut at, and with no separator left the caption is set however wide
    // it is.
    guardedVoid(Module + QStringLiteral("UpdateCaption"), [&](Steps &at) {
        at(10);
        const QString mark = modified ? QStringLiteral("*") : QString();
        QString tail = filename.isEmpty() ? newFilename : filename;
        QString caption = fixStr + QStringLiteral(" (") + tail + mark + QLatin1Char(')');
        at(20);
        const QFontMetrics metrics = window->fontMetrics();
        // For a window narrower than the reserve, room is negative and every folder is dropped.
        const int room = window->width() - twipsToPixelsX(CaptionReserve);
        static const QRegularExpression separator(QStringLiteral("[\\\\/]"));
        at(30);
        while (metrics.horizontalAdvance(caption) > room) {
            const qsizetype cut = tail.indexOf(separator);
            if (cut < 0)
                break;
            const QChar sign = tail.at(cut);
            tail = tail.mid(cut + 1);
            caption = fixStr + QStringLiteral(" (...") + sign + tail + mark + QLatin1Char(')');
        }
        at(40);
        window->setWindowTitle(caption);
    });
}

ProjectLifecycle::ProjectLifecycle(ProjectDocument &document, RecentFilesMenu &recentFiles,
                                   quint16 recentGroup, IProjectView &view, QWidget *window,
                                   UserSide user, ProgramSettings &settings)
    : QObject(window)
    , m_document(document)
    , m_recentFiles(recentFiles)
    , m_recentGroup(recentGroup)
    , m_view(view)
    , m_window(window)
    , m_user(user)
    , m_settings(settings)
    , m_fileDialog([window, &document, &settings](FileDialogMode mode, QString &fileName) {
        return projectFileDialog(window, settings, mode, fileName, document.fileName());
    })
{
    connect(&document, &ProjectDocument::modifiedChanged, this,
            &ProjectLifecycle::updateWindowCaption);
    connect(&document, &ProjectDocument::fileNameChanged, this,
            &ProjectLifecycle::updateWindowCaption);
}

// True lets the caller go on. Yes returns what save returns, so a failed or cancelled save stops
// the caller just as Cancel does.
bool ProjectLifecycle::askForSave()
{
    return guarded(Module + QStringLiteral("AskForSave"), false, [&](Steps &at) {
        at(10);
        if (!m_document.isModified())
            return true;
        at(20);
        const MsgAnswer answer =
            m_user.ui.msgBox(QStringLiteral("Uložit změny v projektu?"), MsgButtons::YesNoCancel,
                             MsgIcon::Warning, AppTitle);
        at(30);
        switch (answer) {
        case MsgAnswer::Yes:
            return save();
        case MsgAnswer::No:
            return true;
        default:
            return false;
        }
    });
}

bool ProjectLifecycle::newProject()
{
    bool result = false;
    guardedVoid(Module + QStringLiteral("NewProject"), [&](Steps &at) {
        at(10);
        const BusyPointerScope busy(m_user.busy);
        at(20);
        // The module parameters stay those last chosen.
        Project project = m_document.project();
        project.initTable();
        at(30);
        m_document.setFileName(QString());
        at(40);
        project.addColumn(Fixed4(), project.rangeMax());
        at(50);
        project.setDateTimeText(QStringLiteral("dosud neuloženo"));
        project.setDescription(QString());
        project.setHyst(0);
        project.setPeriod(4);
        project.setGain(0);
        project.setZero(0);
        at(60);
        // Cleared before replace, so a mark set by views reacting to the new project stays.
        m_document.setModified(false);
        at(70);
        m_document.replace(project);
        // The result is only whether the editor could show the new table.
        result = m_view.projectShown();
    });
    return result;
}

bool ProjectLifecycle::startNewProject()
{
    bool result = false;
    guardedVoid(Module + QStringLiteral("mnNew"), [&](Steps &at) {
        at(10);
        // Cancel leaves the project and the caption untouched and yields false.
        if (!askForSave())
            return;
        at(20);
        result = newProject();
        at(30);
        updateCaption(m_window, QString(), false, AppTitle, NewProjectName);
    });
    return result;
}

// Returns true whether a file was opened, declined or refused as not a project; loadProject's
// result is not passed on.
bool ProjectLifecycle::load()
{
    return guarded(Module + QStringLiteral("Load"), false, [&](Steps &at) {
        at(10);
        QString fileName;
        // The dialog is offered only after the save question was answered without Cancel.
        if (askForSave() && m_fileDialog(FileDialogMode::Open, fileName)) {
            at(20);
            loadProject(fileName);
        }
        return true;
    });
}

bool ProjectLifecycle::loadRecent(const QString &fileName)
{
    return guarded(Module + QStringLiteral("LoadRecent"), false, [&](Steps &at) {
        at(10);
        if (askForSave()) {
            at(20);
            loadProject(fileName);
        }
        return true;
    });
}

bool ProjectLifecycle::loadProject(const QString &fileName)
{
    bool result = true;
    const bool finished = guardedVoid(Module + QStringLiteral("LoadProject"), [&](Steps &at) {
        at(10);
        const BusyPointerScope busy(m_user.busy);
        at(20);
        m_user.log.addLine(QStringLiteral("Otevírám projekt(") + fileName + QStringLiteral("):"),
                           0);
        at(30);
        // Read into a copy, so a file found not to be a project leaves the document as it was.
        Project project = m_document.project();
        const LoadResult code = readProjectFile(fileName, project);
        at(40);
        if (code == LoadResult::NotAProject) {
            result = false;
            ProjectFileText::reportNotAProject(m_user, fileName);
            return;
        }
        at(50);
        // A repaired file still loads; the two log lines are the only trace of the repair.
        if (code == LoadResult::Repaired) {
            m_user.log.addLine(ProjectFileText::E011, 5);
            m_user.log.addLine(ProjectFileText::E011Continued, 5);
        }
        at(60);
        // Not modified, also after a repaired load; the module parameter lists, filled from the
        // new project, may still mark it.
        m_document.setFileName(fileName);
        m_document.setModified(false);
        m_document.replace(project);
        // A project the editor cannot show counts as failed, which suppresses the success line and
        // the stored open path.
        result = m_view.projectShown() && result;
        at(70);
        if (result)
            m_user.log.addLine(QStringLiteral("Projekt byl načten."), 5);
        at(90);
        // Noted in the recent list even when the editor could not show it.
        m_recentFiles.fileAccess(fileName, m_recentGroup);
        at(110);
        if (result)
            m_settings.openPath = fileName;
    });
    // A step that failed inside the guard yields false whatever result held.
    return finished ? result : false;
}

bool ProjectLifecycle::save()
{
    return guarded(Module + QStringLiteral("Save"), false, [&](Steps &at) {
        at(10);
        // A project with a file is written over it; an unnamed one goes through the Save As
        // dialog.
        if (!m_document.fileName().isEmpty())
            return saveProjectAs(m_document.fileName());
        at(20);
        return saveAs();
    });
}

bool ProjectLifecycle::saveAs()
{
    return guarded(Module + QStringLiteral("SaveAs"), false, [&](Steps &at) {
        at(10);
        QString fileName;
        if (!m_fileDialog(FileDialogMode::Save, fileName))
            return false;
        at(20);
        return saveProjectAs(fileName);
    });
}

bool ProjectLifecycle::saveProjectAs(const QString &fileName)
{
    return guarded(Module + QStringLiteral("SaveProjectAs"), false, [&](Steps &at) {
        at(10);
        const BusyPointerScope busy(m_user.busy);
        at(20);
        m_user.log.addLine(QStringLiteral("Ukládám Projekt (") + fileName + QStringLiteral("):"),
                           0);
        at(30);
        bool ok = false;
        // The copy is written, and its date text is read back for setSaved.
        Project saved = m_document.project();
        // A failure already reported leaves ok false, so the box below follows; any other failure
        // goes on to the guard.
        try {
            ok = writeProjectFile(fileName, saved);
        } catch (const Failure &failure) {
            // The project file has reported why it could not be written; what that means for
            // the user follows below.
            if (!failure.reported())
                throw;
        }
        at(40);
        if (ok) {
            m_user.log.addLine(QStringLiteral("Projekt byl uložen."), 5);
            m_document.setSaved(fileName, saved.dateTimeText());
            m_recentFiles.fileAccess(fileName, m_recentGroup);
            m_settings.savePath = fileName;
        } else {
            // The project stays modified, so that closing still asks about it.
            const QString &message = ProjectFileText::E064;
            m_user.log.addLine(message, 5);
            m_user.ui.msgBox(message, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        }
        return ok;
    });
}

// Runs on each change of the document's file name or modified state, as connected in the
// constructor.
void ProjectLifecycle::updateWindowCaption()
{
    guardedVoid(Module + QStringLiteral("udcCurrentProject_OnChange"), [&](Steps &at) {
        at(10);
        updateCaption(m_window, m_document.fileName(), m_document.isModified(), AppTitle,
                      NewProjectName);
    });
}

} // namespace Vorlix
