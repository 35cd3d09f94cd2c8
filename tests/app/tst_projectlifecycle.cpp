/*
 * Drives ProjectLifecycle through new, open, recent, save and save-as flows against a real
 * ProjectDocument, recent-files menu and ProgramSettings. It uses a fake view, message boxes
 * scripted through UiFixture and a scripted file-dialog callback. The Document helper builds these
 * in declaration order and starts a new project, so each test begins unmodified with an empty log.
 * The tests check the resulting project, caption, log lines, recent list, remembered paths and
 * busy depth. Caption shortening and the dialog's start folder are tested as free functions.
 */
#include "app/document/projectdocument.h"
#include "app/mainwindow/projectlifecycle.h"
#include "app/mainwindow/recentfiles.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/userlocale.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The fixtures folder is given at build time; files that a test must not disturb are copied into
// the temporary folder first.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// Counts what the window would do when the document's project is replaced.
class FakeView : public IProjectView
{
public:
    // Tests set showResult false to make newProject and loadProject report failure after the
    // project was replaced.
    bool projectShown() const override { return showResult; }
    // Called for every replaced signal, so one replacement counts once as a show, an overview and
    // a combo refresh.
    void replaced()
    {
        ++shown;
        ++overviews;
        ++combos;
    }

    bool showResult = true;
    int shown = 0;
    int overviews = 0;
    int combos = 0;
};

// The current project with everything the lifecycle works with; the file dialog is scripted.
class Document
{
public:
    // The members are declared in dependency order: the menu bar before the file menu taken from
    // it, and the recent menu and its group before the lifecycle that uses them. The Czech locale
    // makes captions and log text match the expected strings. The start-up project's replacement
    // is counted by the view, but its log lines are cleared.
    Document()
        : fileMenu(bar.addMenu(QStringLiteral("&Soubor")))
        , recent(&bar)
        , group(recent.addGroup(QStringLiteral("Recent project files"), fileMenu, false, 0,
                                RecentFilesMenu::SeparatorBefore))
        , lifecycle(document, recent, group, view, &window, fixture.side(), settings)
    {
        setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        window.resize(577, 400);
        QObject::connect(&document, &ProjectDocument::replaced, &window,
                         [this] { view.replaced(); });
        // Records every dialog mode asked for. An empty answer list means the dialog was
        // cancelled; otherwise the first answer is used and removed.
        lifecycle.setFileDialog([this](FileDialogMode mode, QString &fileName) {
            dialogs.append(mode);
            if (dialogAnswers.isEmpty())
                return false; // cancelled
            fileName = dialogAnswers.takeFirst();
            return true;
        });
        lifecycle.startNewProject();
        fixture.log.clear();
    }
    // Restores the locale so it does not leak into other tests.
    ~Document() { resetUserLocale(); }

    // Edits the project as the editor would.
    void edit()
    {
        SwitchingTable table = *project().table();
        table.last().setBits(5);
        document.setTable(table);
        document.setModified(true);
    }
    const Project &project() const { return document.project(); }
    // The path is returned even if the copy fails, for instance when the target already exists.
    QString copyOfFixture(const QString &name)
    {
        const QString target = dir.filePath(name);
        QFile::copy(Fixtures + QLatin1Char('/') + name, target);
        return target;
    }

    UiFixture fixture;
    QTemporaryDir dir;
    QWidget window;
    QMenuBar bar;
    QMenu *fileMenu;
    RecentFilesMenu recent;
    quint16 group;
    ProjectDocument document;
    FakeView view;
    ProgramSettings settings;
    ProjectLifecycle lifecycle;
    // Modes in the order the lifecycle opened the dialog.
    QList<FileDialogMode> dialogs;
    QStringList dialogAnswers;
};

} // namespace

// Each test builds its own Document with a fresh temporary folder.
class TestProjectLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAsANewProject();
    void newProjectKeepsModuleParametersAndResetsTheRest();
    void editingMarksTheCaption();
    void askForSave_data();
    void askForSave();
    void yesWithoutFileNameAndCancelledDialogKeepsEverything();
    void openNotAProjectLeavesTheProjectUntouched();
    void openRepairedFileLogsE011();
    void openIntactFile();
    void loadAsksFirstAndCancelledDialogOpensNothing();
    void recentFileAsksBeforeOpening();
    void saveWithFileNameNeedsNoDialog();
    void saveAsAlwaysAsks();
    void failedSaveKeepsTheProjectModified();
    void captionShortensFolderByFolder_data();
    void captionShortensFolderByFolder();
    void dialogsStartInTheProjectsFolder_data();
    void dialogsStartInTheProjectsFolder();
    void saveAsOffersTheProjectsName();
};

// The single replacement at start-up counts once on each view counter. No message box was shown.
void TestProjectLifecycle::startsAsANewProject()
{
    Document doc;
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (nový.prj)"));
    QVERIFY(!doc.document.isModified());
    QCOMPARE(doc.project().table()->count(), 1);
    QCOMPARE(doc.project().table()->item(1).rangeMaxTech(), 10.0);
    QCOMPARE(doc.project().table()->item(1).bits(), 0);
    QCOMPARE(doc.view.shown, 1);
    QCOMPARE(doc.view.overviews, 1);
    QCOMPARE(doc.view.combos, 1);
    QVERIFY(doc.fixture.ui.boxes().isEmpty());
}

// Type, outputs and the range maximum survive a new project, so its one column reaches 5.0. The
// description, date text, period (back to 4), gain, zero, hysteresis and file name are reset. The
// busy cursor was pushed and fully popped.
void TestProjectLifecycle::newProjectKeepsModuleParametersAndResetsTheRest()
{
    Document doc;
    Project old = doc.project();
    old.setHwType(2);
    old.setOutputs(8);
    old.setRangeMax(5);
    old.table()->insert(1, TableColumn(3, 2.0));
    old.setDescription(QStringLiteral("komentář"));
    old.setPeriod(100);
    old.setGain(7);
    old.setZero(-3);
    old.setHyst(1.5);
    old.setDateTimeText(QStringLiteral("1.1.2020 10:00:00"));
    doc.document.replace(old);
    doc.document.setFileName(QStringLiteral("/p/x.prj"));
    doc.document.setModified(false);

    QVERIFY(doc.lifecycle.newProject());
    const SwitchingTable *table = doc.project().table();
    QCOMPARE(table->count(), 1);
    QCOMPARE(table->item(1).rangeMaxTech(), 5.0);
    QCOMPARE(doc.project().hwType(), qint16(2));
    QCOMPARE(doc.project().outputs(), qint16(8));
    QCOMPARE(doc.project().description(), QString());
    QCOMPARE(doc.project().dateTimeText(), QStringLiteral("dosud neuloženo"));
    QCOMPARE(doc.project().period(), 4);
    QCOMPARE(doc.project().gain(), 0);
    QCOMPARE(doc.project().zero(), 0);
    QCOMPARE(doc.project().hyst(), 0.0);
    QCOMPARE(doc.document.fileName(), QString());
    QVERIFY(!doc.document.isModified());
    QCOMPARE(doc.fixture.busy.depth(), 0);
    QVERIFY(doc.fixture.busy.pushes() > 0);

    // Even after the project is replaced, a view that fails to show it makes newProject return
    // false.
    doc.view.showResult = false;
    QVERIFY(!doc.lifecycle.newProject());
}

void TestProjectLifecycle::editingMarksTheCaption()
{
    Document doc;
    doc.edit();
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (nový.prj*)"));
}

// The columns are the scripted answer, whether startNewProject carries on, and whether the edit
// reached the file.
void TestProjectLifecycle::askForSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes saves") << int(MsgAnswer::Yes) << true << true;
    QTest::newRow("no discards") << int(MsgAnswer::No) << true << false;
    QTest::newRow("cancel keeps") << int(MsgAnswer::Cancel) << false << false;
}

// saveAs first writes the file with bits 0, using the one dialog answer. After the edit, Yes must
// save through the known file name without a second dialog. Re-reading the file then shows bits 5
// for Yes and 0 for No or Cancel.
void TestProjectLifecycle::askForSave()
{
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    Document doc;
    const QString file = doc.dir.filePath(QStringLiteral("linka.prj"));
    doc.dialogAnswers = {file};
    QVERIFY(doc.lifecycle.saveAs());
    doc.edit();
    doc.fixture.ui.expect(MsgAnswer(answer), QStringLiteral("Uložit změny v projektu?"));

    QCOMPARE(doc.lifecycle.startNewProject(), goesOn);
    const RecordedBox box = doc.fixture.ui.boxes().first();
    QCOMPARE(box.buttons, MsgButtons::YesNoCancel);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.title, QStringLiteral("Vorlix"));
    QCOMPARE(doc.dialogs.size(), 1); // a project with a file saves without a dialog

    Project reread;
    QCOMPARE(readProjectFile(file, reread), LoadResult::Intact);
    QCOMPARE(reread.table()->item(1).bits(), saved ? 5 : 0);
    if (goesOn) {
        QCOMPARE(doc.project().table()->item(1).bits(), 0);
        QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (nový.prj)"));
        QVERIFY(!doc.document.isModified());
    } else {
        QCOMPARE(doc.project().table()->item(1).bits(), 5);
        QCOMPARE(doc.document.fileName(), file);
        QVERIFY(doc.document.isModified());
        QVERIFY(doc.window.windowTitle().endsWith(QStringLiteral("linka.prj*)")));
    }
}

// Yes with no file name opens the Save dialog. Cancelling it stops the new project and logs
// nothing.
void TestProjectLifecycle::yesWithoutFileNameAndCancelledDialogKeepsEverything()
{
    Document doc;
    doc.edit();
    doc.fixture.ui.expect(MsgAnswer::Yes, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(!doc.lifecycle.startNewProject());
    QCOMPARE(doc.dialogs, QList<FileDialogMode>{FileDialogMode::Save});
    QVERIFY(doc.document.isModified());
    QCOMPARE(doc.project().table()->item(1).bits(), 5);
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (nový.prj*)"));
    QVERIFY(doc.fixture.log.lines().isEmpty());
}

// An unknown identification fails before the current project is touched: the edited project,
// caption, recent list, open path and busy depth all stay as they were.
void TestProjectLifecycle::openNotAProjectLeavesTheProjectUntouched()
{
    Document doc;
    doc.edit();
    const QString file = Fixtures + QStringLiteral("/ident-other-case.prj");
    doc.fixture.ui.expectOk(QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen."));
    QVERIFY(!doc.lifecycle.loadProject(file));
    QCOMPARE(doc.fixture.ui.boxes().first().icon, MsgIcon::Error);
    QCOMPARE(
        doc.fixture.log.lines(),
        (QStringList{QStringLiteral("Otevírám projekt(") + file + QStringLiteral("):"),
                     QStringLiteral("     E063: Neznámý typ souboru, projekt nebyl otevřen.")}));
    QVERIFY(doc.document.isModified());
    QCOMPARE(doc.project().table()->item(1).bits(), 5);
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (nový.prj*)"));
    QVERIFY(doc.recent.getFilelist(doc.group).isEmpty());
    QVERIFY(doc.settings.openPath.isEmpty());
    QCOMPARE(doc.fixture.busy.depth(), 0);
}

// A repaired load logs the E011 warning before the success line. It still counts as an unmodified
// open and updates the recent list and open path.
void TestProjectLifecycle::openRepairedFileLogsE011()
{
    Document doc;
    const QString file = doc.copyOfFixture(QStringLiteral("hwtype-12.prj"));
    QVERIFY(doc.lifecycle.loadProject(file));
    QCOMPARE(
        doc.fixture.log.lines(),
        (QStringList{QStringLiteral("Otevírám projekt(") + file + QStringLiteral("):"),
                     QStringLiteral("     E011: Soubor projektu byl zřejmě poškozen nebo změněn,"),
                     QStringLiteral("           některá data musela být doplněna či upravena."),
                     QStringLiteral("     Projekt byl načten.")}));
    QVERIFY(!doc.document.isModified());
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (") + file + QStringLiteral(")"));
    QCOMPARE(doc.recent.getFilelist(doc.group), QStringList{file});
    QCOMPARE(doc.settings.openPath, file);
}

// An intact load logs only the heading and the success line and shows the project once more.
void TestProjectLifecycle::openIntactFile()
{
    Document doc;
    const QString file = Fixtures + QStringLiteral("/example.prj");
    const int shownBefore = doc.view.shown;
    QVERIFY(doc.lifecycle.loadProject(file));
    QCOMPARE(doc.fixture.log.lines().size(), 2);
    QCOMPARE(doc.fixture.log.lines().last(), QStringLiteral("     Projekt byl načten."));
    QCOMPARE(doc.project().table()->count(), 3);
    QCOMPARE(doc.project().description(), QStringLiteral("Čerpadla hala B"));
    QCOMPARE(doc.view.shown, shownBefore + 1);
    QVERIFY(!doc.document.isModified());

    // The view fails to show it: the file stays open but no success is logged.
    doc.view.showResult = false;
    doc.fixture.log.clear();
    QVERIFY(!doc.lifecycle.loadProject(file));
    QCOMPARE(doc.fixture.log.lines().size(), 1);
    QCOMPARE(doc.settings.openPath, file); // from the first, successful open
}

// Cancel at the question still returns true from load, but no Open dialog appears. No followed by
// a cancelled dialog keeps the edited project and logs nothing. No with an answer loads the
// three-column fixture.
void TestProjectLifecycle::loadAsksFirstAndCancelledDialogOpensNothing()
{
    Document doc;
    doc.edit();
    doc.fixture.ui.expect(MsgAnswer::Cancel, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(doc.lifecycle.load());
    QVERIFY(doc.dialogs.isEmpty());

    doc.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(doc.lifecycle.load()); // the open dialog is cancelled
    QCOMPARE(doc.dialogs, QList<FileDialogMode>{FileDialogMode::Open});
    QVERIFY(doc.document.isModified());
    QVERIFY(doc.fixture.log.lines().isEmpty());

    doc.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    doc.dialogAnswers = {Fixtures + QStringLiteral("/example.prj")};
    QVERIFY(doc.lifecycle.load());
    QCOMPARE(doc.project().table()->count(), 3);
}

// A recent file is opened directly, without any dialog, but only after the question is answered
// No.
void TestProjectLifecycle::recentFileAsksBeforeOpening()
{
    Document doc;
    doc.edit();
    const QString file = Fixtures + QStringLiteral("/example.prj");
    doc.fixture.ui.expect(MsgAnswer::Cancel, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(doc.lifecycle.loadRecent(file));
    QCOMPARE(doc.project().table()->count(), 1);
    doc.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(doc.lifecycle.loadRecent(file));
    QCOMPARE(doc.project().table()->count(), 3);
    QVERIFY(doc.dialogs.isEmpty());
}

// With a file name already set, save writes directly. The log, caption, save path and recent list
// follow, and the date text leaves the not-saved placeholder.
void TestProjectLifecycle::saveWithFileNameNeedsNoDialog()
{
    Document doc;
    const QString file = doc.dir.filePath(QStringLiteral("a.prj"));
    doc.document.setFileName(file);
    doc.edit();
    QVERIFY(doc.lifecycle.save());
    QVERIFY(doc.dialogs.isEmpty());
    QCOMPARE(doc.fixture.log.lines(),
             (QStringList{QStringLiteral("Ukládám Projekt (") + file + QStringLiteral("):"),
                          QStringLiteral("     Projekt byl uložen.")}));
    QVERIFY(!doc.document.isModified());
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (") + file + QStringLiteral(")"));
    QCOMPARE(doc.settings.savePath, file);
    QCOMPARE(doc.recent.getFilelist(doc.group), QStringList{file});
    QVERIFY(doc.project().dateTimeText() != QStringLiteral("dosud neuloženo"));
}

// Save-as opens the dialog even when a file name is set. Cancelling it returns false; the second
// answer saves under the new name.
void TestProjectLifecycle::saveAsAlwaysAsks()
{
    Document doc;
    doc.document.setFileName(doc.dir.filePath(QStringLiteral("a.prj")));
    QVERIFY(!doc.lifecycle.saveAs()); // cancelled
    QCOMPARE(doc.dialogs, QList<FileDialogMode>{FileDialogMode::Save});
    const QString other = doc.dir.filePath(QStringLiteral("b.prj"));
    doc.dialogAnswers = {other};
    QVERIFY(doc.lifecycle.saveAs());
    QCOMPARE(doc.dialogs.size(), 2);
    QCOMPARE(doc.document.fileName(), other);
    QVERIFY(QFile::exists(other));
}

// Saving into a missing folder raises two error boxes in order and logs E064. The document stays
// modified without taking the name, and no recent entry or save path is stored.
void TestProjectLifecycle::failedSaveKeepsTheProjectModified()
{
    Document doc;
    doc.edit();
    const QString file = doc.dir.filePath(QStringLiteral("no-such-folder/a.prj"));
    doc.dialogAnswers = {file};
    doc.fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save>"));
    doc.fixture.ui.expectOk(QStringLiteral("E064: Projekt se nepodařilo uložit."));
    QVERIFY(!doc.lifecycle.save());
    QCOMPARE(doc.fixture.ui.boxes().size(), 2);
    QCOMPARE(doc.fixture.ui.boxes().last().icon, MsgIcon::Error);
    QCOMPARE(doc.fixture.log.lines(),
             (QStringList{QStringLiteral("Ukládám Projekt (") + file + QStringLiteral("):"),
                          QStringLiteral("     E064: Projekt se nepodařilo uložit.")}));
    QVERIFY(doc.document.isModified());
    QCOMPARE(doc.document.fileName(), QString());
    QCOMPARE(doc.window.windowTitle(), QStringLiteral("Vorlix (nový.prj*)"));
    QVERIFY(doc.recent.getFilelist(doc.group).isEmpty());
    QVERIFY(doc.settings.savePath.isEmpty());
    QCOMPARE(doc.fixture.busy.depth(), 0);

    // Closing afterwards still asks.
    doc.fixture.ui.expect(MsgAnswer::Cancel, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(!doc.lifecycle.askForSave());
}

// With a room of 0 the window is made just wide enough for the expected caption. Folders are then
// dropped from the front, behind "...", until the caption fits. Backslash paths keep their
// separators, and a bare file name is not shortened.
void TestProjectLifecycle::captionShortensFolderByFolder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("room"); // the window's width less 3000 twips (200 pixels)
    QTest::addColumn<QString>("caption");
    const QString linux = QStringLiteral("/home/jana/Projekty/Linka 3/cerpadla.prj");
    const QString windows = QStringLiteral("C:\\Projekty\\Linka 3\\cerpadla.prj");
    QTest::newRow("fits") << linux << 1000 << "Vorlix (" + linux + "*)";
    QTest::newRow("drops the first folder")
        << linux << 0 << "Vorlix (.../jana/Projekty/Linka 3/cerpadla.prj*)";
    QTest::newRow("drops two folders")
        << linux << 0 << "Vorlix (.../Projekty/Linka 3/cerpadla.prj*)";
    QTest::newRow("only the name") << linux << 0 << "Vorlix (.../cerpadla.prj*)";
    QTest::newRow("backslashes") << windows << 0 << "Vorlix (...\\Linka 3\\cerpadla.prj*)";
    QTest::newRow("name alone is never cut")
        << QStringLiteral("velmi_dlouhy_nazev_projektu_bez_slozek.prj") << 0
        << "Vorlix (velmi_dlouhy_nazev_projektu_bez_slozek.prj*)";
}

// The 200-pixel reserve matches the 3000 twips named in the data column. The modified flag adds
// the trailing asterisk.
void TestProjectLifecycle::captionShortensFolderByFolder()
{
    QFETCH(QString, file);
    QFETCH(int, room);
    QFETCH(QString, caption);
    QWidget window;
    // room > 0: that many pixels; 0: just wide enough for the expected caption.
    const int needed = window.fontMetrics().horizontalAdvance(caption);
    const int reserve = 200;
    window.resize((room > 0 ? room : needed) + reserve, 100);
    updateCaption(&window, file, true, QStringLiteral("Vorlix"), QStringLiteral("nový.prj"));
    QCOMPARE(window.windowTitle(), caption);
}

// The start folder is the project's folder if it exists, otherwise the folder last used if it
// exists, otherwise the home folder.
void TestProjectLifecycle::dialogsStartInTheProjectsFolder_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("lastUsed");
    QTest::addColumn<QString>("folder"); // "~": the home folder
    QTest::newRow("the project's folder")
        << Fixtures + "/example.prj" << QDir::tempPath() + "/a.prj" << Fixtures;
    QTest::newRow("new project: the folder last used")
        << QString() << QDir::tempPath() + "/a.prj" << QDir::tempPath();
    QTest::newRow("nothing used yet") << QString() << QString() << "~";
    QTest::newRow("folders gone") << "/nonexistent/x/a.prj"
                                  << "/nonexistent/y/b.prj"
                                  << "~";
    QTest::newRow("project's folder gone")
        << "/nonexistent/x/a.prj" << QDir::tempPath() + "/b.prj" << QDir::tempPath();
}

// Both sides are canonicalised, so a temporary path reached through a symlink still compares
// equal.
void TestProjectLifecycle::dialogsStartInTheProjectsFolder()
{
    QFETCH(QString, project);
    QFETCH(QString, lastUsed);
    QFETCH(QString, folder);
    if (folder == QLatin1String("~"))
        folder = QDir::homePath();
    QCOMPARE(QDir(dialogStartFolder(project, lastUsed)).canonicalPath(),
             QDir(folder).canonicalPath());
}

// A real QFileDialog is used. The zero timer fires once the dialog's modal loop runs, records its
// folder and preselected file, and rejects it, so projectFileDialog returns false. The remembered
// save path points elsewhere, yet the dialog opens in the project's folder with its name offered.
void TestProjectLifecycle::saveAsOffersTheProjectsName()
{
    ProgramSettings settings;
    settings.savePath = QDir::tempPath() + QStringLiteral("/other.prj");
    QWidget window;
    QString shownFolder;
    QStringList offered;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shownFolder = dialog->directory().absolutePath();
        offered = dialog->selectedFiles();
        dialog->reject();
    });
    QString chosen;
    QVERIFY(!projectFileDialog(&window, settings, FileDialogMode::Save, chosen,
                               Fixtures + QStringLiteral("/example.prj")));
    QCOMPARE(shownFolder, QDir(Fixtures).absolutePath());
    QCOMPARE(offered, QStringList{QDir(Fixtures).absoluteFilePath(QStringLiteral("example.prj"))});
}

// A full QApplication is needed for the widgets, menus and modal file dialog.
QTEST_MAIN(TestProjectLifecycle)
#include "tst_projectlifecycle.moc"
