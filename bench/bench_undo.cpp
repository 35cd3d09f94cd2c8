// Undo and redo in the main window on a 48-column, 8-output table: one undo and one redo of a
// cell toggle, each putting the project back and the editor and strip following it (target: at
// most 2 ms for the pair).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_undo

#include "app/document/projectdocument.h"
#include "app/mainwindow/mainwindow.h"
#include "editor/outputcheckgrid.h"
#include "editor/switchingtableview.h"
#include "model/programsettings.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Vorlix;

class BenchUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoRedo48Columns();
};

void BenchUndo::undoRedo48Columns()
{
    QTemporaryDir dir;
    MainWindow window(dir.filePath(QStringLiteral("settings.ini")));
    QVERIFY(window.setUpContents());
    ProjectDocument &document = window.document();
    Project project = document.project();
    project.setOutputs(8);
    project.initTable();
    for (int i = 1; i <= 48; ++i)
        project.addColumn(Fixed4::fromInt(i * 37 % 256), i * 10.0 / 48);
    document.replace(project);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const SwitchingTableView *editor =
        window.findChild<SwitchingTableView *>(QStringLiteral("pucSwitches"));
    QVERIFY(editor);
    QCOMPARE(editor->columnCount(), 48);

    QTest::mouseClick(editor->grid(0), Qt::LeftButton, {}, QPoint(5, 7));
    QUndoStack &stack = *document.undoStack();
    QCOMPARE(stack.count(), 1);
    const Project after = document.project();
    QBENCHMARK
    {
        stack.undo();
        stack.redo();
    }
    QVERIFY(document.project() == after);
    QCOMPARE(editor->columnCount(), 48);
    document.setModified(false);
}

QTEST_MAIN(BenchUndo)
#include "bench_undo.moc"
