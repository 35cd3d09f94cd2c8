/*
 * Qt Test cases for MainWindow. They cover the menus, the tool bar, shortcuts and access keys, the
 * user guide and F1, the module panel, the layout in twips and how it grows, placement and zoom
 * kept across starts, and windows made only when first used. They also cover logging, the
 * single-instance check, and closing with unsaved changes or while a module command runs. Most
 * cases build a StartedWindow, whose fixture ui records message boxes and answers the questions a
 * case announces beforehand with expect or expectOk. Widgets are found by object name through
 * control<T>, and values written to the settings file on close are read back with iniKeyGet. The
 * settings file appears only after a close that runs to its end, and several cases use its absence
 * to show that a close was refused.
 */
#include "app/common/twips.h"
#include "app/common/userguide.h"
#include "app/document/projectdocument.h"
#include "app/mainwindow/loglistbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "app/mainwindow/pendingclose.h"
#include "app/mainwindow/recentfiles.h"
#include "controls.h"
#include "device/flows/measurement.h"
#include "editor/switchingtableview.h"
#include "editor/tableoverviewstrip.h"
#include "model/profilefile.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "scripteduserinterface.h"
#include "startedwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The folder named by the VORLIX_FIXTURES_DIR macro; the cases load example.prj from it.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// Separators become "-" so that expected lists show where the groups break; the other entries keep
// their ampersands.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The entries as the menu shows them, each with its key after a tab.
QStringList shownMenuTexts(const QMenu *menu)
{
    // menuTexts gives one entry per action in the same order, so index i names action i; a
    // shortcut of F5 turns "&Načíst" into "&Načíst\tF5".
    QStringList texts = menuTexts(menu);
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (!actions.at(i)->shortcut().isEmpty())
            texts[i] += QLatin1Char('\t') + actions.at(i)->shortcut().toString();
    }
    return texts;
}

// The letter an ampersand marks in a caption; a null QChar when there is none.
QChar accessKey(const QString &caption)
{
    // A doubled ampersand is a literal one and is skipped, and the bound i + 1 < size ignores a
    // trailing ampersand. "Po&rovnat" gives 'r' and "A&&B" gives none; lower-casing makes "&Z" and
    // "&z" the same key.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (caption.at(i + 1) != QLatin1Char('&'))
                return caption.at(i + 1).toLower();
            ++i;
        }
    }
    return QChar();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithANewProject();
    void toolbarButtons();
    void menusAndShortcuts();
    void moduleCommandsHaveFunctionKeys();
    void accessKeysStayAndSurpriseNobody();
    void userGuideLivesWithTheProgramsData_data();
    void userGuideLivesWithTheProgramsData();
    void userGuideOpensWithF1();
    void f1OpensTheSectionOfTheWindowInFront();
    void moduleInformationShowsDashes();
    void layoutFollowsTheEditor();
    void heightFollowsTheOutputs();
    void tableAndLogTakeTheRoom();
    void geometryIsKeptFromStartToStart_data();
    void geometryIsKeptFromStartToStart();
    void windowTooLargeForTheScreenIsBroughtOnIt();
    void windowsAreMadeWhenFirstUsed();
    void logGoesToTheList();
    void secondInstanceIsRefused();
    void closingAsksAndCancelKeepsTheWindow();
    void closingWritesTheSettings();
    void closeDuringAModuleCommandWaitsForItsEnd();
    void overviewShowsTheViewRightAfterStartUp();
    void overviewClickCentresTheEditor_data();
    void overviewClickCentresTheEditor();
    void zoomIsKeptInTheSettings();
    void recentFileFromTheMenuOpensIt();
    void toolbarNewAsksForUnsavedChanges();
};

void TestMainWindow::startsWithANewProject()
{
    StartedWindow w;
    QVERIFY(w.started);
    QVERIFY(!w.window.isSecondInstance());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Vorlix (nový.prj)"));
    const Project &project = w.window.currentProject();
    QCOMPARE(project.hwType(), qint16(4));
    QCOMPARE(project.outputs(), qint16(6));
    QCOMPARE(project.rangeMin(), 0.0);
    QCOMPARE(project.rangeMax(), 10.0);
    QVERIFY(!w.window.document().isModified());
    // A fresh start has an unmodified project with one table item, read here as item 1, and one
    // editor column.
    QCOMPARE(project.table()->count(), 1);
    QCOMPARE(project.table()->item(1).bits(), 0);
    QCOMPARE(control<SwitchingTableView>(w.window, "switchingTable")->columnCount(), 1);
    // The live measurement timer is set to 500 ms but is not running at start.
    QCOMPARE(w.window.modules().measurement().timer().interval(), 500);
    QVERIFY(!w.window.modules().measurement().timer().isActive());
    // No message box appears during start.
    QVERIFY(w.fixture.ui.boxes().isEmpty());
    // The settings' recent-files pointer is the window's own menu.
    QCOMPARE(w.window.settings().recentFiles, &w.window.recentFilesMenu());
    QCOMPARE(w.window.recentFilesGroup(), quint16(1));
}

void TestMainWindow::toolbarButtons()
{
    StartedWindow w;
    const QStringList keys = {"New",         "Open",    "Save",   "Upload",     "Download",
                              "Preferences", "Compare", "Verify", "Device Info"};
    // The tool bar's actions carry these object names in this order, separators aside.
    QCOMPARE(MainWindow::ToolbarKeys, keys);
    // The tool-tips, followed by the shortcut where there is one.
    const QStringList tips = {"Nový projekt (Ctrl+N)",          "Otevřít projekt (Ctrl+O)",
                              "Uložit projekt (Ctrl+S)",        "Zapsat do modulu (F6)",
                              "Načíst z modulu (F5)",           "Nastavení",
                              "Porovnání s daty z modulu (F8)", "Ověřit kompatibilitu (F7)",
                              "Informace o připojeném modulu"};
    QStringList shownKeys;
    const QToolBar *toolbar = control<QToolBar>(w.window, "Toolbar1");
    const QList<QAction *> actions = toolbar->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator())
            continue;
        shownKeys.append(action->objectName());
        // tips is indexed by the count of buttons seen so far, so separators shift nothing.
        QCOMPARE(action->toolTip(), tips.at(shownKeys.size() - 1));
        QVERIFY(!action->icon().isNull());
    }
    QCOMPARE(shownKeys, keys);
    // The tool bar spans 8655 twips, the window's default width, and 405 twips of height,
    // converted to pixels.
    QCOMPARE(toolbar->geometry(), twipsRect(0, 0, 8655, 405));
    QVERIFY(!w.window.windowIcon().isNull());
}

void TestMainWindow::menusAndShortcuts()
{
    StartedWindow w;
    const QList<QAction *> menus = w.window.menuBar()->actions();
    QStringList titles;
    for (const QAction *menu : menus)
        titles.append(menu->text());
    QCOMPARE(titles, (QStringList{"&Soubor", "Ú&pravy", "&Modul", "&Nastavení", "&Nápověda"}));
    const QMenu *fileMenu = control<QMenu>(w.window, "mnFile");
    QCOMPARE(menuTexts(fileMenu),
             (QStringList{"&Nový", "&Otevřít...", "&Uložit", "Uložit &jako...", "-",
                          "&Informace o projektu...", "-", "Po&rovnat se souborem...", "-",
                          "&Tisk...", "&Exportovat do PDF...", "-", "&Konec"}));
    const QList<QAction *> file = fileMenu->actions();
    QCOMPARE(file.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(file.at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(file.at(2)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(file.at(3)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // Indexes count separators: index 9 is "&Tisk...", after four entries, a separator, one entry,
    // a separator, one entry and a separator.
    QCOMPARE(file.at(9)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(menuTexts(menus.at(1)->menu()), (QStringList{"&Zpět", "Z&novu"}));
    // The Module menu shows F5 to F9 beside its commands; "&Informace o modulu" and the two dialog
    // entries have no key.
    QCOMPARE(shownMenuTexts(menus.at(2)->menu()),
             (QStringList{"&Načíst\tF5", "&Zapsat\tF6", "&Verifikace\tF7", "&Porovnání\tF8",
                          "&Informace o modulu", "&Online měření\tF9", "-", "&Kalibrace...",
                          "&Sériové programování..."}));
    QCOMPARE(menuTexts(menus.at(3)->menu()), QStringList{"&Nastavení programu..."});
    QCOMPARE(menuTexts(menus.at(4)->menu()), (QStringList{"&Příručka", "&O programu"}));
    // F1 belongs to the guide entry, which is the first in the Help menu.
    QCOMPARE(menus.at(4)->menu()->actions().first()->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestMainWindow::moduleCommandsHaveFunctionKeys()
{
    StartedWindow w;
    // Pairs the object names of the module actions with their function keys.
    const struct
    {
        const char *key;
        Qt::Key shortcut;
    } module[] = {{"Download", Qt::Key_F5},
                  {"Upload", Qt::Key_F6},
                  {"Verify", Qt::Key_F7},
                  {"Compare", Qt::Key_F8}};
    for (const auto &command : module)
        QCOMPARE(control<QAction>(w.window, command.key)->shortcut(),
                 QKeySequence(command.shortcut));
    QToolButton *measure = control<QToolButton>(w.window, "measureButton");
    QCOMPARE(measure->toolTip(), QStringLiteral("Online měření (F9)"));

    // No key is bound twice (Qt would then run neither).
    QList<QKeySequence> bound;
    // Keys are gathered from every QAction and every QShortcut under the window, so a clash
    // between the two kinds is caught too.
    const QList<QAction *> actions = w.window.findChildren<QAction *>();
    for (const QAction *action : actions) {
        if (!action->shortcut().isEmpty())
            bound.append(action->shortcut());
    }
    const QList<QShortcut *> shortcuts = w.window.findChildren<QShortcut *>();
    for (const QShortcut *shortcut : shortcuts)
        bound.append(shortcut->key());
    QVERIFY(bound.size() >= 9); // the nine above, and any the menus add
    // Each key must appear exactly once in the gathered list.
    for (const QKeySequence &key : std::as_const(bound))
        QCOMPARE(bound.count(key), 1);

    // F9 presses the measurement button.
    w.window.show();
    // Shortcuts with the default window context fire only in the active window, hence the wait
    // before pressing F9.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Only the press is watched: no port is opened.
    measure->disconnect(SIGNAL(clicked(bool)));
    QSignalSpy pressed(measure, &QAbstractButton::clicked);
    QTest::keyClick(&w.window, Qt::Key_F9);
    QCOMPARE(pressed.count(), 1);

    // The Module menu runs the same commands, and is enabled with their buttons.
    QList<QAction *> entries = w.window.menuBar()->actions().at(2)->menu()->actions();
    const char *keys[] = {"Download", "Upload", "Verify", "Compare", "Device Info"};
    for (int i = 0; i < 5; ++i) {
        QAction *button = control<QAction>(w.window, keys[i]);
        // The action's own connections are cut so that a trigger is only counted; the spy is
        // connected after that.
        button->disconnect(SIGNAL(triggered(bool)));
        QSignalSpy run(button, &QAction::triggered);
        entries.at(i)->trigger();
        QCOMPARE(run.count(), 1);
        // Disabling the action must disable the menu entry too, and enabling it must bring the
        // entry back.
        button->setEnabled(false);
        QVERIFY(!entries.at(i)->isEnabled());
        button->setEnabled(true);
        QVERIFY(entries.at(i)->isEnabled());
    }
    // The measurement entry presses the same button as F9, so the spy's count goes from 1 to 2.
    entries.at(5)->trigger();
    QCOMPARE(pressed.count(), 2);
}

void TestMainWindow::accessKeysStayAndSurpriseNobody()
{
    StartedWindow w;
    // Every entry of every menu (the table's context menu too) has a key of its own there.
    QList<QMenu *> menus{control<SwitchingTableView>(w.window, "switchingTable")->contextMenu()};
    const QList<QAction *> titles = w.window.menuBar()->actions();
    for (const QAction *title : titles)
        menus.append(title->menu());
    QCOMPARE(menus.size(), 6);
    for (const QMenu *menu : menus) {
        QList<QChar> keys;
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions) {
            // Hidden entries are skipped, since an access key is in use only while its entry
            // shows.
            if (action->isSeparator() || !action->isVisible())
                continue;
            // Each visible entry must have a key, and no two entries in one menu may share it.
            const QChar key = accessKey(action->text());
            QVERIFY2(!key.isNull(), qPrintable(action->text()));
            QVERIFY2(!keys.contains(key), qPrintable(action->text()));
            keys.append(key);
        }
    }

    // The measurement button keeps its key through switching on and off.
    LiveMeasurement &measurement = w.window.modules().measurement();
    QToolButton *measure = control<QToolButton>(w.window, "measureButton");
    // Its caption at start is "&Zapnout", so its key is z.
    QCOMPARE(accessKey(measure->text()), QChar(u'z'));
    // The signal is emitted by hand, so the caption changes without any port being opened.
    Q_EMIT measurement.runningChanged(true);
    QCOMPARE(measure->text(), QStringLiteral("&Vypnout"));
    Q_EMIT measurement.runningChanged(false);
    QCOMPARE(measure->text(), QStringLiteral("&Zapnout"));

    // Alt+Z is shared by "&Zapnout" and "&Zapsat": it moves the focus between them and presses
    // neither (an unexpected "Zapsat do modulu?" fails the test). Alt+N likewise reaches
    // "&Načíst" only as a focus.
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    measure->disconnect(SIGNAL(clicked(bool)));
    QPushButton *writeButton = control<QPushButton>(w.window, "writeButton");
    QPushButton *readButton = control<QPushButton>(w.window, "readButton");
    // All three buttons are disconnected, so a click that slipped through would only be counted.
    writeButton->disconnect(SIGNAL(clicked(bool)));
    readButton->disconnect(SIGNAL(clicked(bool)));
    QSignalSpy measured(measure, &QAbstractButton::clicked);
    QSignalSpy written(writeButton, &QAbstractButton::clicked);
    QSignalSpy read(readButton, &QAbstractButton::clicked);
    QList<QWidget *> focused;
    // Two presses of Alt+Z: the focus goes to one of the two buttons, then to the other.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(&w.window, Qt::Key_Z, Qt::AltModifier);
        focused.append(QApplication::focusWidget());
    }
    QTest::qWait(300); // a click would be animated
    QCOMPARE(measured.count(), 0);
    QCOMPARE(written.count(), 0);
    QVERIFY(focused.contains(measure));
    QVERIFY(focused.contains(writeButton));
    // Alt+N is also the key of menu-bar titles such as "&Nastavení"; any menu it opens is closed
    // so that the next press reaches the window again.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&w.window, Qt::Key_N, Qt::AltModifier);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    QTest::qWait(300);
    QCOMPARE(read.count(), 0);
    // None of these presses led to a message box.
    QCOMPARE(w.fixture.ui.boxes().size(), 0);
}

// The guide is program data beside the bin folder, never under share/doc, which minimal
// installations leave out; the build lays it out the same way beside its programs.
void TestMainWindow::userGuideLivesWithTheProgramsData_data()
{
    // Each row gives a program folder and the guide folder expected beside it, share/vorlix/guide
    // under the program folder's parent.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("guideFolder");
    QTest::newRow("installed") << "/usr/bin"
                               << "/usr/share/vorlix/guide";
    QTest::newRow("own prefix") << "/opt/vorlix/bin"
                                << "/opt/vorlix/share/vorlix/guide";
    // A trailing slash must not count as one more folder level: /usr/local/bin/ still leads to
    // /usr/local.
    QTest::newRow("trailing slash") << "/usr/local/bin/"
                                    << "/usr/local/share/vorlix/guide";
    QTest::newRow("build folder") << "/src/build/app"
                                  << "/src/build/share/vorlix/guide";
}

void TestMainWindow::userGuideLivesWithTheProgramsData()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, guideFolder);
    QCOMPARE(userGuideFolder(programFolder), guideFolder);
    // This test program finds the build's copy beside it.
    const QString page = userGuideFile();
    QVERIFY(!page.isEmpty());
    // Both sides are canonical paths, so links or relative parts don't affect the comparison.
    QCOMPARE(QFileInfo(page).dir().canonicalPath(),
             QDir(userGuideFolder(QCoreApplication::applicationDirPath())).canonicalPath());
    QVERIFY(!page.contains(QStringLiteral("/doc/")));
}

void TestMainWindow::userGuideOpensWithF1()
{
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTest::keyClick(&w.window, Qt::Key_F1);
    QTextBrowser *guide = nullptr;
    // The guide appears after the first F1 as a child QTextBrowser of the window; the assignment
    // inside QTRY_VERIFY keeps the pointer once it is found.
    QTRY_VERIFY((guide = w.window.findChild<QTextBrowser *>()) && guide->isVisible());
    QCOMPARE(guide->source().fileName(), QStringLiteral("index.html"));
    QCOMPARE(guide->windowTitle(), QStringLiteral("Příručka programu Vorlix"));
    // Its pictures are there and its links lead somewhere on the page.
    QFile page(guide->source().toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QDir folder = QFileInfo(page).dir();
    static const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]+)\""));
    int pictures = 0;
    // Each picture path is relative to the page's folder and must exist there; at least five
    // pictures must be found.
    for (const QRegularExpressionMatch &match : picture.globalMatch(html)) {
        QVERIFY2(folder.exists(match.captured(1)), qPrintable(match.captured(1)));
        ++pictures;
    }
    QVERIFY(pictures >= 5);
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    // Every in-page link "#x" must have an element with id "x" on the same page.
    for (const QRegularExpressionMatch &match : link.globalMatch(html))
        QVERIFY2(html.contains(QStringLiteral("id=\"") + match.captured(1) + QLatin1Char('"')),
                 qPrintable(match.captured(1)));
    // A second F1 brings the same window forward.
    QTest::keyClick(&w.window, Qt::Key_F1);
    // There is still one browser, so the second F1 reused the window made by the first.
    QCOMPARE(w.window.findChildren<QTextBrowser *>().size(), 1);
}

// F1 in another window opens the guide at that window's section; over a modal dialog it opens
// over the dialog, which blocks every other window.
void TestMainWindow::f1OpensTheSectionOfTheWindowInFront()
{
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QFile page(userGuideFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Every section name from guideSections must be an anchor id on the page.
    for (const QString &section : guideSections())
        QVERIFY2(html.contains(QStringLiteral("id=\"") + section + QLatin1Char('"')),
                 qPrintable(section));

    QAction *series = nullptr;
    // The series programming entry is found in the Module menu by its caption.
    for (QAction *entry : w.window.menuBar()->actions().at(2)->menu()->actions()) {
        if (entry->text() == QStringLiteral("&Sériové programování..."))
            series = entry;
    }
    QVERIFY(series);
    series->trigger();
    QWidget *seriesWindow = nullptr;
    // The wait lasts until a window other than the main one is active.
    QTRY_VERIFY((seriesWindow = QApplication::activeWindow()) && seriesWindow != &w.window);
    // The key goes to the focused widget, because that is where key events are delivered; with no
    // focused widget, it goes to the window itself.
    QTest::keyClick(seriesWindow->focusWidget() ? seriesWindow->focusWidget() : seriesWindow,
                    Qt::Key_F1);
    QTextBrowser *guide = nullptr;
    QTRY_VERIFY((guide = w.window.findChild<QTextBrowser *>()) && guide->isVisible());
    QCOMPARE(guide->source().fragment(), QStringLiteral("serie"));
    // A positive scroll position shows that the browser moved to the anchor.
    QTRY_VERIFY(guide->verticalScrollBar()->value() > 0); // at the section, not the top
    guide->close();
    seriesWindow->close();

    // In a modal dialog: the guide over it, at its section.
    QString fragment;
    bool overTheDialog = false;
    // The settings dialog is modal, so trigger() below returns only once the dialog closes. The
    // zero-delay timer fires inside the dialog's event loop, presses F1 there, reads the guide and
    // closes the dialog.
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        // Over a modal dialog the guide is found as the dialog's own child, not as the main
        // window's.
        if (auto *shown = dialog->findChild<QTextBrowser *>()) {
            fragment = shown->source().fragment();
            overTheDialog = shown->isVisible();
        }
        dialog->close();
    });
    // Entry 0 of the fourth menu opens the program settings dialog.
    w.window.menuBar()->actions().at(3)->menu()->actions().first()->trigger(); // Nastavení
    QCOMPARE(fragment, QStringLiteral("nastaveni"));
    QVERIFY(overTheDialog);
}

void TestMainWindow::moduleInformationShowsDashes()
{
    StartedWindow w;
    // At start every module information label shows a dash.
    for (const char *name : {"versionLabel", "hwTypeLabel", "rangeLabel", "outputsLabel",
                             "adcBitsLabel", "measuredVoltageLabel", "measuredAdLabel"})
        QCOMPARE(control<QLabel>(w.window, name)->text(), QStringLiteral("-"));
    // The label's normal text colour equals the disabled one, so the dashes are drawn in the
    // disabled colour.
    const QPalette palette = control<QLabel>(w.window, "versionLabel")->palette();
    QCOMPARE(palette.color(QPalette::WindowText),
             palette.color(QPalette::Disabled, QPalette::WindowText));
    const QPushButton *readButton = control<QPushButton>(w.window, "readButton");
    const QPushButton *writeButton = control<QPushButton>(w.window, "writeButton");
    QCOMPARE(readButton->text(), QStringLiteral("&Načíst"));
    QCOMPARE(readButton->toolTip(), QStringLiteral("Načte do projektu data z modulu"));
    QCOMPARE(writeButton->text(), QStringLiteral("&Zapsat"));
    QCOMPARE(writeButton->toolTip(), QStringLiteral("Zapíše data z projektu do modulu"));
    const QComboBox *types = control<QComboBox>(w.window, "hwTypeCombo");
    QCOMPARE(types->toolTip(), QStringLiteral("typ modulu"));
    // Each module type says whether it fits the chosen range and outputs, as its face shows.
    for (int row = 0; row < types->count(); ++row) {
        const QString tip = types->itemData(row, Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(types->itemText(row) + QStringLiteral(": ")), qPrintable(tip));
        const bool bold = types->itemData(row, Qt::FontRole).value<QFont>().bold();
        QCOMPARE(tip.contains(QStringLiteral(": hodí se")), bold);
    }
    QCOMPARE(control<LogListBox>(w.window, "log")->toolTip(),
             QStringLiteral("Výpis informativních a chybových hlášení"));
}

void TestMainWindow::layoutFollowsTheEditor()
{
    StartedWindow w;
    const QRect border = control<QFrame>(w.window, "tableBorder")->geometry();
    const QRect editor = control<SwitchingTableView>(w.window, "switchingTable")->geometry();
    const QRect log = control<LogListBox>(w.window, "log")->geometry();
    // The border's place and width are fixed in twips, converted per axis by twipsToPixelsX and
    // twipsToPixelsY.
    QCOMPARE(border.left(), twipsToPixelsX(120));
    QCOMPARE(border.top(), twipsToPixelsY(2460));
    QCOMPARE(border.width(), twipsToPixelsX(8415));
    // The editor sits inside the border with 2 pixels on each side, hence 4 less in width and 4
    // more in the border's height.
    QCOMPARE(editor.width(), border.width() - 4);
    QCOMPARE(border.height(), editor.height() + 4);
    // The log begins 20 pixels below the border; bottom() + 1 is the first pixel row past the
    // border.
    QCOMPARE(log.top(), border.bottom() + 1 + 20);
    const QPushButton *readButton = control<QPushButton>(w.window, "readButton");
    QCOMPARE(readButton->y(), log.top());
    // The read button is level with the log's top, and the write button starts 5 pixels under it.
    QCOMPARE(control<QPushButton>(w.window, "writeButton")->y(),
             readButton->geometry().bottom() + 1 + 5);
    // The central widget ends 120 twips below the log, and the window is 8655 twips wide.
    QCOMPARE(w.window.centralWidget()->height(), log.bottom() + 1 + twipsToPixelsY(120));
    QCOMPARE(w.window.width(), twipsToPixelsX(8655));
    // The default size is the least; the window may grow and be maximised.
    QCOMPARE(w.window.minimumSize(), w.window.size());
    QVERIFY(w.window.maximumWidth() > w.window.width());
    QVERIFY(w.window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.window.windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestMainWindow::tableAndLogTakeTheRoom()
{
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QSize least = w.window.size();
    const QFrame *border = control<QFrame>(w.window, "tableBorder");
    SwitchingTableView *editor = control<SwitchingTableView>(w.window, "switchingTable");
    const LogListBox *log = control<LogListBox>(w.window, "log");
    const QPushButton *readButton = control<QPushButton>(w.window, "readButton");
    const QPushButton *writeButton = control<QPushButton>(w.window, "writeButton");
    const QToolBar *toolbar = control<QToolBar>(w.window, "Toolbar1");
    const TableOverviewStrip *strip = control<TableOverviewStrip>(w.window, "overviewStrip");
    // places records the six geometries so that the later shrink can compare every one of them
    // with the start.
    auto places = [&] {
        return QList<QRect>{border->geometry(),     editor->geometry(),      log->geometry(),
                            readButton->geometry(), writeButton->geometry(), toolbar->geometry()};
    };
    const QList<QRect> before = places();
    // The strip's right edge in window coordinates; its distance to the border's right edge must
    // not change on resize.
    auto stripRight = [&] { return strip->mapTo(&w.window, QPoint(strip->width(), 0)).x(); };
    const int stripGap = before.at(0).right() - stripRight();

    // The window grows 300 pixels wider and 200 taller. All of the width goes to the border,
    // editor, log and tool bar, and all of the height goes to the log; the buttons move right by
    // 300.
    w.window.resize(least + QSize(300, 200));
    QTRY_COMPARE(log->height(), before.at(2).height() + 200);
    QCOMPARE(border->width(), before.at(0).width() + 300);
    QCOMPARE(editor->width(), before.at(1).width() + 300);
    QCOMPARE(editor->viewArea()->width(), editor->width());
    QCOMPARE(editor->height(), before.at(1).height()); // rows stay as they are
    QCOMPARE(log->width(), before.at(2).width() + 300);
    QCOMPARE(readButton->pos(), before.at(3).topLeft() + QPoint(300, 0));
    QCOMPARE(writeButton->pos(), before.at(4).topLeft() + QPoint(300, 0));
    QCOMPARE(toolbar->width(), before.at(5).width() + 300);
    // The overview strip stays on the table's right end.
    QCOMPARE(border->geometry().right() - stripRight(), stripGap);

    // More outputs make the window taller and keep the added room.
    Project project = w.window.currentProject();
    project.setOutputs(8);
    editor->document()->setParameters(project.outputs(), project.rangeMin(), project.rangeMax());
    // Two more outputs add two rows of 210 twips on top of the 200 pixels already added, and the
    // log keeps its extra 200.
    QTRY_COMPARE(w.window.height(), least.height() + 200 + 2 * twipsToPixelsY(210));
    QTRY_COMPARE(log->height(), before.at(2).height() + 200);
    project.setOutputs(6);
    editor->document()->setParameters(project.outputs(), project.rangeMin(), project.rangeMax());
    QTRY_COMPARE(w.window.height(), least.height() + 200);

    // Nothing can be made smaller than the default, and back at it everything is where it was.
    w.window.resize(least - QSize(100, 100));
    // A resize below the default is held at the default, and every recorded geometry then returns
    // to its first value.
    QTRY_COMPARE(w.window.size(), least);
    QTRY_COMPARE(places(), before);

    // The size is kept in the settings.
    w.window.resize(least + QSize(120, 90));
    QVERIFY(w.window.close());
    // Reads the settings file written by the close, or an empty array if it can't be opened, so
    // the checks below fail and show the contents.
    const QByteArray stored = [&] {
        QFile file(w.settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Sizes are stored in twips, each line ended by CR LF, so 120 more pixels are stored as
    // pixelsToTwipsX of the default width plus 120.
    QVERIFY2(stored.contains("MainWndWidth=" +
                             QByteArray::number(pixelsToTwipsX(least.width() + 120)) + "\r\n"),
             stored.constData());
    QVERIFY(stored.contains(
        "MainWndHeight=" + QByteArray::number(pixelsToTwipsY(least.height() + 90)) + "\r\n"));
    QVERIFY(stored.contains("MainWndMaximized=0\r\n"));
}

void TestMainWindow::geometryIsKeptFromStartToStart_data()
{
    // One row leaves the window normal but moved and enlarged; the other also maximizes it
    // afterwards.
    QTest::addColumn<bool>("maximized");
    QTest::newRow("moved and enlarged") << false;
    QTest::newRow("maximized") << true;
}

// Start, close, start, close, start: the window is where and as large as it was left, every time.
void TestMainWindow::geometryIsKeptFromStartToStart()
{
    QFETCH(bool, maximized);
    UiFixture fixture;
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    QList<QRect> normal;
    // The same settings file serves three starts. Only the first start moves the window, and the
    // later starts must come up as the previous one was closed.
    for (int start = 0; start < 3; ++start) {
        MainWindow window(settings, nullptr, &fixture.ui, &fixture.busy);
        QVERIFY(window.setUpContents());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (start == 0) {
            window.move(40, 30);
            window.resize(window.size() + QSize(150, 120));
            QTRY_COMPARE(window.pos(), QPoint(40, 30));
            if (maximized) {
                window.showMaximized();
                QTRY_VERIFY(window.isMaximized());
            }
        }
        QCOMPARE(window.isMaximized(), maximized);
        // A maximized window's geometry is the screen's, so its normal geometry is what has to
        // stay the same.
        normal.append(maximized ? window.normalGeometry() : window.geometry());
        QVERIFY(window.close());
    }
    QCOMPARE(normal.at(1), normal.at(0));
    QCOMPARE(normal.at(2), normal.at(0));
    // The keys of the file keep their values beside Qt's own record of the placement.
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(
        stored.contains("MainWndTop=" + QByteArray::number(pixelsToTwipsY(maximized ? 0 : 30))));
    QVERIFY(stored.contains("MainWndMaximized=" + QByteArray(maximized ? "1" : "0")));
    QVERIFY(stored.contains("MainWndGeometry="));
}

// A placement kept on a larger screen: the window shrinks and moves into the free area.
void TestMainWindow::windowTooLargeForTheScreenIsBroughtOnIt()
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QByteArray geometry;
    {
        // A throwaway widget only produces saveGeometry bytes for a rectangle larger than the free
        // area, starting near its bottom-right corner.
        QWidget large;
        large.setGeometry(free.right() - 100, free.bottom() - 50, free.width() + 400,
                          free.height() + 300);
        geometry = large.saveGeometry();
    }
    UiFixture fixture;
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    // The bytes go into the WindowsPos section as Base64 before the window is made, so its start
    // reads them.
    iniKeySet(settings, QStringLiteral("WindowsPos"), QStringLiteral("MainWndGeometry"),
              QString::fromLatin1(geometry.toBase64()));
    MainWindow window(settings, nullptr, &fixture.ui, &fixture.busy);
    QVERIFY(window.setUpContents());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The whole frame, title bar included, must lie inside the free area; on failure the message
    // gives the position and size.
    QTRY_VERIFY2(free.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(window.x())
                                                                       .arg(window.y())
                                                                       .arg(window.width())
                                                                       .arg(window.height())));
    QVERIFY(window.close());
}

// The start shows the main window alone: its dialogs and other windows are made when first
// opened.
void TestMainWindow::windowsAreMadeWhenFirstUsed()
{
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Collects every child widget that is a window of its own, apart from the main window and
    // popups, by title or, if it has none, by class name.
    auto otherWindows = [&] {
        QStringList titles;
        const QList<QWidget *> windows = w.window.findChildren<QWidget *>();
        for (const QWidget *widget : windows) {
            // Popups (menus, the lists' drop-downs) are parts of their controls.
            if (widget->isWindow() && widget != &w.window && widget->windowType() != Qt::Popup)
                titles.append(widget->windowTitle().isEmpty()
                                  ? QString::fromLatin1(widget->metaObject()->className())
                                  : widget->windowTitle());
        }
        return titles;
    };
    QVERIFY2(otherWindows().isEmpty(), qPrintable(otherWindows().join(QStringLiteral(", "))));
    // No dialog object exists yet, and the compare window pointer is null.
    QCOMPARE(w.window.findChildren<QDialog *>().size(), 0);
    QVERIFY(!w.window.modules().compareWindow());

    QToolButton *trendButton = nullptr;
    // The trend button is found by its tool-tip.
    for (QToolButton *button : w.window.findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Průběh měření"))
            trendButton = button;
    }
    QVERIFY(trendButton);
    trendButton->click();
    // Clicking it makes exactly one extra window, titled like the button's tool-tip.
    QCOMPARE(otherWindows(), QStringList{QStringLiteral("Průběh měření")});
}

void TestMainWindow::heightFollowsTheOutputs()
{
    StartedWindow w;
    // At start the project has six outputs, so this height is the reference.
    const int sixHeight = w.window.height();
    SwitchingTableView *editor = control<SwitchingTableView>(w.window, "switchingTable");
    Project project = w.window.currentProject();
    project.setOutputs(8);
    editor->document()->setParameters(project.outputs(), project.rangeMin(), project.rangeMax());
    // Each output more or fewer changes the height by 210 twips: eight outputs give two rows more,
    // four give two fewer.
    QCOMPARE(w.window.height(), sixHeight + 2 * twipsToPixelsY(210));
    project.setOutputs(4);
    editor->document()->setParameters(project.outputs(), project.rangeMin(), project.rangeMax());
    QCOMPARE(w.window.height(), sixHeight - 2 * twipsToPixelsY(210));
}

void TestMainWindow::logGoesToTheList()
{
    StartedWindow w;
    // The window's log is its list, not the fixture's log.
    IMessageLog &log = w.window.user().log;
    // Indent 5 puts five spaces before the text, and appendTo completes the same row.
    const int step = log.addLine(QStringLiteral("Čtení dat z modulu ... "), 5);
    log.appendTo(step, QStringLiteral("hotovo"));
    QCOMPARE(control<LogListBox>(w.window, "log")->lines(),
             QStringList{QStringLiteral("     Čtení dat z modulu ... hotovo")});
    // The fixture's own log receives nothing.
    QVERIFY(w.fixture.log.lines().isEmpty());
}

void TestMainWindow::secondInstanceIsRefused()
{
    StartedWindow first;
    // The warning the second start gives is announced to the fixture beforehand.
    first.fixture.ui.expectOk(QStringLiteral("E061: Aplikace je již spuštěna."));
    {
        // The second MainWindow uses the first one's settings file; the inner block destroys it
        // before the checks run.
        MainWindow second(first.settings, nullptr, &first.fixture.ui, &first.fixture.busy);
        QVERIFY(!second.setUpContents());
        QVERIFY(second.isSecondInstance());
    }
    QCOMPARE(first.fixture.ui.boxes().size(), 1);
    const RecordedBox box = first.fixture.ui.boxes().first();
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.title, QStringLiteral("Vorlix"));
    // No settings file exists: the second window wrote none, and the first has not closed yet.
    QVERIFY(!QFile::exists(first.settings)); // the second one ended without closing steps
    QCOMPARE(first.window.windowTitle(), QStringLiteral("Vorlix (nový.prj)"));
}

void TestMainWindow::closingAsksAndCancelKeepsTheWindow()
{
    StartedWindow w;
    w.window.show();
    // Marking the document modified makes close ask about saving.
    w.window.document().setModified(true);
    w.fixture.ui.expect(MsgAnswer::Cancel, QStringLiteral("Uložit změny v projektu?"));
    // Cancel refuses the close, so close() returns false and the settings stay unwritten.
    QVERIFY(!w.window.close());
    QVERIFY(w.window.isVisible());
    QVERIFY(!QFile::exists(w.settings));

    // No discards the changes, and the close runs to its end and writes the settings.
    w.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(w.window.close());
    QVERIFY(QFile::exists(w.settings));
}

void TestMainWindow::closingWritesTheSettings()
{
    StartedWindow w;
    // Values set on the settings object reach the file at close, where iniKeyGet reads them.
    w.window.settings().port = 2;
    w.window.settings().portDevices.insert(QStringLiteral("COM3"), QStringLiteral("/dev/pts/9"));
    w.window.lifecycle().loadProject(Fixtures + QStringLiteral("/example.prj"));
    QVERIFY(w.window.close());
    QCOMPARE(iniKeyGet(w.settings, "Preferences", "ComPort", "?"), QStringLiteral("2"));
    QCOMPARE(iniKeyGet(w.settings, "Ports", "COM3", "?"), QStringLiteral("/dev/pts/9"));
    // The loaded project becomes recent file 1, and the empty second slot is written as "-".
    QCOMPARE(iniKeyGet(w.settings, "RecentFiles", "File01", "?"),
             Fixtures + QStringLiteral("/example.prj"));
    QCOMPARE(iniKeyGet(w.settings, "RecentFiles", "File02", "?"), QStringLiteral("-"));
    // OpenPath holds the full path of the last opened project, not only its folder.
    QCOMPARE(iniKeyGet(w.settings, "Paths", "OpenPath", "?"),
             Fixtures + QStringLiteral("/example.prj"));
}

void TestMainWindow::recentFileFromTheMenuOpensIt()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    const QString project = Fixtures + QStringLiteral("/example.prj");
    // One recent file and an empty second slot are written before the window starts.
    iniKeySet(settings, "RecentFiles", "File01", project);
    iniKeySet(settings, "RecentFiles", "File02", "-");
    UiFixture fixture;
    MainWindow window(settings, nullptr, &fixture.ui, &fixture.busy);
    QVERIFY(window.setUpContents());
    const QList<QAction *> file = control<QMenu>(window, "mnFile")->actions();
    // The File menu has two entries more than the 13 of a plain start, and the recent file is
    // entry 7, with "&1. " before its path.
    QCOMPARE(file.size(), 15);
    QCOMPARE(file.at(7)->text(), QStringLiteral("&1. ") + project);
    file.at(7)->trigger();
    // example.prj has three table items, each shown as an editor column, and the title names its
    // path.
    QCOMPARE(window.currentProject().table()->count(), 3);
    QCOMPARE(control<SwitchingTableView>(window, "switchingTable")->columnCount(), 3);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vorlix (") + project + QStringLiteral(")"));
}

void TestMainWindow::toolbarNewAsksForUnsavedChanges()
{
    StartedWindow w;
    w.window.lifecycle().loadProject(Fixtures + QStringLiteral("/example.prj"));
    // The document is marked modified after loading, so New must ask.
    w.window.document().setModified(true);
    w.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    // The tool bar's New asks once; No discards the changes, and a new project with one item
    // replaces the loaded one.
    control<QAction>(w.window, "New")->trigger();
    QCOMPARE(w.window.currentProject().table()->count(), 1);
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Vorlix (nový.prj)"));
    QCOMPARE(w.fixture.ui.boxes().size(), 1);
}

void TestMainWindow::closeDuringAModuleCommandWaitsForItsEnd()
{
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.window.document().setModified(true);
    // PendingClose is found as a child of the window; its closeRequested tells whether a close is
    // waiting.
    auto *pending = w.window.findChild<PendingClose *>();
    QVERIFY(pending);
    {
        // A read waiting for a silent module: the close is remembered, nothing is asked yet.
        MeasurementStepAside command(&w.window.modules().measurement());
        // While the command object exists, close() returns false, keeps the window and asks
        // nothing.
        QVERIFY(!w.window.close());
        QVERIFY(w.window.isVisible());
        QVERIFY(pending->closeRequested());
        QVERIFY(w.fixture.ui.boxes().isEmpty());
        // The command's box comes, and then the command ends.
        w.fixture.ui.expectOk(QStringLiteral("E034"));
        w.window.user().ui.msgBox(QStringLiteral("E034: Modul neodpovídá."), MsgButtons::Ok,
                                  MsgIcon::Error);
        // The save question is announced here, because it comes only after the command ends at the
        // close of this block.
        w.fixture.ui.expect(MsgAnswer::Cancel, QStringLiteral("Uložit změny v projektu?"));
    }
    // Then the normal closing runs with its question; Storno keeps the window.
    QTRY_COMPARE(w.fixture.ui.pendingAnswers(), 0);
    QVERIFY(w.window.isVisible());
    // Cancel clears the remembered request, so a later command's end closes nothing.
    QVERIFY(!pending->closeRequested());
    QVERIFY(!QFile::exists(w.settings));

    // Without a command a close is not deferred, and one command's end closes nothing later.
    {
        MeasurementStepAside command(&w.window.modules().measurement());
    }
    // A short wait gives any queued close the chance to run; none may.
    QTest::qWait(20);
    QVERIFY(w.window.isVisible());
    w.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(w.window.close());
    QVERIFY(QFile::exists(w.settings));
}

void TestMainWindow::overviewShowsTheViewRightAfterStartUp()
{
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The strip knows the editor's visible part without any scroll or edit.
    const SwitchingTableView *editor = control<SwitchingTableView>(w.window, "switchingTable");
    // Both widths are known right after showing, with no scroll or edit first.
    QVERIFY(editor->innerWidth() > 0);
    QVERIFY(editor->viewWidth() > 0);
    const TableOverviewStrip *strip = control<TableOverviewStrip>(w.window, "overviewStrip");
    QTRY_VERIFY(strip->showsWindow());
    const TinyWindow view = strip->viewWindow();
    // At the left end, the strip's window starts one pixel inside the frame's left edge.
    QCOMPARE(view.x1, strip->frameBox().left + 1); // scrolled to the left end
    QVERIFY(view.x2 > view.x1);
    QVERIFY(view.x2 <= strip->frameBox().right);
}

void TestMainWindow::overviewClickCentresTheEditor_data()
{
    // Where on the range (a share of the strip's frame) the user clicks, and where a drag goes.
    QTest::addColumn<double>("press");
    QTest::addColumn<double>("release");
    QTest::newRow("middle") << 0.5 << 0.5;
    QTest::newRow("a third") << 0.33 << 0.33;
    // Shares under 0.1 or over 0.9 leave the view at an end, where it cannot be centred.
    QTest::newRow("left end: held at 0") << 0.0 << 0.0;
    QTest::newRow("right end: held at the end") << 1.0 << 1.0;
    QTest::newRow("drag") << 0.2 << 0.7;
}

void TestMainWindow::overviewClickCentresTheEditor()
{
    QFETCH(double, press);
    QFETCH(double, release);
    StartedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    TableOverviewStrip *strip = control<TableOverviewStrip>(w.window, "overviewStrip");
    const SwitchingTableView *editor = control<SwitchingTableView>(w.window, "switchingTable");
    const FrameBox frame = strip->frameBox();
    // Maps a share of the range to a strip x inside the frame: with left 10 and right 111, a share
    // of 0.5 gives 10 + 1 + round(0.5 × 100) = 61.
    const auto stripX = [&](double share) {
        return frame.left + 1 + qRound(share * (frame.right - frame.left - 1));
    };
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(stripX(press), 10));
    // A drag moves before the release, while a click presses and releases at one point.
    if (release != press)
        QTest::mouseMove(strip, QPoint(stripX(release), 10));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(stripX(release), 10));

    // The value in the middle of the editor's window is the one clicked, unless an end holds
    // the view.
    const QScrollBar *bar = editor->scrollBar();
    // middle is half the visible width in pixels, counted from the scroll position.
    const int middle = editor->viewArea()->width() / 2;
    // Pixels times 15 give twips. twipToTechPrecise turns those into a value on the 0 to 10 range
    // of a new project, and dividing by 10 gives the share compared with the click.
    const double shown =
        editor->operations().twipToTechPrecise((bar->value() + middle) * 15.0) / 10.0;
    // At the left end the view's middle can only lie right of the clicked point, and at the right
    // end only left of it.
    if (bar->value() == 0)
        QVERIFY(shown >= release);
    else if (bar->value() == bar->maximum())
        QVERIFY(shown <= release);
    else
        QVERIFY2(qAbs(shown - release) <= 1.5 / (frame.right - frame.left - 1),
                 qPrintable(QString::number(shown)));
    // With these rows, the view ends at 0 exactly when the release is under 0.1, and at the
    // maximum exactly when it is over 0.9.
    QCOMPARE(bar->value() == 0, release < 0.1);
    QCOMPARE(bar->value() == bar->maximum(), release > 0.9);
    // The strip's window follows.
    QTRY_VERIFY(qAbs((strip->viewWindow().x1 + strip->viewWindow().x2) / 2 - stripX(release)) <=
                    1 ||
                release < 0.1 || release > 0.9);
}

void TestMainWindow::zoomIsKeptInTheSettings()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    // normal is read in the first block and used after the first window is gone.
    int normal = 0;
    {
        UiFixture fixture;
        MainWindow first(settings, nullptr, &fixture.ui, &fixture.busy);
        QVERIFY(first.setUpContents());
        first.show();
        SwitchingTableView *editor = control<SwitchingTableView>(first, "switchingTable");
        normal = editor->innerWidth();
        // zoomBy with a factor of 2 doubles the table's inner width.
        editor->zoomBy(2.0, 0);
        QCOMPARE(editor->innerWidth(), normal * 2);
        QVERIFY(first.close());
    }
    // The zoom factor is written to the Editor section on close.
    QCOMPARE(iniKeyGet(settings, "Editor", "Zoom", "?"), QStringLiteral("2"));
    // The next start shows the table as wide.
    UiFixture fixture;
    MainWindow again(settings, nullptr, &fixture.ui, &fixture.busy);
    QVERIFY(again.setUpContents());
    // The second start reads the stored zoom, so the width is doubled again without any zoom call.
    QCOMPARE(control<SwitchingTableView>(again, "switchingTable")->innerWidth(), normal * 2);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
