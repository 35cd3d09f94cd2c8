#include "app/frmproperties.h"
#include "app/mainwindow.h"
#include "app/modulecommandshost.h"
#include "app/projectdocument.h"
#include "device/calibrationcommand.h"
#include "editor/checkgrid.h"
#include "editor/splitter.h"
#include "editor/switchesview.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "scripteduserinterface.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// A started main window showing a three-column table, nothing to undo, not modified.
class EditedWindow
{
public:
    EditedWindow()
        : settings(dir.filePath(QStringLiteral("settings.ini")))
        , window(settings)
    {
        ProgramSettingsRecord() = ProgramSettings();
        started = window.Form_Load();
        Project project = document().project();
        project.initTable();
        project.addColumn(Fixed4::fromInt(1), 2.5);
        project.addColumn(Fixed4::fromInt(6), 5.0);
        project.addColumn(Fixed4::fromInt(3), 10.0);
        document().setModified(false);
        document().replace(project);
        window.show();
    }

    ProjectDocument &document() { return window.document(); }
    QUndoStack &stack() { return *document().undoStack(); }
    pucSwitches *editor() { return window.switches(); }
    QAction *editAction(int index)
    {
        return window.menuBar()->actions().at(1)->menu()->actions().at(index);
    }

    UiFixture fixture;
    QTemporaryDir dir;
    QString settings;
    frmMain window;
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
};

void perform(EditedWindow &w, Action action)
{
    pucSwitches *editor = w.editor();
    switch (action) {
    case Action::Toggle:
        QTest::mouseClick(editor->grid(1), Qt::LeftButton, {}, QPoint(5, 3 * 14 + 7));
        break;
    case Action::Split:
        editor->Split(2, 300);
        break;
    case Action::MergeLeft:
        editor->Merge(1, true);
        break;
    case Action::MergeRight:
        editor->Merge(1, false);
        break;
    case Action::Drag: {
        // Several moves, one step.
        pucSplitter *limit = editor->splitter(1);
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
        w.window.modules().setProjectCalibration(values);
        w.window.modules().setProjectModified();
        break;
    }
    case Action::Properties: {
        frmProperties dialog(w.document(), &w.window);
        dialog.findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("Kotelna 2"));
        const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->text() == QStringLiteral("&OK"))
                button->click();
        }
        break;
    }
    case Action::WriteMerge: {
        SwitchingTable merged = *w.document().project().table();
        merged.remove(1);
        w.window.modules().setProjectTable(merged);
        w.window.modules().setProjectModified();
        break;
    }
    }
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
    void newProjectEmptiesTheStack();
    void theStackHoldsAHundredSteps();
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
    QTest::newRow("cell") << Action::Toggle << "změna výstupů";
    QTest::newRow("split") << Action::Split << "vložení meze";
    QTest::newRow("merge left") << Action::MergeLeft << "sloučení vlevo";
    QTest::newRow("merge right") << Action::MergeRight << "sloučení vpravo";
    QTest::newRow("drag") << Action::Drag << "přesun meze";
    QTest::newRow("calibration") << Action::Calibration << "kalibrace";
    QTest::newRow("properties") << Action::Properties << "vlastnosti projektu";
    QTest::newRow("write") << Action::WriteMerge << "sloučení při zápisu";
}

void TestUndoRedo::everyEditIsOneStep()
{
    QFETCH(Action, action);
    QFETCH(QString, step);
    EditedWindow w;
    QVERIFY(w.started);
    const Project before = w.document().project();
    QVERIFY(!w.document().isModified());

    perform(w, action);
    const Project after = w.document().project();
    QVERIFY(!(after == before));
    QVERIFY(w.document().isModified());
    QCOMPARE(w.stack().count(), 1);
    QCOMPARE(w.editAction(0)->text(), QStringLiteral("&Zpět: ") + step);

    w.editAction(0)->trigger();
    QVERIFY(w.document().project() == before);
    QVERIFY(*w.editor()->table() == *before.table());
    QVERIFY(!w.document().isModified());
    QCOMPARE(w.editAction(1)->text(), QStringLiteral("Z&novu: ") + step);

    w.editAction(1)->trigger();
    QVERIFY(w.document().project() == after);
    QVERIFY(*w.editor()->table() == *after.table());
    QVERIFY(w.document().isModified());
}

void TestUndoRedo::undoingToTheSavedStateClearsTheMark()
{
    EditedWindow w;
    perform(w, Action::Split);
    const QString file = w.dir.filePath(QStringLiteral("a.prj"));
    QVERIFY(w.window.lifecycle().SaveProjectAs(file));
    QVERIFY(!w.document().isModified());
    QVERIFY(w.stack().isClean());

    perform(w, Action::Toggle);
    QVERIFY(w.document().isModified());
    w.stack().undo();
    QVERIFY(!w.document().isModified());
    // Before the save: modified again, and redo comes back to the saved state.
    w.stack().undo();
    QVERIFY(w.document().isModified());
    w.stack().redo();
    QVERIFY(!w.document().isModified());
}

void TestUndoRedo::newProjectEmptiesTheStack()
{
    EditedWindow w;
    perform(w, Action::Split);
    perform(w, Action::Toggle);
    QCOMPARE(w.stack().count(), 2);
    w.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    w.window.lifecycle().mnNew();
    QCOMPARE(w.stack().count(), 0);
    QVERIFY(!w.editAction(0)->isEnabled());
    QVERIFY(!w.document().isModified());
}

void TestUndoRedo::theStackHoldsAHundredSteps()
{
    EditedWindow w;
    for (int i = 0; i < 101; ++i)
        perform(w, Action::Toggle);
    QCOMPARE(w.stack().count(), 100);
}

QTEST_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
