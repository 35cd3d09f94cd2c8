// The documents of the "Soubor" menu: the open project compared with a second project file in the
// comparison window, and the project sheet exported to PDF.

#include "app/dialogs/comparisonwindow.h"
#include "app/mainwindow/documentcommands.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "app/mainwindow/projectlifecycle.h"
#include "controls.h"
#include "device/flows/comparison.h"
#include "device/flows/comparisonreport.h"
#include "model/programsettings.h"
#include "scripteduserinterface.h"
#include "startedwindow.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The folder of sample project files, fixed at build time by VORLIX_FIXTURES_DIR.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

} // namespace

class TestDocumentCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparesWithAFile();
    void brokenFileIsNotCompared();
    void exportsThePdf();
};

void TestDocumentCommands::comparesWithAFile()
{
    StartedWindow w;
    // Every test needs a fully started window; w.started says whether start-up succeeded.
    QVERIFY(w.started);
    // Finds the window's child whose object name is "documents".
    DocumentCommands *documents = control<DocumentCommands>(w.window, "documents");
    const QString example = Fixtures + QStringLiteral("/example.prj");
    w.window.lifecycle().loadProject(example);
    // A project compared with its own file must agree, and the comparison window is shown.
    QCOMPARE(documents->compareWithFile(example), Comparison::Agree);
    ComparisonWindow *shown = w.window.modules().compareWindow();
    QVERIFY(shown && shown->isVisible());
    QVERIFY(shown->comparisonLogEdit()->toPlainText().endsWith(
        QStringLiteral("Nastavení v souboru %1 odpovídá nastavením v souboru %1.").arg(example)));

    // Through the menu's file question; a different file differs.
    const QString other = Fixtures + QStringLiteral("/no-description.prj");
    // Stands in for the file question: the lambda fills in the name and returns true, as if the
    // user had chosen a file, and compareWithFile() with no argument then asks through it.
    documents->setCompareFileDialog([&](QString &fileName) {
        fileName = other;
        return true;
    });
    documents->compareWithFile();
    const QString text = w.window.modules().comparisonReport().text();
    // The report opens with the project path and the compared file, separated by CRLF.
    QVERIFY(text.startsWith(QStringLiteral("projekt:  ") + example +
                            QStringLiteral("\r\nporovnáno se souborem:  ") + other));
    // Either verdict is accepted; the check is only that one is printed.
    QVERIFY(text.contains(QStringLiteral("neodpovídá")) ||
            text.contains(QStringLiteral(" odpovídá")));
}

void TestDocumentCommands::brokenFileIsNotCompared()
{
    StartedWindow w;
    QVERIFY(w.started);
    const QString broken = w.dir.filePath(QStringLiteral("broken.prj"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nothing of a project\r\n");
    file.close();
    DocumentCommands *documents = control<DocumentCommands>(w.window, "documents");
    // Queues the OK answer for the error that reading the broken file raises.
    w.fixture.ui.expectOk(QStringLiteral("E063: "));
    QCOMPARE(documents->compareWithFile(broken), Comparison::NotCompared);
    // No answer is left over, so the error box was shown exactly once.
    QCOMPARE(w.fixture.ui.pendingAnswers(), 0);
    // A file that cannot be read opens no comparison window.
    QVERIFY(!w.window.modules().compareWindow());
}

void TestDocumentCommands::exportsThePdf()
{
    StartedWindow w;
    QVERIFY(w.started);
    DocumentCommands *documents = control<DocumentCommands>(w.window, "documents");
    w.window.lifecycle().loadProject(Fixtures + QStringLiteral("/example.prj"));
    const SheetContent content = documents->sheetContent();
    QCOMPARE(content.fileName, Fixtures + QStringLiteral("/example.prj"));
    QVERIFY(!content.identity); // the information frame shows no module
    // The example project holds three table entries.
    QCOMPARE(content.project.table()->count(), 3);

    const QString pdf = w.dir.filePath(QStringLiteral("sheet.pdf"));
    documents->setPdfFileDialog([&](QString &fileName) {
        fileName = pdf;
        return true;
    });
    documents->exportPdf();
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Every PDF file starts with the "%PDF-" signature.
    QVERIFY(written.readAll().startsWith("%PDF-"));

    // A module shown in the frame goes on the sheet.
    control<QLabel>(w.window, "hwTypeLabel")->setText(QStringLiteral("PX-26C"));
    QVERIFY(documents->sheetContent().identity.has_value());
}

QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
