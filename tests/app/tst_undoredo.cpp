/*
 * Checks that each kind of edit in the main window becomes exactly one undo step and that undo and
 * redo bring back project, file name, table view and parameter lists. EditedWindow builds a
 * started window with a known three-column table and an empty, clean undo stack. perform drives
 * each kind of edit, either through the widgets or through the functions that hand a calibration,
 * a written table or a read module to the document, and verifyLists compares the lists with the
 * project. Further tests cover the Edit menu's place and shortcuts, the saved mark, the emptying
 * of the stack when a project is replaced, its limit of 100 steps and the scroll position.
 */
#include "app/dialogs/projectpropertiesdialog.h"
#include "app/document/projectdocument.h"
#include "app/document/sessiondocument.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "controls.h"
#include "device/flows/calibrationcommand.h"
#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/switchingtableview.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "scripteduserinterface.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// A started main window showing a three-column table over 0 to `rangeMax` V (a range the range
// list has no entry for unless it is 10), nothing to undo, not modified.
class EditedWindow
{
public:
    // Members are built in declaration order: the UI fixture and the scratch folder come before
    // the settings path and the window that use them.
    explicit EditedWindow(double rangeMax = 10.0)
        : settings(dir.filePath(QStringLiteral("settings.ini")))
        , window(settings, nullptr, &fixture.ui, &fixture.busy)
    {
        // The result is kept in started, and most tests verify it before relying on the window.
        started = window.setUpContents();
        Project project = document().project();
        project.setRangeMax(rangeMax);
        project.initTable();
        // Limits at a quarter, a half and all of the range, with outputs 1, 6 and 3; for 10 V that
        // is 2.5, 5 and 10 V, for 5 V 1.25, 2.5 and 5 V.
        project.addColumn(Fixed4::fromInt(1), rangeMax / 4);
        project.addColumn(Fixed4::fromInt(6), rangeMax / 2);
        project.addColumn(Fixed4::fromInt(3), rangeMax);
        // The whole project is replaced at once, so the edit is not recorded on the undo stack.
        document().replace(project);
        // Showing a range without a list entry marks the project, as the lists do.
        document().setModified(false);
        window.show();
    }

    ProjectDocument &document() { return window.document(); }
    QUndoStack &stack() { return *document().undoStack(); }
    SwitchingTableView *editor() { return control<SwitchingTableView>(window, "switchingTable"); }
    // The menu bar's second menu is Edit, as editMenuSitsBetweenFileAndModule checks; index 0 is
    // Undo and 1 is Redo.
    QAction *editAction(int index)
    {
        return window.menuBar()->actions().at(1)->menu()->actions().at(index);
    }

    UiFixture fixture;
    QTemporaryDir dir;
    QString settings;
    MainWindow window;
    bool started = false;
};

enum class Action {
    Toggle,
    Split,
    MergeLeft,
    MergeRight,
    Drag,
    Calibration,
    Properties,
    WriteMerge,
    OutputsList,
    TypeList,
    RangeList,
};

void perform(EditedWindow &w, Action action)
{
    SwitchingTableView *editor = w.editor();
    switch (action) {
    case Action::Toggle:
        QTest::mouseClick(editor->grid(1), Qt::LeftButton, {}, QPoint(5, 3 * 14 + 7));
        break;
    case Action::Split:
        editor->split(2, 300);
        break;
    case Action::MergeLeft:
        // The second argument picks the direction: true merges to the left, false to the right.
        editor->merge(1, true);
        break;
    case Action::MergeRight:
        editor->merge(1, false);
        break;
    case Action::Drag: {
        // Several moves, one step.
        LimitSplitter *limit = editor->splitter(1);
        QTest::mousePress(limit, Qt::LeftButton, {}, QPoint(6, 100));
        for (int x : {10, 14, 18, 22})
            QTest::mouseMove(limit, QPoint(x, 100));
        QTest::mouseRelease(limit, Qt::LeftButton, {}, QPoint(6, 100));
        break;
    }
    case Action::Calibration: {
        CalibrationValues values;
        values.period = 9;
        values.gain = 12;
        values.zero = -3;
        values.hyst = 0.1;
        // The values reach the document as a finished calibration would, without any device.
        takeCalibration(w.window.document(), values);
        break;
    }
    case Action::Properties: {
        ProjectPropertiesDialog dialog(w.document(), w.fixture.ui, &w.window);
        dialog.findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("Kotelna 2"));
        const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        // OK is found by its caption, so the dialog applies the new description to the document
        // through its own accept path.
        for (QPushButton *button : buttons) {
            if (button->text() == QStringLiteral("&OK"))
                button->click();
        }
        break;
    }
    case Action::WriteMerge: {
        // A copy of the shown table without column 1 is handed over as the table written to the
        // module.
        SwitchingTable merged = *w.document().project().table();
        merged.remove(1);
        takeWrittenTable(w.window.document(), merged);
        break;
    }
    case Action::OutputsList: // "8": the type list moves to the first type of 8 outputs
        control<QComboBox>(w.window, "outputsCombo")->setCurrentIndex(2);
        break;
    case Action::TypeList: // a type of 4 outputs: the outputs list follows
        control<QComboBox>(w.window, "hwTypeCombo")->setCurrentIndex(2);
        break;
    case Action::RangeList: // 0 - 10 V for a project over another range: a new project
        control<QComboBox>(w.window, "rangeCombo")->setCurrentIndex(0);
        break;
    }
}

// The parameter lists show the project's type, range and outputs.
void verifyLists(EditedWindow &w)
{
    const Project &project = w.document().project();
    // The type list is 0-based and the project's type is 1-based: type 1 sits at index 0.
    QCOMPARE(control<QComboBox>(w.window, "hwTypeCombo")->currentIndex(), project.hwType() - 1);
    QCOMPARE(control<QComboBox>(w.window, "outputsCombo")->currentText(),
             QString::number(project.outputs()));
    // Only 10 V has an entry in the range list; any other range shows no selection (-1).
    QCOMPARE(control<QComboBox>(w.window, "rangeCombo")->currentIndex(),
             project.rangeMax() == 10.0 ? 0 : -1);
}

} // namespace

class TestUndoRedo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editMenuSitsBetweenFileAndModule();
    void everyEditIsOneStep_data();
    void everyEditIsOneStep();
    void undoingToTheSavedStateClearsTheMark();
    void aNewProjectEmptiesTheStack_data();
    void aNewProjectEmptiesTheStack();
    void theStackHoldsAHundredSteps();
    void undoKeepsTheViewWhereItWas();
};

void TestUndoRedo::editMenuSitsBetweenFileAndModule()
{
    EditedWindow w;
    QVERIFY(w.started);
    const QList<QAction *> menus = w.window.menuBar()->actions();
    QCOMPARE(menus.at(1)->text(), QStringLiteral("Ú&pravy"));
    QCOMPARE(menus.at(2)->text(), QStringLiteral("&Modul"));
    QAction *undo = w.editAction(0);
    QAction *redo = w.editAction(1);
    QCOMPARE(undo->text(), QStringLiteral("&Zpět"));
    QCOMPARE(redo->text(), QStringLiteral("Z&novu"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redo->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
}

void TestUndoRedo::everyEditIsOneStep_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("step");
    // The range list row starts from 5 V, so choosing 0 - 10 V is a change and not a repeat of the
    // current range.
    QTest::addColumn<double>("rangeMax");
    QTest::newRow("cell") << Action::Toggle << "změna výstupů" << 10.0;
    QTest::newRow("split") << Action::Split << "vložení meze" << 10.0;
    QTest::newRow("merge left") << Action::MergeLeft << "sloučení vlevo" << 10.0;
    QTest::newRow("merge right") << Action::MergeRight << "sloučení vpravo" << 10.0;
    QTest::newRow("drag") << Action::Drag << "přesun meze" << 10.0;
    QTest::newRow("calibration") << Action::Calibration << "kalibrace" << 10.0;
    QTest::newRow("properties") << Action::Properties << "vlastnosti projektu" << 10.0;
    QTest::newRow("write") << Action::WriteMerge << "sloučení při zápisu" << 10.0;
    QTest::newRow("outputs list") << Action::OutputsList << "změna počtu výstupů" << 10.0;
    QTest::newRow("type list") << Action::TypeList << "změna typu modulu" << 10.0;
    QTest::newRow("range list") << Action::RangeList << "změna rozsahu" << 5.0;
}

void TestUndoRedo::everyEditIsOneStep()
{
    QFETCH(Action, action);
    QFETCH(QString, step);
    QFETCH(double, rangeMax);
    EditedWindow w(rangeMax);
    QVERIFY(w.started);
    const QString file = w.dir.filePath(QStringLiteral("a.prj"));
    // A file name is set so that undo can be shown to restore it; fileAfter is recorded separately
    // and redo must restore that value instead.
    w.document().setFileName(file);
    const Project before = w.document().project();
    QVERIFY(!w.document().isModified());

    perform(w, action);
    const Project after = w.document().project();
    const QString fileAfter = w.document().fileName();
    QVERIFY(!(after == before));
    QVERIFY(w.document().isModified());
    // The edit leaves exactly one step, and the Undo caption names it by its text.
    QCOMPARE(w.stack().count(), 1);
    QCOMPARE(w.editAction(0)->text(), QStringLiteral("&Zpět: ") + step);

    // Undo and redo go through the menu actions as a user would.
    w.editAction(0)->trigger();
    QVERIFY(w.document().project() == before);
    QCOMPARE(w.document().fileName(), file);
    QVERIFY(*w.editor()->table() == *before.table());
    verifyLists(w);
    // Undoing back to the state at the start of the test clears the modified mark again.
    QVERIFY(!w.document().isModified());
    QCOMPARE(w.editAction(1)->text(), QStringLiteral("Z&novu: ") + step);

    w.editAction(1)->trigger();
    QVERIFY(w.document().project() == after);
    QCOMPARE(w.document().fileName(), fileAfter);
    QVERIFY(*w.editor()->table() == *after.table());
    verifyLists(w);
    QVERIFY(w.document().isModified());
    // Redo moves along the stack without adding a step.
    QCOMPARE(w.stack().count(), 1);
}

void TestUndoRedo::undoingToTheSavedStateClearsTheMark()
{
    EditedWindow w;
    perform(w, Action::Split);
    const QString file = w.dir.filePath(QStringLiteral("a.prj"));
    // Saving marks the stack clean at its current step.
    QVERIFY(w.window.lifecycle().saveProjectAs(file));
    QVERIFY(!w.document().isModified());
    QVERIFY(w.stack().isClean());

    perform(w, Action::Toggle);
    QVERIFY(w.document().isModified());
    // The asterisk after the file name in the title marks unsaved changes.
    QVERIFY(w.window.windowTitle().endsWith(QStringLiteral("a.prj*)")));
    w.stack().undo();
    QVERIFY(!w.document().isModified());
    QVERIFY(w.window.windowTitle().endsWith(QStringLiteral("a.prj)")));
    // Before the save: modified again, and redo comes back to the saved state.
    w.stack().undo();
    QVERIFY(w.document().isModified());
    w.stack().redo();
    QVERIFY(!w.document().isModified());
    QVERIFY2(w.window.windowTitle().endsWith(QStringLiteral("a.prj)")),
             qPrintable(w.window.windowTitle()));
}

enum class Replacement { New, Open, Read };

void TestUndoRedo::aNewProjectEmptiesTheStack_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::newRow("new") << Replacement::New;
    QTest::newRow("open") << Replacement::Open;
    QTest::newRow("module read") << Replacement::Read;
}

void TestUndoRedo::aNewProjectEmptiesTheStack()
{
    QFETCH(Replacement, replacement);
    EditedWindow w;
    const QString file = w.dir.filePath(QStringLiteral("b.prj"));
    QVERIFY(w.window.lifecycle().saveProjectAs(file));
    perform(w, Action::Split);
    perform(w, Action::Toggle);
    QCOMPARE(w.stack().count(), 2);
    // The scripted UI expects the save question and answers No, so the replacement goes ahead
    // without saving.
    w.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    switch (replacement) {
    case Replacement::New:
        w.window.lifecycle().startNewProject();
        break;
    case Replacement::Open:
        // Reopens b.prj, saved before the two edits.
        QVERIFY(w.window.lifecycle().loadRecent(file));
        break;
    case Replacement::Read: {
        // What a Read hands over after its own question: the module's contents.
        QVERIFY(w.window.lifecycle().askForSave());
        Project module = w.document().project();
        // The read project gets another output count, so it differs from the one it replaces.
        module.setOutputs(8);
        takeReadModule(w.window.document(), module);
        break;
    }
    }
    // Every kind of replacement empties the stack and disables both Undo and Redo.
    QCOMPARE(w.stack().count(), 0);
    QVERIFY(!w.editAction(0)->isEnabled());
    QVERIFY(!w.editAction(1)->isEnabled());
    // A module read is a change to save.
    QCOMPARE(w.document().isModified(), replacement == Replacement::Read);
}

void TestUndoRedo::theStackHoldsAHundredSteps()
{
    EditedWindow w;
    // 101 toggles leave only 100 steps: the stack keeps no more than 100.
    for (int i = 0; i < 101; ++i)
        perform(w, Action::Toggle);
    QCOMPARE(w.stack().count(), 100);
}

void TestUndoRedo::undoKeepsTheViewWhereItWas()
{
    EditedWindow w;
    QVERIFY(w.started);
    QScrollBar *bar = w.editor()->scrollBar();
    // A scroll range above 100 makes the middle position distinct from both ends.
    QVERIFY(bar->maximum() > 100);
    const int position = bar->maximum() / 2;
    bar->setValue(position);
    // Splitting, undoing and redoing each leave the scroll bar at the same position.
    w.editor()->split(2, 300);
    QCOMPARE(bar->value(), position);
    w.editAction(0)->trigger();
    QCOMPARE(bar->value(), position);
    w.editAction(1)->trigger();
    QCOMPARE(bar->value(), position);
}

QTEST_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
