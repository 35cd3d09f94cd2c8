/*
 * Tests of MessageLog, which writes indented lines, driven through MemoryMessageLog and a
 * StringListLines view. logAddMessage takes the text, a position it updates, a mode and an indent:
 * mode 0 adds a line, 1 replaces, 2 appends and 3 only sets the indent. An indent of -1 keeps the
 * current one. The indent set last also applies to later addLine calls given none, and the view's
 * selection follows new lines only while the last line is selected.
 */
#include "model/messagelog.h"

#include <QTest>

using namespace Vorlix;

class TestMessageLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepLineWithResultWord();
    void positionBeyondLastLineAddsLine_data();
    void positionBeyondLastLineAddsLine();
    void modeThreeOnlySetsIndent();
    void replaceKeepsIndent();
    void selectionFollowsOnlyFromLastLine();
};

void TestMessageLog::stepLineWithResultWord()
{
    MemoryMessageLog log;
    log.addLine(QStringLiteral("Zápis dat do modulu:"), 0);
    int pos = -1;
    // Mode 0 adds the text as a new line indented by five spaces and returns its index, 1, which
    // is also written to pos.
    const int step = log.logAddMessage(QStringLiteral("Zapisuji data ... "), pos, 0, 5);
    QCOMPARE(step, 1);
    QCOMPARE(pos, 1);
    // The result word is appended later to the line at the returned index.
    log.appendTo(step, QStringLiteral("hotovo"));
    log.addLine(QString(), 0);
    QCOMPARE(log.lines(),
             (QStringList{QStringLiteral("Zápis dat do modulu:"),
                          QStringLiteral("     Zapisuji data ... hotovo"), QString()}));
}

void TestMessageLog::positionBeyondLastLineAddsLine_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replace") << 1 << "  x";
    QTest::newRow("append") << 2 << "x"; // append does not repeat the indent
}

void TestMessageLog::positionBeyondLastLineAddsLine()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    MemoryMessageLog log;
    log.addLine(QStringLiteral("a"), 2);
    int pos = 7;
    // A position past the last line makes the message a new line at index 1; with indent -1 it
    // keeps the indent of 2 from the first line.
    QCOMPARE(log.logAddMessage(QStringLiteral("x"), pos, mode, -1), 1);
    QCOMPARE(log.lines().size(), 2);
    QCOMPARE(log.lines().at(1), expected);
}

void TestMessageLog::modeThreeOnlySetsIndent()
{
    MemoryMessageLog log;
    int pos = 4;
    // Mode 3 writes no text and returns the position unchanged, 4, while setting the indent to 10.
    QCOMPARE(log.logAddMessage(QStringLiteral("ignored"), pos, 3, 10), 4);
    QVERIFY(log.lines().isEmpty());
    log.addLine(QStringLiteral("finding"));
    // addLine with no indent uses the 10 set above.
    QCOMPARE(log.lines().first(), QStringLiteral("          finding"));
}

void TestMessageLog::replaceKeepsIndent()
{
    MemoryMessageLog log;
    log.addLine(QStringLiteral("old"), 3);
    int pos = 0;
    log.logAddMessage(QStringLiteral("new"), pos, 1, -1);
    QCOMPARE(log.lines(), QStringList{QStringLiteral("   new")});
}

void TestMessageLog::selectionFollowsOnlyFromLastLine()
{
    StringListLines lines;
    MessageLog log(lines);
    log.addLine(QStringLiteral("1"));
    QCOMPARE(lines.selectedIndex(), 0); // the first line starts the following
    log.addLine(QStringLiteral("2"));
    QCOMPARE(lines.selectedIndex(), 1);
    lines.select(0); // the user looks at an older line
    log.addLine(QStringLiteral("3"));
    QCOMPARE(lines.selectedIndex(), 0);
    int pos = 2;
    log.logAddMessage(QStringLiteral("+"), pos, 2, -1); // appending adds no line
    QCOMPARE(lines.selectedIndex(), 0);
}

QTEST_GUILESS_MAIN(TestMessageLog)
#include "tst_messagelog.moc"
