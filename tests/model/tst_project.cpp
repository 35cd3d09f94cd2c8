/*
 * Tests the Project hardware record: its start values, the conversion between volts and
 * fixed-point device counts over rangeMin to rangeMax, hysteresis in counts, and the merging of
 * table columns that have the same output bits. A failure either shows an error box through the
 * scripted UI or throws Failure to the caller.
 */
#include "model/failure.h"
#include "model/project.h"
#include "scripteduserinterface.h"

#include <QTest>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

class TestProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecordHasInitialValues();
    void conversions_data();
    void conversions();
    void humanRange();
    void zeroRangeReportsAndYieldsZero();
    void hystDC();
    void merge_data();
    void merge();
    void mergeKeepsSurvivorsLimitAndBits();
    void addToTableWithoutList();
    void tableIsPartOfTheValue();
};

void TestProject::newRecordHasInitialValues()
{
    const Project hw;
    QCOMPARE(hw.hwType(), qint16(4));
    QCOMPARE(hw.outputs(), qint16(6));
    QCOMPARE(hw.adConvBits(), qint16(8));
    QCOMPARE(hw.rangeMin(), 0.0);
    QCOMPARE(hw.rangeMax(), 10.0);
    QCOMPARE(hw.period(), 4);
    QCOMPARE(hw.gain(), 0);
    QCOMPARE(hw.zero(), 0);
    QCOMPARE(hw.hyst(), 0.0);
    QCOMPARE(hw.maxColumns(), qint16(48));
    QCOMPARE(hw.dateTimeText(), QStringLiteral("dosud neuloženo"));
    QVERIFY(hw.description().isEmpty());
    QVERIFY(!hw.table());
    QCOMPARE(hw.version(), quint8(0));
    QCOMPARE(hw.subversion(), quint8(0));
}

void TestProject::conversions_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("count");
    // Raw is the count times 10000. Over a 0 to 10 V range, 10 V is 255 counts. 5 V gives 127.5
    // counts, which the byte rounds to 128, while 3 V gives 76.5, which rounds to 76, so halves go
    // to the even count; 2.5 V gives 63.75 and rounds to 64.
    QTest::newRow("0 V") << 0.0 << qint64(0) << 0;
    QTest::newRow("10 V") << 10.0 << qint64(2550000) << 255;
    QTest::newRow("5 V") << 5.0 << qint64(1275000) << 128;
    QTest::newRow("3 V") << 3.0 << qint64(765000) << 76;
    QTest::newRow("2.5 V") << 2.5 << qint64(637500) << 64;
}

void TestProject::conversions()
{
    QFETCH(double, volts);
    QFETCH(qint64, raw);
    QFETCH(int, count);
    const Project hw;
    const Fixed4 device = hw.toDeviceRange(volts);
    QCOMPARE(device.raw(), raw);
    QCOMPARE(int(device.toByte()), count);
}

void TestProject::humanRange()
{
    Project hw;
    // 255 counts is the full 10 V, and 128 counts is 128 × 10 / 255. After the range is set to 2
    // to 12 V, zero counts map to rangeMin.
    QCOMPARE(hw.toHumanRange(Fixed4::fromInt(255)), 10.0);
    QCOMPARE(hw.toHumanRange(Fixed4::fromInt(128)), 5.019607843137255);
    hw.setRangeMin(2.0);
    hw.setRangeMax(12.0);
    QCOMPARE(hw.toHumanRange(Fixed4()), 2.0);
}

void TestProject::zeroRangeReportsAndYieldsZero()
{
    UiFixture fixture;
    fixture.ui.expectOk(
        QStringLiteral("Chyba v proceduře: <CHardware.GetDeviceCompRange> řádek 10."));
    Project hw;
    // With rangeMax equal to rangeMin, the span is zero: the conversion shows one error box for
    // division by zero and returns zero.
    hw.setRangeMax(0.0);
    QCOMPARE(hw.toDeviceRange(5.0), Fixed4());
    QCOMPARE(fixture.ui.boxes().size(), 1);
    QCOMPARE(fixture.ui.boxes().first().title, QStringLiteral("Chyba"));
    QCOMPARE(fixture.ui.boxes().first().icon, MsgIcon::Error);
    QVERIFY(fixture.ui.boxes().first().text.endsWith(QString::number(ErrNo::DivisionByZero) +
                                                     QStringLiteral(" - Dělení nulou")));
}

void TestProject::hystDC()
{
    Project hw;
    // 3.0 V is 76.5 counts, which rounds to the even 76. Going back, 76 counts is 2.98 V and 3
    // counts is 0.12 V, so the volts come out rounded to two decimals.
    hw.setHyst(3.0);
    QCOMPARE(hw.hystDc(), quint8(76));
    hw.setHystDc(76);
    QCOMPARE(hw.hyst(), 2.98);
    hw.setHystDc(3);
    QCOMPARE(hw.hyst(), 0.12);
    hw.setHyst(10.1); // 257.55 counts do not fit a byte: the failure reaches the caller
    QVERIFY_THROWS_EXCEPTION(Failure, hw.hystDc());
}

// Columns whose bits agree below bit Outputs merge. Each column's rangeMaxTech is its 1-based
// number, so the survivors can be named: in "0101 0101 0011" columns 1 and 2 agree and 2 remains.
// The result is true when anything merged.
void TestProject::merge_data()
{
    QTest::addColumn<QList<int>>("patterns");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QList<int>>("remaining"); // 1-based original column numbers
    QTest::addColumn<bool>("result");
    QTest::newRow("0101 0101 0011")
        << QList<int>{0b0101, 0b0101, 0b0011} << 4 << QList<int>{2, 3} << true;
    QTest::newRow("bits above Outputs ignored")
        << QList<int>{0b10101, 0b00101} << 4 << QList<int>{2} << true;
    QTest::newRow("A A A B") << QList<int>{1, 1, 1, 2} << 6 << QList<int>{3, 4} << true;
    QTest::newRow("one column") << QList<int>{7} << 6 << QList<int>{1} << false;
    QTest::newRow("all different") << QList<int>{1, 2, 3} << 6 << QList<int>{1, 2, 3} << false;
}

void TestProject::merge()
{
    QFETCH(QList<int>, patterns);
    QFETCH(int, outputs);
    QFETCH(QList<int>, remaining);
    QFETCH(bool, result);
    Project hw;
    hw.initTable();
    for (int i = 0; i < patterns.size(); ++i)
        QVERIFY(hw.addColumn(Fixed4::fromInt(patterns[i]), i + 1));
    QCOMPARE(hw.mergeSameColumns(*hw.table(), qint16(outputs)), result);
    QList<int> limits;
    for (int i = 1; i <= hw.table()->count(); ++i)
        limits.append(int(hw.table()->item(i).rangeMaxTech()));
    QCOMPARE(limits, remaining);
}

// The surviving column keeps its own limit, 7.0, and all its bits, including those above Outputs.
void TestProject::mergeKeepsSurvivorsLimitAndBits()
{
    Project hw;
    hw.initTable();
    hw.addColumn(Fixed4::fromInt(0b00101), 2.5);
    hw.addColumn(Fixed4::fromInt(0b10101), 7.0);
    QVERIFY(hw.mergeSameColumns(*hw.table(), 4));
    QCOMPARE(hw.table()->count(), 1);
    QCOMPARE(hw.table()->item(1).rangeMaxTech(), 7.0);
    QCOMPARE(hw.table()->item(1).bits(), 0b10101);
}

void TestProject::addToTableWithoutList()
{
    Project hw;
    // Without initTable there is no table: adding a column fails and no table is created.
    QVERIFY(!hw.addColumn(Fixed4::fromInt(1), 10.0));
    QVERIFY(!hw.table());
}

void TestProject::tableIsPartOfTheValue()
{
    Project hw;
    hw.initTable();
    hw.addColumn(Fixed4::fromInt(3), 10.0);
    // The copy gets its own table, so editing either one or calling initTable on the original
    // leaves the other as it was.
    Project copy = hw;
    copy.table()->item(1).setBits(5); // an edit of the copy leaves the original alone
    QCOMPARE(hw.table()->item(1).bits(), 3);
    QCOMPARE(copy.table()->item(1).bits(), 5);
    hw.initTable();
    QCOMPARE(copy.table()->count(), 1);
    QCOMPARE(hw.table()->count(), 0);
}

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
