/*
 * Tests the bit helpers getBit, setBit, clearBit and negBit on 32-bit values, and the text
 * conversions decToBin and binToDec. Operands become whole numbers by the Fixed4 rule: 2.5 gives
 * 2, 3.5 gives 4 and 0.5 gives 0. A bit number above 30, or a value beyond 32 bits, shows a
 * failure box through UiFixture's scripted interface and yields false or 0. binToDec reports a
 * value that does not fit a Fixed4.
 */
#include "model/bitwork.h"
#include "scripteduserinterface.h"

#include <QTest>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

class TestBitWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bitOperations();
    void operandsConvertByFixed4Rule();
    void bitAbove30ReportsOverflow();
    void valueBeyond32BitsReportsOverflow();
    void dec2Bin_data();
    void dec2Bin();
    void bin2Dec_data();
    void bin2Dec();
    void bin2DecBeyondFixed4Reports();
    void roundTripKeepsLowBits();
};

void TestBitWork::bitOperations()
{
    QVERIFY(getBit(5, 2));
    QVERIFY(!getBit(5, 1));
    QCOMPARE(setBit(5, 1), 7);
    QCOMPARE(setBit(5, 0), 5);
    QCOMPARE(clearBit(7, 0), 6);
    QCOMPARE(clearBit(6, 0), 6);
    QCOMPARE(negBit(6, 0), 7);
    QCOMPARE(negBit(7, 0), 6);
    // Bit 30 is the highest accepted; 31 already reports an overflow.
    QCOMPARE(setBit(0, 30), 0x40000000);
    // Clearing bit 30 of -1 keeps the sign bit, so the result stays negative.
    QCOMPARE(clearBit(-1, 30), qint32(0xbfffffff));
}

void TestBitWork::operandsConvertByFixed4Rule()
{
    QVERIFY(getBit(Fixed4::fromInt(5), 2));
    QVERIFY(getBit(2.5, 1)); // 2.5 -> 2
    QVERIFY(getBit(3.5, 2)); // 3.5 -> 4
    // 0.5 becomes 0, so bit 0 is clear.
    QVERIFY(getBit(Fixed4::fromDouble(0.5), 0) == false);
}

void TestBitWork::bitAbove30ReportsOverflow()
{
    UiFixture fixture;
    // The box names the procedure and step 10, and its text ends with failure 6.
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.GetBit> řádek 10."));
    QVERIFY(!getBit(1, 31));
    QVERIFY(fixture.ui.texts().first().endsWith(QStringLiteral("6 - Přetečení")));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.SetBit>"));
    // A bit far past 30 also reports and yields 0.
    QCOMPARE(setBit(1, 40), 0);
}

void TestBitWork::valueBeyond32BitsReportsOverflow()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.ClearBit>"));
    // Bit 40 of the value lies beyond 32 bits.
    QCOMPARE(clearBit(qint64(1) << 40, 0), 0);
}

void TestBitWork::dec2Bin_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("6 outputs") << 5 << 6 << "000101";
    QTest::newRow("high bits dropped") << 255 << 4 << "1111";
    // Width 0 gives an empty string whatever the value.
    QTest::newRow("width 0") << 1 << 0 << "";
    QTest::newRow("8 outputs") << 0x81 << 8 << "10000001";
}

void TestBitWork::dec2Bin()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(decToBin(value, static_cast<quint8>(width)), text);
}

void TestBitWork::bin2Dec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("pattern") << "000101" << qint64(5);
    QTest::newRow("empty") << "" << qint64(0);
    // Only the digits count: 11 is 3.
    QTest::newRow("other characters skipped") << "1a1" << qint64(3);
    QTest::newRow("no digits") << "abc" << qint64(0);
    // Forty-nine ones, 2^49 - 1, still fit a Fixed4.
    QTest::newRow("49 bits") << QString(49, QLatin1Char('1')) << (qint64(1) << 49) - 1;
}

void TestBitWork::bin2Dec()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(binToDec(text), Fixed4::fromInt(value));
}

void TestBitWork::bin2DecBeyondFixed4Reports()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.Bin2Dec> řádek 30."));
    // Bit 50 does not fit a Fixed4: the total reached so far comes back.
    QCOMPARE(binToDec(QStringLiteral("1") + QString(50, QLatin1Char('0')) + QStringLiteral("11")),
             Fixed4::fromInt(3));
}

void TestBitWork::roundTripKeepsLowBits()
{
    // 0x1ab is 427; width 8 keeps 0xab = 171, and width 0 gives an empty string and 0.
    for (int width = 0; width <= 8; ++width)
        QCOMPARE(binToDec(decToBin(0x1ab, static_cast<quint8>(width))).toInt32(),
                 0x1ab & ((1 << width) - 1));
}

QTEST_GUILESS_MAIN(TestBitWork)
#include "tst_bitwork.moc"
