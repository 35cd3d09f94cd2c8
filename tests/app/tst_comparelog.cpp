// The comparison window: the report in a fixed-pitch font, the copy to the clipboard, the
// smallest size, and the placement kept in the program settings.

#include "app/frmcomparelog.h"
#include "app/twips.h"
#include "device/comparisonreport.h"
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

// Builds settings that hold only a compare-window placement, in the twips the window reads; every
// other field stays at its default.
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
    // The class holds one scripted interface shared by all its tests, so a box expected in one
    // test must also be answered in that test.
    UiFixture m_fixture;
};

// Two messages with indents 0 and 4. The second gets four leading spaces, and the edit shows the
// lines joined by bare line feeds.
void TestCompareLog::showsTheReportInAFixedPitchFont()
{
    ComparisonReport report;
    report.logAddMessage(QStringLiteral("projekt:  nový projekt"), 0);
    report.logAddMessage(QStringLiteral("perioda"), 4);
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    frmCompareLog window(report, settings, m_fixture.ui, nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Výsledky porovnání"));
    QVERIFY(!window.isModal());
    // Shown as it stands when the window opens, without the line ends' carriage returns.
    QCOMPARE(window.txtCompareLog()->toPlainText(),
             QStringLiteral("projekt:  nový projekt\n    perioda"));
    QVERIFY(window.txtCompareLog()->isReadOnly());
    // Every glyph one width (Qt calls some monospace fonts, Noto Sans Mono among them, not fixed
    // pitch, so the advances are what counts).
    const QFontMetrics metrics(window.txtCompareLog()->font());
    // Each glyph's advance is compared with that of 'i', a letter that is narrow in proportional
    // fonts.
    for (const QString &glyph :
         {QStringLiteral("W"), QStringLiteral("."), QStringLiteral("ž"), QStringLiteral(" ")})
        QCOMPARE(metrics.horizontalAdvance(glyph), metrics.horizontalAdvance(QLatin1Char('i')));
    QCOMPARE(window.txtCompareLog()->font().pointSize(), 9);
    QVERIFY(window.cmdClose()->isDefault());
    QCOMPARE(window.cmdSaveCmpLog()->text(), QStringLiteral("&Kopírovat do schránky"));
    QCOMPARE(window.cmdClose()->text(), QStringLiteral("&OK"));
}

// logAddMessage alone leaves the window unchanged until refreshLogText pushes the text. logClear
// empties the view at once.
void TestCompareLog::followsTheReport()
{
    ComparisonReport report;
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    frmCompareLog window(report, settings, m_fixture.ui, nullptr);
    report.logAddMessage(QStringLiteral("Shrnutí:"), 0);
    // Added lines wait for the refresh.
    QCOMPARE(window.txtCompareLog()->toPlainText(), QString());
    report.refreshLogText();
    QCOMPARE(window.txtCompareLog()->toPlainText(), QStringLiteral("Shrnutí:"));
    report.logClear();
    QCOMPARE(window.txtCompareLog()->toPlainText(), QString());
}

// Both lines have indent 2 and the second is empty. The clipboard gets two spaces before each,
// with CR LF line ends, unlike the edit's bare line feeds.
void TestCompareLog::copiesThePlainTextToTheClipboard()
{
    ComparisonReport report;
    report.logAddMessage(QStringLiteral("PROJEKT            |"), 2);
    report.logAddMessage(QString(), 2);
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    frmCompareLog window(report, settings, m_fixture.ui, nullptr);
    QGuiApplication::clipboard()->clear();
    window.cmdSaveCmpLog()->click();
    // The report exactly, trailing blanks and CR LF included.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("  PROJEKT            |\r\n  \r\n"));
}

// Each row pairs an encoding with the exact bytes of the saved file. They are compared as raw
// bytes, so both the encoding and the CR LF line ends are checked.
void TestCompareLog::savesTheReportToAFile_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Windows-1250") << int(ReportEncoding::CodePage1250)
                                  << QByteArray("Shrnut\xed:\r\n  (5.020 \xf7 6.000)\r\n");
    QTest::newRow("UTF-8") << int(ReportEncoding::Utf8)
                           << QByteArray("Shrnut\xc3\xad:\r\n  (5.020 \xc3\xb7 6.000)\r\n");
}

// setSaveDialog replaces the file dialog with a callback that fills in the file name and the
// encoding; returning true means the user confirmed. The second callback names a file inside a
// directory that does not exist, so the write fails.
void TestCompareLog::savesTheReportToAFile()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    ComparisonReport report;
    report.logAddMessage(QStringLiteral("Shrnutí:"), 0);
    report.logAddMessage(QStringLiteral("(5.020 ÷ 6.000)"), 2);
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    frmCompareLog window(report, settings, m_fixture.ui, nullptr);
    QCOMPARE(window.cmdSaveToFile()->text(), QStringLiteral("&Uložit..."));
    QCOMPARE(window.cmdPrint()->text(), QStringLiteral("&Tisk..."));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.txt"));
    window.setSaveDialog([&](QString &fileName, ReportEncoding &chosen) {
        fileName = file;
        chosen = ReportEncoding(encoding);
        return true;
    });
    window.cmdSaveToFile()->click();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);

    // A file that cannot be written: a message box, no file.
    window.setSaveDialog([&](QString &fileName, ReportEncoding &) {
        fileName = dir.filePath(QStringLiteral("missing/report.txt"));
        return true;
    });
    m_fixture.ui.expectOk(QStringLiteral("Soubor ") + dir.filePath(QStringLiteral("missing/")));
    window.cmdSaveToFile()->click();
    QCOMPARE(m_fixture.ui.pendingAnswers(), 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/report.txt"))));
}

// 3000 by 1500 twips is below the window's minimum. Both the first show and a later resize to 100
// by 100 pixels must end at least at MinWidth by MinHeight in pixels. The layout checks allow one
// pixel for rounding the 120-twip margin.
void TestCompareLog::keepsItsMinimumSize()
{
    ComparisonReport report;
    // Settings smaller than the window can be: it opens at its smallest size.
    ProgramSettings settings = Placement(0, 0, 3000, 1500);
    frmCompareLog window(report, settings, m_fixture.ui, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize smallest(TwipsToPixelsX(frmCompareLog::MinWidth),
                         TwipsToPixelsY(frmCompareLog::MinHeight));
    QVERIFY(window.width() >= smallest.width());
    QVERIFY(window.height() >= smallest.height());
    window.resize(100, 100);
    QVERIFY(window.width() >= smallest.width());
    QVERIFY(window.height() >= smallest.height());

    // Wider than that, the buttons stay in the lower right corner and the text fills the rest.
    window.resize(smallest.width() + 200, smallest.height() + 100);
    QTRY_COMPARE(window.width(), smallest.width() + 200);
    const int margin = TwipsToPixelsX(120);
    QVERIFY(qAbs(window.cmdClose()->geometry().right() + 1 + margin - window.width()) <= 1);
    QVERIFY(qAbs(window.cmdClose()->geometry().bottom() + 1 + margin - window.height()) <= 1);
    QVERIFY(window.cmdSaveCmpLog()->geometry().right() < window.cmdClose()->x());
    QCOMPARE(window.cmdSaveCmpLog()->y(), window.cmdClose()->y());
    QVERIFY(qAbs(window.txtCompareLog()->geometry().right() + 1 + margin - window.width()) <= 1);
    QVERIFY(window.txtCompareLog()->geometry().bottom() < window.cmdClose()->y());
}

// The window works on the test's settings object itself, not a copy, so what it writes on close
// shows up here in twips. QTRY_COMPARE waits for the resize to take effect before closing.
void TestCompareLog::placementIsKeptFromOneOpeningToTheNext()
{
    ComparisonReport report;
    ProgramSettings settings = Placement(1500, 900, 9000, 4500);
    {
        auto *window = new frmCompareLog(report, settings, m_fixture.ui, nullptr);
        QPointer<frmCompareLog> guard(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->pos(), QPoint(TwipsToPixelsX(1500), TwipsToPixelsY(900)));
        QCOMPARE(window->size(), QSize(TwipsToPixelsX(9000), TwipsToPixelsY(4500)));
        window->move(TwipsToPixelsX(3000), TwipsToPixelsY(1200));
        window->resize(TwipsToPixelsX(10500), TwipsToPixelsY(6000));
        QTRY_COMPARE(window->width(), TwipsToPixelsX(10500));
        window->cmdClose()->click();
        // Closing destroys the window and stores where it was.
        QTRY_VERIFY(guard.isNull());
    }
    QCOMPARE(settings.compareWindowLeft, 3000);
    QCOMPARE(settings.compareWindowTop, 1200);
    QCOMPARE(settings.compareWindowWidth, 10500);
    QCOMPARE(settings.compareWindowHeight, 6000);

    // A new window built from the stored values must open exactly where the first one was left.
    frmCompareLog again(report, settings, m_fixture.ui, nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), QPoint(TwipsToPixelsX(3000), TwipsToPixelsY(1200)));
    QCOMPARE(again.size(), QSize(TwipsToPixelsX(10500), TwipsToPixelsY(6000)));
}

// The placement is what missing keys read as, so the window centres on its parent. Frame centres
// must lie within 10 pixels of Manhattan distance, and on failure the message prints both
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
    auto *window = new frmCompareLog(report, settings, m_fixture.ui, &mainWindow);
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

// Return presses the default OK button, which closes and deletes the window and stores its place.
// Left reads back as 600 twips, converted from the pixels it was moved to.
void TestCompareLog::enterClosesAndGoes()
{
    ComparisonReport report;
    ProgramSettings settings = Placement(0, 0, 9000, 5000);
    auto *window = new frmCompareLog(report, settings, m_fixture.ui, nullptr);
    QPointer<frmCompareLog> guard(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->move(TwipsToPixelsX(600), TwipsToPixelsY(300));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(settings.compareWindowLeft, 600);
}

QTEST_MAIN(TestCompareLog)
#include "tst_comparelog.moc"
