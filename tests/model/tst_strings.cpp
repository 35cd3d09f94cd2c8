/*
 * Tests the string helpers of the model. They cover character groups chosen by bit flags, number
 * cleaning with clamping and rounding, splitting into fixed-size pieces, escaping line breaks and
 * backslashes for single-line values, copying into a zero-terminated byte buffer, and taking the
 * folder from a path. init sets the comma as decimal separator before every test, which undoes the
 * full stop that cleanStringUsesKeptSeparator sets. Failures are checked through a UiFixture given
 * the expected report texts.
 */
#include "model/strings.h"
#include "scripteduserinterface.h"

#include <QTest>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

class TestStrings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setDecimalSeparator(QStringLiteral(",")); }

    void isCharInGroup_data();
    void isCharInGroup();
    void numRelatedCharsOnly();
    void cleanString_data();
    void cleanString();
    void cleanStringUsesKeptSeparator();
    void splitStr_data();
    void splitStr();
    void splitStrFailures();
    void crlfRoundTrip_data();
    void crlfRoundTrip();
    void crlfIn_data();
    void crlfIn();
    void str2ArrCopy();
    void str2ArrCopyTooLong();
    void getPathOnly_data();
    void getPathOnly();
};

// groups is a bit mask. Going by the rows, 1 is digits, 2 ASCII letters, 4 a point written as
// comma or full stop, 8 only the kept separator, 32 backspace and 64 signs; 16 matches nothing.
void TestStrings::isCharInGroup_data()
{
    QTest::addColumn<QString>("ch");
    QTest::addColumn<int>("groups");
    QTest::addColumn<bool>("inGroup");
    QTest::newRow("digit") << "7" << 1 << true;
    QTest::newRow("comma as point") << "," << 4 << true;
    QTest::newRow("full stop as point") << "." << 4 << true;
    QTest::newRow("backspace") << QString(QChar(8)) << 32 << true;
    QTest::newRow("minus") << "-" << 64 << true;
    QTest::newRow("plus") << "+" << 64 << true;
    QTest::newRow("letter not number related") << "a" << 69 << false;
    // An empty string is in no group.
    QTest::newRow("empty") << "" << 1 << false;
    QTest::newRow("letter") << "Q" << 2 << true;
    QTest::newRow("digit not letter") << "5" << 2 << false;
    QTest::newRow("Czech letter not ASCII") << "č" << 2 << false;
    QTest::newRow("separator") << "," << 8 << true;
    QTest::newRow("full stop not separator") << "." << 8 << false;
    QTest::newRow("unassigned flag 16") << "7" << 16 << false;
    QTest::newRow("one of several flags") << "-" << (1 | 64) << true;
    // 0x7f sets every flag, yet a blank is in none of them.
    QTest::newRow("blank") << " " << 0x7f << false;
}

void TestStrings::isCharInGroup()
{
    QFETCH(QString, ch);
    QFETCH(int, groups);
    QFETCH(bool, inGroup);
    QCOMPARE(Vorlix::isCharInGroup(ch, static_cast<qint16>(groups)), inGroup);
}

// Keeps digits, points and signs, the groups 1, 4 and 64 that make the 69 of the letter row, and
// drops the rest, backspace included.
void TestStrings::numRelatedCharsOnly()
{
    QCOMPARE(Vorlix::numRelatedCharsOnly(QStringLiteral("abc-12.5 V")), QStringLiteral("-12.5"));
    QCOMPARE(Vorlix::numRelatedCharsOnly(QStringLiteral("+1,5x\b")), QStringLiteral("+1,5"));
    QCOMPARE(Vorlix::numRelatedCharsOnly(QString()), QString());
}

// Text is cleaned to a number, clamped into minimum to maximum, and written with exactly decimals
// places using the kept separator; text with no readable number gives an empty string.
void TestStrings::cleanString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("decimalsAllowed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("point") << "5.5" << 0.0 << 10.0 << true << 3 << "5,500";
    QTest::newRow("comma") << "5,5" << 0.0 << 10.0 << true << 3 << "5,500";
    QTest::newRow("above maximum") << "12" << 0.0 << 10.0 << true << 3 << "10,000";
    QTest::newRow("below minimum") << "-3" << 0.0 << 10.0 << true << 3 << "0,000";
    QTest::newRow("no number") << "x" << 0.0 << 10.0 << true << 3 << "";
    // Two separators make the text no number rather than reading part of it.
    QTest::newRow("two separators") << "1.2.3" << 0.0 << 10.0 << true << 3 << "";
    QTest::newRow("leading separator") << ".5" << 0.0 << 10.0 << true << 3 << "0,500";
    QTest::newRow("sign alone") << "-" << 0.0 << 10.0 << true << 3 << "";
    // A sign is accepted only at the front.
    QTest::newRow("sign inside") << "5-3" << 0.0 << 10.0 << true << 3 << "";
    QTest::newRow("zero with decimals") << "0" << 0.0 << 10.0 << true << 3 << "0,000";
    // A trailing separator reads as a whole number, padded here to one decimal.
    QTest::newRow("trailing separator") << "5." << 0.0 << 10.0 << true << 1 << "5,0";
    QTest::newRow("blanks and unit") << " 2,25 V" << 0.0 << 10.0 << true << 2 << "2,25";
    QTest::newRow("period above") << "2000" << 4.0 << 1023.0 << false << 0 << "1023";
    QTest::newRow("period below") << "2" << 4.0 << 1023.0 << false << 0 << "4";
    QTest::newRow("letters around") << "abc7def" << 4.0 << 1023.0 << false << 0 << "7";
    QTest::newRow("leading zeros") << "0042" << 4.0 << 1023.0 << false << 0 << "42";
    QTest::newRow("negative whole") << "-5" << -100.0 << 100.0 << false << 0 << "-5";
    QTest::newRow("zero whole") << "0" << -100.0 << 100.0 << false << 0 << "0";
    QTest::newRow("plus sign") << "+7" << -100.0 << 100.0 << false << 0 << "7";
    // Exact halves go away from zero, judged on the typed decimal text.
    QTest::newRow("half up") << "2.5" << -100.0 << 100.0 << false << 0 << "3";
    QTest::newRow("half down") << "-2.5" << -100.0 << 100.0 << false << 0 << "-3";
    // The nearest double to 2.675 lies below it, yet it rounds up because the halves are judged on
    // the typed text.
    QTest::newRow("half of decimal") << "2.675" << 0.0 << 10.0 << true << 2 << "2,68";
    QTest::newRow("below half") << "2.674" << 0.0 << 10.0 << true << 2 << "2,67";
    // The carry passes into the whole part: 9.995 becomes 10.00, still within the maximum of 10.
    QTest::newRow("carry into whole") << "9.995" << 0.0 << 10.0 << true << 2 << "10,00";
    QTest::newRow("hysteresis") << "0.125" << 0.0 << 3.0 << true << 2 << "0,13";
    // A value that rounds to zero carries no sign.
    QTest::newRow("negative rounds to zero") << "-0.4" << -100.0 << 100.0 << false << 0 << "0";
    QTest::newRow("negative fraction") << "-0.5" << -1.0 << 1.0 << true << 1 << "-0,5";
    // 400 nines are clamped to the maximum instead of failing or overflowing.
    QTest::newRow("very long number")
        << QString(400, QLatin1Char('9')) << 0.0 << 10.0 << true << 1 << "10,0";
}

void TestStrings::cleanString()
{
    QFETCH(QString, text);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, decimalsAllowed);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // No row may raise a report.
    UiFixture fixture; // nothing may be reported
    QCOMPARE(
        Vorlix::cleanString(text, minimum, maximum, decimalsAllowed, static_cast<quint8>(decimals)),
        expected);
}

// With the full stop kept, a typed comma still counts as a point on input, but only the full stop
// is the separator and the output uses it.
void TestStrings::cleanStringUsesKeptSeparator()
{
    setDecimalSeparator(QStringLiteral("."));
    QCOMPARE(Vorlix::cleanString(QStringLiteral(",5"), 0, 10, true, 3), QStringLiteral("0.500"));
    QVERIFY(Vorlix::isCharInGroup(QStringLiteral("."), CharGroup::DecimalSeparator));
    QVERIFY(!Vorlix::isCharInGroup(QStringLiteral(","), CharGroup::DecimalSeparator));
}

// Pieces hold length characters each, and the last takes the rest; empty text adds no piece.
void TestStrings::splitStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("25 by 10") << "abcdefghijklmnopqrstuvwxy" << 10
                              << QStringList{"abcdefghij", "klmnopqrst", "uvwxy"};
    QTest::newRow("exact") << "abcd" << 2 << QStringList{"ab", "cd"};
    QTest::newRow("shorter than a piece") << "abc" << 10 << QStringList{"abc"};
    QTest::newRow("empty") << "" << 10 << QStringList{};
}

void TestStrings::splitStr()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QStringList, pieces);
    // The list is filled in advance to show that splitStr appends rather than replaces.
    QStringList list{QStringLiteral("kept")};
    QVERIFY(Vorlix::splitStr(text, length, &list));
    QCOMPARE(list, QStringList{QStringLiteral("kept")} + pieces);
}

void TestStrings::splitStrFailures()
{
    UiFixture fixture;
    // A null list fails without any report.
    QVERIFY(!Vorlix::splitStr(QStringLiteral("abc"), 10, nullptr));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Strings.SplitStr> řádek 20."));
    QStringList list;
    // Length 0 fails with one report whose text ends in error number 11, and it leaves the list
    // empty.
    QVERIFY(!Vorlix::splitStr(QStringLiteral("abc"), 0, &list));
    QVERIFY(list.isEmpty());
    QVERIFY(fixture.ui.texts().first().endsWith(QStringLiteral("11 - Dělení nulou")));
}

// Escaping turns CRLF into backslash-r backslash-l and each backslash into two, so no line break
// stays and the escape can be undone.
void TestStrings::crlfRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("line break and backslash")
        << QStringLiteral("a\r\nb\\c") << QStringLiteral("a\\r\\lb\\\\c");
    QTest::newRow("comment line") << QStringLiteral("a\r\nb") << QStringLiteral("a\\r\\lb");
    // A typed backslash before r is doubled, so it cannot read back as a line break.
    QTest::newRow("backslash before r") << QStringLiteral("\\r") << QStringLiteral("\\\\r");
    QTest::newRow("trailing backslash") << QStringLiteral("x\\") << QStringLiteral("x\\\\");
    QTest::newRow("Czech letters") << QStringLiteral("Čerpadla ů") << QStringLiteral("Čerpadla ů");
    QTest::newRow("empty") << QString() << QString();
}

void TestStrings::crlfRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(strCrlfOut(text), escaped);
    QCOMPARE(strCrlfIn(escaped), text);
    // The escaped form must fit on one line of the file.
    QVERIFY(!escaped.contains(QLatin1Char('\r')) && !escaped.contains(QLatin1Char('\n')));
}

// Unescaping leaves unknown pairs and a final single backslash as they are, and reads pairs from
// left to right.
void TestStrings::crlfIn_data()
{
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown pair stays") << "x\\qy"
                                        << "x\\qy";
    QTest::newRow("backslash last") << "x\\"
                                    << "x\\";
    // The first two backslashes form one pair, so the l that follows stays a plain letter.
    QTest::newRow("pairs do not overlap") << "\\\\l"
                                          << "\\l";
}

void TestStrings::crlfIn()
{
    QFETCH(QString, escaped);
    QFETCH(QString, text);
    QCOMPARE(strCrlfIn(escaped), text);
}

void TestStrings::str2ArrCopy()
{
    QByteArray bytes(8, 'x');
    // Copies the code-page bytes and a closing zero; bytes after the zero are left as they were.
    QVERIFY(strToArrCopy(QStringLiteral("Čau"), bytes));
    QCOMPARE(bytes, QByteArray("\xC8"
                               "au\0xxxx",
                               8));
}

void TestStrings::str2ArrCopyTooLong()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Strings.Str2ArrCopy>"));
    QByteArray bytes(3, 'x');
    QVERIFY(!strToArrCopy(QStringLiteral("abc"), bytes)); // no room for the closing 0
    // On failure, the bytes that fit are already written.
    QCOMPARE(bytes, QByteArray("abc"));
}

// Keeps everything up to and including the last slash or backslash, whichever kind it is; with no
// separator the result is empty.
void TestStrings::getPathOnly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Windows path") << "C:\\prj\\a.prj"
                                  << "C:\\prj\\";
    QTest::newRow("no folder") << "a.prj"
                               << "";
    QTest::newRow("Linux path") << "/home/jan/prj/a.prj"
                                << "/home/jan/prj/";
    QTest::newRow("mixed") << "/home/jan\\x/a.prj"
                           << "/home/jan\\x/";
    QTest::newRow("folder only") << "C:\\prj\\"
                                 << "C:\\prj\\";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStrings::getPathOnly()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(Vorlix::getPathOnly(path), folder);
}

QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
