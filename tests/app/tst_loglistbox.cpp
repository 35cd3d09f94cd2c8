#include "app/loglistbox.h"

#include <QTest>

using namespace Vorlix;

// The message log as the main window shows it: the list box under LogAddMessage.
class TestLogListBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modes_data();
    void modes();
    void stepLineWithResultWordAndClosingLine();
    void selectionFollowsOnlyFromTheLastLine();
    void userSelectionAboveTheLastLineStays();
    void pendingEventsRunWhileLogging();
};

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
    QTest::newRow("0 insert at 0") << 0 << 0 << 4 << 0 << QStringList{"    new", "head", "  step"};
    QTest::newRow("1 replace") << 0 << 1 << -1 << 0 << QStringList{"  new", "  step"};
    QTest::newRow("2 append, no indent") << 1 << 2 << 7 << 1 << QStringList{"head", "  stepnew"};
    QTest::newRow("1 beyond the end adds")
        << 9 << 1 << -1 << 2 << QStringList{"head", "  step", "  new"};
    QTest::newRow("2 beyond the end adds")
        << 2 << 2 << -1 << 2 << QStringList{"head", "  step", "new"};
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
    QCOMPARE(list.log().LogAddMessage(QStringLiteral("new"), pos, mode, indent), returned);
    QCOMPARE(pos, returned);
    QCOMPARE(list.lines(), lines);
    if (mode == 3) {
        list.log().addLine(QStringLiteral("next"));
        QCOMPARE(list.lines().last(), QStringLiteral("      next"));
    }
}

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

void TestLogListBox::selectionFollowsOnlyFromTheLastLine()
{
    LogListBox list;
    QCOMPARE(list.selectedIndex(), -1);
    list.log().addLine(QStringLiteral("first")); // count 1 = -1 + 2: the first line is selected
    QCOMPARE(list.selectedIndex(), 0);
    list.log().addLine(QStringLiteral("second"));
    QCOMPARE(list.selectedIndex(), 1);
    list.log().addLine(QStringLiteral("third"));
    QCOMPARE(list.selectedIndex(), 2);
    QCOMPARE(list.currentRow(), 2);
    // Appending to a line adds none: the selection stays.
    list.log().appendTo(0, QStringLiteral(" ok"));
    QCOMPARE(list.selectedIndex(), 2);
}

void TestLogListBox::userSelectionAboveTheLastLineStays()
{
    LogListBox list;
    for (const char *text : {"a", "b", "c"})
        list.log().addLine(QString::fromLatin1(text));
    list.select(0); // the user clicks the first line
    list.log().addLine(QStringLiteral("d"));
    list.log().addLine(QStringLiteral("e"));
    QCOMPARE(list.selectedIndex(), 0);
    list.clearSelection();
    list.log().addLine(QStringLiteral("f"));
    QCOMPARE(list.selectedIndex(), -1); // nothing selected and more than one line: no follow
}

void TestLogListBox::pendingEventsRunWhileLogging()
{
    LogListBox list;
    bool ran = false;
    QMetaObject::invokeMethod(
        &list, [&ran] { ran = true; }, Qt::QueuedConnection);
    list.log().addLine(QStringLiteral("Čtu data z modulu ... "));
    QVERIFY(ran);
    QVERIFY(list.updatesEnabled());
}

QTEST_MAIN(TestLogListBox)
#include "tst_loglistbox.moc"
