/*
 * Qt Test cases for LogListBox. Most of them drive it through its IMessageLog side (log().addLine,
 * appendTo, logAddMessage) and check the result through lines(), the selection, the scroll bars,
 * the tool-tips, the line times, the context menu, saveTo and the MaxLines cap. Most cases use a
 * hidden list; those that depend on layout build a ShownLog and wait for it to be exposed before
 * reading any geometry. Several cases keep the position addLine returns and pass it to appendTo
 * later. They check that such a position still names its own line, or none, after a clear or after
 * the oldest lines are dropped.
 */
#include "app/mainwindow/loglistbox.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace Vorlix;

// The message log as the main window shows it: the list box under logAddMessage.
class TestLogListBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modes_data();
    void modes();
    void stepLineWithResultWordAndClosingLine();
    void selectionFollowsOnlyFromTheLastLine();
    void userSelectionAboveTheLastLineStays();
    void loggingRunsNoPendingEvents();
    void longLinesScrollInsteadOfBeingCut();
    void lineShownInPartHasItselfAsToolTip();
    void newLineScrollsIntoViewWithAnEarlierLineSelected();
    void linesCarryTheirTime();
    void contextMenuCopiesSavesAndClears();
    void saveFailureIsReported();
    void oldestLinesGoAndPositionsStay();
};

namespace {

// The log at its size in the main window, shown.
class ShownLog
{
public:
    // The small height leaves room for only a few rows, so twenty lines need vertical scrolling
    // and a line with a long path overflows the width.
    ShownLog()
    {
        list.resize(481, 56);
        list.show();
    }
    // Geometry such as visualRect and the scroll bars is only read after this returns true;
    // qWaitForWindowExposed gives false on a timeout, and the callers verify that result.
    bool exposed() { return QTest::qWaitForWindowExposed(&list); }

    LogListBox list;
};

// A line far wider than the log, as the backup line with its path is.
const QString LongLine =
    QStringLiteral("     Záloha obsahu modulu: ") + QString(40, QLatin1Char('x')) +
    QStringLiteral("/home/uzivatel/.local/share/Vorlix/backups/modul-2026-12-13-031011.prj");

// Any overlap counts, so a row cut off by the viewport's edge still counts as shown.
bool shownInView(const LogListBox &list, int row)
{
    return list.viewport()->rect().intersects(list.visualRect(list.model()->index(row, 0)));
}

// Matches the whole caption exactly and returns the first action that matches, or nullptr when
// none does; the callers trigger the result directly.
QAction *menuAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// Each row gives the position passed in, the mode, the indent (-1 keeps the current one), the
// position expected back both as the result and in the variable, and the lines that follow.
void TestLogListBox::modes_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("returned");
    QTest::addColumn<QStringList>("lines");
    // The log starts as "head" (indent 0) and "  step" (indent 2); the indent stays 2.
    QTest::newRow("0 insert at end")
        << -1 << 0 << -1 << 2 << QStringList{"head", "  step", "  new"};
    // Position 0 with mode 0 puts the line before "head" with its own indent of 4 and returns 0.
    QTest::newRow("0 insert at 0") << 0 << 0 << 4 << 0 << QStringList{"    new", "head", "  step"};
    // Mode 1 overwrites row 0, so "head" goes and "new" takes the kept indent of 2.
    QTest::newRow("1 replace") << 0 << 1 << -1 << 0 << QStringList{"  new", "  step"};
    // Mode 2 adds the text to the end of row 1 with no indent, even though 7 is given.
    QTest::newRow("2 append, no indent") << 1 << 2 << 7 << 1 << QStringList{"head", "  stepnew"};
    // A replace at position 9, past the two rows, adds a third row and returns its index, 2.
    QTest::newRow("1 beyond the end adds")
        << 9 << 1 << -1 << 2 << QStringList{"head", "  step", "  new"};
    // Appending at 2, one past the last row, likewise adds a row, and this row gets no indent.
    QTest::newRow("2 beyond the end adds")
        << 2 << 2 << -1 << 2 << QStringList{"head", "  step", "new"};
    // Mode 3 changes no line and returns the position unchanged; the indent of 6 is checked below.
    QTest::newRow("3 only the indent") << 5 << 3 << 6 << 5 << QStringList{"head", "  step"};
}

void TestLogListBox::modes()
{
    QFETCH(int, position);
    QFETCH(int, mode);
    QFETCH(int, indent);
    QFETCH(int, returned);
    QFETCH(QStringList, lines);
    LogListBox list;
    list.log().addLine(QStringLiteral("head"), 0);
    list.log().addLine(QStringLiteral("step"), 2);
    int pos = position;
    // The position goes in by reference: in the first row it goes in as -1 and must come back as
    // 2, the row that was used.
    QCOMPARE(list.log().logAddMessage(QStringLiteral("new"), pos, mode, indent), returned);
    QCOMPARE(pos, returned);
    QCOMPARE(list.lines(), lines);
    // With mode 3 the new indent shows only on the next line, which addLine without an indent
    // argument writes with six leading spaces.
    if (mode == 3) {
        list.log().addLine(QStringLiteral("next"));
        QCOMPARE(list.lines().last(), QStringLiteral("      next"));
    }
}

// The indent is written as leading spaces, so 5 gives five spaces before "Kontrola". appendTo then
// extends that same row, and an empty text with indent 0 makes an empty row.
void TestLogListBox::stepLineWithResultWordAndClosingLine()
{
    LogListBox list;
    IMessageLog &log = list.log();
    log.addLine(QStringLiteral("Zápis dat do modulu:"), 0);
    const int step = log.addLine(QStringLiteral("Kontrola kompatibility ... "), 5);
    log.appendTo(step, QStringLiteral("hotovo"));
    log.addLine(QString(), 0);
    QCOMPARE(list.lines(),
             (QStringList{"Zápis dat do modulu:", "     Kontrola kompatibility ... hotovo", ""}));
}

// The selection moves to each new line while the last line is selected, or while the list is empty
// and nothing is selected; appendTo does not move it.
void TestLogListBox::selectionFollowsOnlyFromTheLastLine()
{
    LogListBox list;
    // An empty list has no selection, which selectedIndex reports as -1.
    QCOMPARE(list.selectedIndex(), -1);
    list.log().addLine(QStringLiteral("first")); // count 1 = -1 + 2: the first line is selected
    QCOMPARE(list.selectedIndex(), 0);
    list.log().addLine(QStringLiteral("second"));
    QCOMPARE(list.selectedIndex(), 1);
    list.log().addLine(QStringLiteral("third"));
    QCOMPARE(list.selectedIndex(), 2);
    // currentRow is checked as well, so the follow moves the current item and not only the
    // selection.
    QCOMPARE(list.currentRow(), 2);
    // Appending to a line adds none: the selection stays.
    list.log().appendTo(0, QStringLiteral(" ok"));
    QCOMPARE(list.selectedIndex(), 2);
}

// Once the user selects a line other than the last, new lines leave the selection where it is.
void TestLogListBox::userSelectionAboveTheLastLineStays()
{
    LogListBox list;
    for (const char *text : {"a", "b", "c"})
        list.log().addLine(QString::fromLatin1(text));
    list.select(0); // the user clicks the first line
    list.log().addLine(QStringLiteral("d"));
    list.log().addLine(QStringLiteral("e"));
    QCOMPARE(list.selectedIndex(), 0);
    // With nothing selected and five lines present, a sixth line is not selected either, unlike
    // the first line added to an empty list.
    list.clearSelection();
    list.log().addLine(QStringLiteral("f"));
    QCOMPARE(list.selectedIndex(), -1); // nothing selected and more than one line: no follow
}

// Logging pumps no events: a pending call runs from the event loop, never inside addLine, so
// nothing re-enters a command that logs.
void TestLogListBox::loggingRunsNoPendingEvents()
{
    LogListBox list;
    bool ran = false;
    // The lambda is queued, so it can run only when control returns to an event loop.
    QMetaObject::invokeMethod(
        &list, [&ran] { ran = true; }, Qt::QueuedConnection);
    list.log().addLine(QStringLiteral("Čtu data z modulu ... "));
    QVERIFY(!ran);
    // updatesEnabled must be true again once addLine has returned.
    QVERIFY(list.updatesEnabled());
    // QTRY_VERIFY spins the event loop itself, which is where the queued call is finally allowed
    // to run.
    QTRY_VERIFY(ran);
}

void TestLogListBox::longLinesScrollInsteadOfBeingCut()
{
    ShownLog log;
    QVERIFY(log.exposed());
    log.list.log().addLine(QStringLiteral("Otevírám projekt ... hotovo"));
    // A short line fits the 481-pixel width, so no horizontal scroll bar is wanted yet.
    QTRY_VERIFY(!log.list.horizontalScrollBar()->isVisible());
    log.list.log().addLine(LongLine);
    // The list is as wide as its widest line, not as its first one, and nothing is elided.
    QTRY_VERIFY(log.list.horizontalScrollBar()->isVisible());
    // The scrollable extent plus the visible width must reach the long line's pixel advance, so
    // that its end can be scrolled into view.
    QVERIFY(log.list.horizontalScrollBar()->maximum() + log.list.viewport()->width() >=
            log.list.fontMetrics().horizontalAdvance(LongLine));
    QCOMPARE(log.list.textElideMode(), Qt::ElideNone);
}

void TestLogListBox::lineShownInPartHasItselfAsToolTip()
{
    ShownLog log;
    QVERIFY(log.exposed());
    log.list.log().addLine(QStringLiteral("krátký řádek"));
    log.list.log().addLine(LongLine);
    log.list.setToolTip(QStringLiteral("Výpis informativních a chybových hlášení"));
    // The row centres are taken before any scrolling, so both points lie on their rows.
    const QPoint shortLine = log.list.visualRect(log.list.model()->index(0, 0)).center();
    const QPoint longLine = log.list.visualRect(log.list.model()->index(1, 0)).center();
    // A line shown whole gets no line tool-tip, a line cut off by the right edge gets its full
    // text, and a point near the bottom edge gets none.
    QCOMPARE(log.list.lineToolTipAt(shortLine), QString());
    QCOMPARE(log.list.lineToolTipAt(longLine), LongLine);
    QCOMPARE(log.list.lineToolTipAt(QPoint(5, log.list.viewport()->height() - 2)), QString());

    // Hovering shows it; a short line shows its time.
    QHelpEvent overLong(QEvent::ToolTip, longLine, log.list.viewport()->mapToGlobal(longLine));
    // The help event goes to the viewport, which is where an item view receives its tool-tip
    // events.
    QApplication::sendEvent(log.list.viewport(), &overLong);
    QTRY_COMPARE(QToolTip::text(), LongLine);
    QHelpEvent overShort(QEvent::ToolTip, shortLine, log.list.viewport()->mapToGlobal(shortLine));
    QApplication::sendEvent(log.list.viewport(), &overShort);
    // For a line shown whole, hovering shows the line's time in day.month.year
    // hours:minutes:seconds form instead of the list's own tool-tip.
    QTRY_COMPARE(QToolTip::text(),
                 log.list.lineTime(0).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));

    // Scrolled to the right, even a short line's start is hidden.
    log.list.horizontalScrollBar()->setValue(log.list.horizontalScrollBar()->maximum());
    // After scrolling to the far right, the short line's start lies off to the left, so its text
    // counts as shown in part; the point is 2 pixels into the row.
    QCOMPARE(log.list.lineToolTipAt(log.list.visualRect(log.list.model()->index(0, 0)).topLeft() +
                                    QPoint(0, 2)),
             QStringLiteral("krátký řádek"));
}

// New lines are scrolled into view even while the selection stays on an earlier line.
void TestLogListBox::newLineScrollsIntoViewWithAnEarlierLineSelected()
{
    ShownLog log;
    QVERIFY(log.exposed());
    for (int i = 0; i < 20; ++i)
        log.list.log().addLine(QStringLiteral("řádek %1").arg(i));
    QVERIFY(shownInView(log.list, 19));
    log.list.select(2); // the user reads an earlier line
    // Selecting row 2 scrolls the view up to it, so row 19 leaves the view.
    QVERIFY(!shownInView(log.list, 19));
    log.list.log().addLine(QStringLiteral("nový"));
    QVERIFY(shownInView(log.list, 20));
    QCOMPARE(log.list.selectedIndex(), 2);
}

void TestLogListBox::linesCarryTheirTime()
{
    LogListBox list;
    // One second is taken off the lower bound, so a time kept at whole-second precision still
    // falls inside the range.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    list.log().addLine(QStringLiteral("Zápis dat do modulu:"));
    const QDateTime time = list.lineTime(0);
    QVERIFY(time >= before && time <= QDateTime::currentDateTime());
    // The item's own tool-tip holds the time, while its text holds only the logged text with no
    // stamp added.
    QCOMPARE(list.item(0)->toolTip(), time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    QCOMPARE(list.item(0)->text(), QStringLiteral("Zápis dat do modulu:")); // the text as logged
}

void TestLogListBox::contextMenuCopiesSavesAndClears()
{
    LogListBox list;
    for (const char *text : {"Čtení dat z modulu:", "     Čtu data ... hotovo", ""})
        list.log().addLine(QString::fromUtf8(text), 0);
    QMenu menu;
    list.item(0)->setSelected(false);
    // createContextMenu fills the menu it is given and returns the menu that holds the entries;
    // all four entries are listed here with no line selected.
    QMenu *entries = list.createContextMenu(&menu);
    QStringList texts;
    for (QAction *action : entries->actions())
        if (!action->isSeparator())
            texts << action->text();
    QCOMPARE(texts, (QStringList{"Kopírovat", "Kopírovat vše", "Uložit do souboru…", "Vymazat"}));

    list.clearSelection();
    // Rows 0 and 1 are selected by hand after clearing, so the third, empty line stays out of the
    // copy.
    list.item(0)->setSelected(true);
    list.item(1)->setSelected(true);
    QMenu *withSelection = list.createContextMenu(&menu);
    menuAction(*withSelection, QStringLiteral("Kopírovat"))->trigger();
    // Copying joins the selected lines and ends each of them with a newline.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Čtení dat z modulu:\n     Čtu data ... hotovo\n"));
    menuAction(*withSelection, QStringLiteral("Kopírovat vše"))->trigger();
    // Copy all takes every line, so the empty third line adds a second newline at the end.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Čtení dat z modulu:\n     Čtu data ... hotovo\n\n"));

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("log.txt"));
    QVERIFY(list.saveTo(fileName));
    QFile saved(fileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QStringList savedLines = QString::fromUtf8(saved.readAll()).split(QLatin1Char('\n'));
    // The file ends with a newline, so splitting its three lines yields a fourth, empty part.
    QCOMPARE(savedLines.size(), 4); // three lines and the end of the last
    const QString stamp = list.lineTime(1).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    // Each saved line is the time stamp, two spaces, and then the text with its own indent, so
    // five spaces of indent show as seven after the stamp.
    QCOMPARE(savedLines.at(1), stamp + QStringLiteral("       Čtu data ... hotovo"));

    // A step still running keeps its position across a clear: its result goes nowhere.
    const int step = list.log().addLine(QStringLiteral("Zápis ... "));
    // Clearing empties the list, yet the step's position can still be used: appendTo on it changes
    // nothing, and the next line added is then the only one.
    menuAction(*withSelection, QStringLiteral("Vymazat"))->trigger();
    QCOMPARE(list.lines(), QStringList());
    list.log().appendTo(step, QStringLiteral("hotovo"));
    list.log().addLine(QStringLiteral("next"));
    QCOMPARE(list.lines(), QStringList{QStringLiteral("next")});
}

// saveTo returns false for a path in a folder that does not exist, fills in the error text and
// leaves no file behind.
void TestLogListBox::saveFailureIsReported()
{
    LogListBox list;
    list.log().addLine(QStringLiteral("a"));
    QString error;
    QVERIFY(!list.saveTo(QStringLiteral("/nonexistent-dir/log.txt"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent-dir/log.txt")));
}

void TestLogListBox::oldestLinesGoAndPositionsStay()
{
    LogListBox list;
    const int first = list.log().addLine(QStringLiteral("first ... "));
    const int held = list.log().addLine(QStringLiteral("held ... "));
    for (int i = 2; i < LogListBox::MaxLines; ++i)
        list.insertLine(list.count(), QString::number(i));
    QCOMPARE(list.lines().size(), LogListBox::MaxLines);
    // One line past the cap pushes out the oldest line, so the count stays at MaxLines.
    list.log().addLine(QStringLiteral("newest"));
    QCOMPARE(list.lines().size(), LogListBox::MaxLines);
    QCOMPARE(list.lines().first(), QStringLiteral("held ... "));
    QCOMPARE(list.lines().last(), QStringLiteral("newest"));
    // Positions handed out before still name their own lines (or none).
    list.log().appendTo(held, QStringLiteral("hotovo"));
    list.log().appendTo(first, QStringLiteral("chyba"));
    QCOMPARE(list.lines().first(), QStringLiteral("held ... hotovo"));
    QCOMPARE(list.lines().size(), LogListBox::MaxLines);
    QCOMPARE(list.lines().at(1), QStringLiteral("2"));
}

QTEST_MAIN(TestLogListBox)
#include "tst_loglistbox.moc"
