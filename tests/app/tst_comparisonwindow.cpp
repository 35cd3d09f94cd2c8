// The comparison window: the report in a fixed-pitch font, the copy to the clipboard, the
// smallest size, and the placement kept in the program settings.

#include "app/common/twips.h"
#include "app/dialogs/comparisonwindow.h"
#include "device/flows/comparisonreport.h"
#include "model/programsettings.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Returns settings with only the comparison window's left, top, width and height set, all in
// twips; the other fields keep their defaults.
ProgramSettings Placement(int left, int top, int width, int height)
{
    ProgramSettings settings;
    settings.compareWindowLeft = left;
    settings.compareWindowTop = top;
    settings.compareWindowWidth = width;
    settings.compareWindowHeight = height;
    return settings;
}

} // namespace

class TestCompareLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheReportInAFixedPitchFont();
    void followsTheReport();
    void copiesThePlainTextToTheClipboard();
    void savesTheReportToAFile_data();
    void savesTheReportToAFile();
    void keepsItsMinimumSize();
    void placementIsKeptFromOneOpeningToTheNext();
    void withoutAPlaceItOpensCentredOnTheMainWindow();
    void enterClosesAndGoes();

private:
    // A single scripted interface lives as long as the test object and is shared by every slot, so
    // each test must use up the answers it scripts.
    UiFixture m_fixture;
};

// Indents 0 and 4 become leading spaces: the second line starts with four blanks. The edit shows
// the lines joined by line feeds only.
void TestCompareLog::showsTheReportInAFixedPitchFont()
{
    ComparisonReport report;
    report.logAddMessage(QStringLiteral("projekt:  nový projekt"), 0);
    report.logAddMessage(QStringLiteral("perioda"), 4);
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    ComparisonWindow window(report, settings, m_fixture.ui, nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Výsledky porovnání"));
    QVERIFY(!window.isModal());
    // Shown as it stands when the window opens, without the line ends' carriage returns.
    QCOMPARE(window.comparisonLogEdit()->toPlainText(),
             QStringLiteral("projekt:  nový projekt\n    perioda"));
    QVERIFY(window.comparisonLogEdit()->isReadOnly());
    // Every glyph one width (Qt calls some monospace fonts, Noto Sans Mono among them, not fixed
    // pitch, so the advances are what counts).
    const QFontMetrics metrics(window.comparisonLogEdit()->font());
    // The advance of 'i', narrow in proportional fonts, is the yardstick for every other glyph.
    for (const QString &glyph :
         {QStringLiteral("W"), QStringLiteral("."), QStringLiteral("ž"), QStringLiteral(" ")})
        QCOMPARE(metrics.horizontalAdvance(glyph), metrics.horizontalAdvance(QLatin1Char('i')));
    QCOMPARE(window.comparisonLogEdit()->font().pointSize(), 9);
    QVERIFY(window.closeButton()->isDefault());
    QCOMPARE(window.saveComparisonLogButton()->text(), QStringLiteral("&Kopírovat do schránky"));
    QCOMPARE(window.closeButton()->text(), QStringLiteral("&OK"));
}

// Added messages stay out of the edit until refreshLogText, while logClear empties it straight
// away.
void TestCompareLog::followsTheReport()
{
    ComparisonReport report;
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    ComparisonWindow window(report, settings, m_fixture.ui, nullptr);
    report.logAddMessage(QStringLiteral("Shrnutí:"), 0);
    // Added lines wait for the refresh.
    QCOMPARE(window.comparisonLogEdit()->toPlainText(), QString());
    report.refreshLogText();
    QCOMPARE(window.comparisonLogEdit()->toPlainText(), QStringLiteral("Shrnutí:"));
    report.logClear();
    QCOMPARE(window.comparisonLogEdit()->toPlainText(), QString());
}

// Both lines have indent 2, the second with no text, so the clipboard holds two blanks before each
// line and CR LF after it, unlike the edit.
void TestCompareLog::copiesThePlainTextToTheClipboard()
{
    ComparisonReport report;
    report.logAddMessage(QStringLiteral("PROJEKT            |"), 2);
    report.logAddMessage(QString(), 2);
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    ComparisonWindow window(report, settings, m_fixture.ui, nullptr);
    QGuiApplication::clipboard()->clear();
    window.saveComparisonLogButton()->click();
    // The report exactly, trailing blanks and CR LF included.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("  PROJEKT            |\r\n  \r\n"));
}

// Each row gives an encoding and the exact bytes expected in the file, so the character conversion
// and the CR LF endings are checked together.
void TestCompareLog::savesTheReportToAFile_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Windows-1250") << int(ReportEncoding::CodePage1250)
                                  << QByteArray("Shrnut\xed:\r\n  (5.020 \xf7 6.000)\r\n");
    QTest::newRow("UTF-8") << int(ReportEncoding::Utf8)
                           << QByteArray("Shrnut\xc3\xad:\r\n  (5.020 \xc3\xb7 6.000)\r\n");
}

// The callback given to setSaveDialog stands for the file dialog: it sets the name and the
// encoding and returns true for a confirmed choice. The second callback aims into a directory that
// was never made, so the write fails, a box is shown and no file appears.
void TestCompareLog::savesTheReportToAFile()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    ComparisonReport report;
    report.logAddMessage(QStringLiteral("Shrnutí:"), 0);
    report.logAddMessage(QStringLiteral("(5.020 ÷ 6.000)"), 2);
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    ComparisonWindow window(report, settings, m_fixture.ui, nullptr);
    QCOMPARE(window.saveToFileButton()->text(), QStringLiteral("&Uložit..."));
    QCOMPARE(window.printButton()->text(), QStringLiteral("&Tisk..."));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.txt"));
    window.setSaveDialog([&](QString &fileName, ReportEncoding &chosen) {
        fileName = file;
        chosen = ReportEncoding(encoding);
        return true;
    });
    window.saveToFileButton()->click();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);

    // A file that cannot be written: a message box, no file.
    window.setSaveDialog([&](QString &fileName, ReportEncoding &) {
        fileName = dir.filePath(QStringLiteral("missing/report.txt"));
        return true;
    });
    m_fixture.ui.expectOk(QStringLiteral("Soubor ") + dir.filePath(QStringLiteral("missing/")));
    window.saveToFileButton()->click();
    QCOMPARE(m_fixture.ui.pendingAnswers(), 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/report.txt"))));
}

// 3000 by 1500 twips is smaller than allowed. Both the first show and a resize to 100 by 100
// pixels must end no smaller than MinWidth by MinHeight in pixels. The corner checks tolerate one
// pixel for the rounded 120-twip margin.
void TestCompareLog::keepsItsMinimumSize()
{
    ComparisonReport report;
    // Settings smaller than the window can be: it opens at its smallest size.
    ProgramSettings settings = Placement(0, 0, 3000, 1500);
    ComparisonWindow window(report, settings, m_fixture.ui, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The minimum is given in twips and converted here, so it holds at any screen density.
    const QSize smallest(twipsToPixelsX(ComparisonWindow::MinWidth),
                         twipsToPixelsY(ComparisonWindow::MinHeight));
    QVERIFY(window.width() >= smallest.width());
    QVERIFY(window.height() >= smallest.height());
    window.resize(100, 100);
    QVERIFY(window.width() >= smallest.width());
    QVERIFY(window.height() >= smallest.height());

    // Wider than that, the buttons stay in the lower right corner and the text fills the rest.
    window.resize(smallest.width() + 200, smallest.height() + 100);
    QTRY_COMPARE(window.width(), smallest.width() + 200);
    const int margin = twipsToPixelsX(120);
    QVERIFY(qAbs(window.closeButton()->geometry().right() + 1 + margin - window.width()) <= 1);
    QVERIFY(qAbs(window.closeButton()->geometry().bottom() + 1 + margin - window.height()) <= 1);
    QVERIFY(window.saveComparisonLogButton()->geometry().right() < window.closeButton()->x());
    QCOMPARE(window.saveComparisonLogButton()->y(), window.closeButton()->y());
    QVERIFY(qAbs(window.comparisonLogEdit()->geometry().right() + 1 + margin - window.width()) <=
            1);
    QVERIFY(window.comparisonLogEdit()->geometry().bottom() < window.closeButton()->y());
}

// The window writes into the test's own settings, not a copy, so the place it stores on closing is
// visible here in twips. QTRY_COMPARE lets the resize settle before the close.
void TestCompareLog::placementIsKeptFromOneOpeningToTheNext()
{
    ComparisonReport report;
    ProgramSettings settings = Placement(1500, 900, 9000, 4500);
    {
        auto *window = new ComparisonWindow(report, settings, m_fixture.ui, nullptr);
        QPointer<ComparisonWindow> guard(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->pos(), QPoint(twipsToPixelsX(1500), twipsToPixelsY(900)));
        QCOMPARE(window->size(), QSize(twipsToPixelsX(9000), twipsToPixelsY(4500)));
        window->move(twipsToPixelsX(3000), twipsToPixelsY(1200));
        window->resize(twipsToPixelsX(10500), twipsToPixelsY(6000));
        QTRY_COMPARE(window->width(), twipsToPixelsX(10500));
        window->closeButton()->click();
        // Closing destroys the window and stores where it was.
        QTRY_VERIFY(guard.isNull());
    }
    QCOMPARE(settings.compareWindowLeft, 3000);
    QCOMPARE(settings.compareWindowTop, 1200);
    QCOMPARE(settings.compareWindowWidth, 10500);
    QCOMPARE(settings.compareWindowHeight, 6000);

    // A second window built from the stored values must open at the same place and size.
    ComparisonWindow again(report, settings, m_fixture.ui, nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), QPoint(twipsToPixelsX(3000), twipsToPixelsY(1200)));
    QCOMPARE(again.size(), QSize(twipsToPixelsX(10500), twipsToPixelsY(6000)));
}

// With the placement that missing keys produce, the window centres on its parent. The two frame
// centres may differ by at most 10 pixels of Manhattan distance, and a failure prints both
// geometries.
void TestCompareLog::withoutAPlaceItOpensCentredOnTheMainWindow()
{
    ComparisonReport report;
    QWidget mainWindow;
    mainWindow.setGeometry(200, 100, 577, 500);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    ProgramSettings settings = Placement(0, 0, 9000, 5000); // what missing keys read as
    // Centred within the width of a window frame (not at the screen's corner).
    auto *window = new ComparisonWindow(report, settings, m_fixture.ui, &mainWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2((window->frameGeometry().center() - mainWindow.frameGeometry().center())
                     .manhattanLength() <= 10,
             qPrintable(QStringLiteral("%1,%2 %3x%4 over %5,%6 %7x%8")
                            .arg(window->x())
                            .arg(window->y())
                            .arg(window->width())
                            .arg(window->height())
                            .arg(mainWindow.x())
                            .arg(mainWindow.y())
                            .arg(mainWindow.width())
                            .arg(mainWindow.height())));
    window->close();
}

// Return fires the default OK button, which closes and deletes the window and writes its place
// back. Left returns as 600 twips, converted from the pixels it was moved to.
void TestCompareLog::enterClosesAndGoes()
{
    ComparisonReport report;
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    auto *window = new ComparisonWindow(report, settings, m_fixture.ui, nullptr);
    QPointer<ComparisonWindow> guard(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->move(twipsToPixelsX(600), twipsToPixelsY(300));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(settings.compareWindowLeft, 600);
}

QTEST_MAIN(TestCompareLog)
#include "tst_comparisonwindow.moc"
