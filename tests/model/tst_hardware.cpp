/*
 * Tests of CHardware, a record holding the device type, output count, converter bits, a voltage
 * range and a switching table. They check the initial values, when OnChange fires and the record
 * is marked modified, and the conversion between volts and converter counts through Fixed4 with
 * half-to-even rounding. They also cover the error shown for a zero-width range, hysteresis in
 * counts, the merging of table columns with equal output bits, and the table held through a shared
 * pointer. UiFixture records the message boxes the code shows so the test can inspect them.
 */
#include "model/failure.h"
#include "model/hardware.h"
#include "scripteduserinterface.h"

#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

class TestHardware : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecordHasInitialValues();
    void updatedAlwaysRaisesOnChange();
    void descriptionMarksModifiedOnce();
    void conversions_data();
    void conversions();
    void humanRange();
    void zeroRangeReportsAndYieldsZero();
    void hystDC();
    void merge_data();
    void merge();
    void mergeKeepsSurvivorsLimitAndBits();
    void addToTableWithoutList();
    void dataTableIsShared();
};

void TestHardware::newRecordHasInitialValues()
{
    // The 0 to 10 V range checked here is what the conversion rows below rely on, where 10 V maps
    // to 255 counts.
    const CHardware hw;
    QCOMPARE(hw.HWType(), qint16(4));
    QCOMPARE(hw.Outputs(), qint16(6));
    QCOMPARE(hw.ADConvBits(), qint16(8));
    QCOMPARE(hw.rangeMin(), 0.0);
    QCOMPARE(hw.rangeMax(), 10.0);
    QCOMPARE(hw.Period(), 4);
    QCOMPARE(hw.Gain(), 0);
    QCOMPARE(hw.Zero(), 0);
    QCOMPARE(hw.Hyst(), 0.0);
    QCOMPARE(hw.maxColumns(), qint16(48));
    QCOMPARE(hw.DateTime(), QStringLiteral("dosud neuloženo"));
    QVERIFY(hw.Description().isEmpty());
    QVERIFY(hw.Filename().isEmpty());
    QVERIFY(!hw.DataTable());
    QVERIFY(!hw.Updated());
    QCOMPARE(hw.Version(), quint8(0));
    QCOMPARE(hw.Subversion(), quint8(0));
}

void TestHardware::updatedAlwaysRaisesOnChange()
{
    CHardware hw;
    QSignalSpy spy(&hw, &CHardware::OnChange);
    // setUpdated emits OnChange on every call, even when the flag does not change, so three calls
    // give three signals.
    hw.setUpdated(false);
    QCOMPARE(spy.count(), 1);
    hw.setUpdated(true);
    hw.setUpdated(true);
    QCOMPARE(spy.count(), 3);
}

void TestHardware::descriptionMarksModifiedOnce()
{
    CHardware hw;
    QSignalSpy spy(&hw, &CHardware::OnChange);
    // The first description sets the modified flag and raises one OnChange.
    hw.setDescription(QStringLiteral("a"));
    QVERIFY(hw.Updated());
    // The same text while already modified adds no signal, so the count stays at 1.
    hw.setDescription(QStringLiteral("a"));
    QCOMPARE(spy.count(), 1);
    hw.setUpdated(false);
    hw.setDescription(QStringLiteral("a")); // unchanged text still marks the project
    QVERIFY(hw.Updated());
    // The count of 3 is the first signal, one from setUpdated(false) and one from marking the
    // record again.
    QCOMPARE(spy.count(), 3);
    // Other setters never mark the project.
    hw.setUpdated(false);
    hw.setHWType(2);
    hw.setOutputs(8);
    hw.setPeriod(100);
    QVERIFY(!hw.Updated());
}

void TestHardware::conversions_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("count");
    // Each row gives volts, the expected raw ten-thousandths and the byte count after rounding;
    // with the 0 to 10 V range the counts are volts times 25.5.
    QTest::newRow("0 V") << 0.0 << qint64(0) << 0;
    QTest::newRow("10 V") << 10.0 << qint64(2550000) << 255;
    // 5 V is 127.5 counts, a tie that rounds to the even 128; 3 V is 76.5 and goes down to 76; 2.5
    // V is 63.75 and goes to 64.
    QTest::newRow("5 V") << 5.0 << qint64(1275000) << 128;
    QTest::newRow("3 V") << 3.0 << qint64(765000) << 76;
    QTest::newRow("2.5 V") << 2.5 << qint64(637500) << 64;
}

void TestHardware::conversions()
{
    QFETCH(double, volts);
    QFETCH(qint64, raw);
    QFETCH(int, count);
    const CHardware hw;
    const Fixed4 device = hw.GetDeviceCompRange(volts);
    QCOMPARE(device.raw(), raw);
    QCOMPARE(int(device.toByte()), count);
}

void TestHardware::humanRange()
{
    CHardware hw;
    QCOMPARE(hw.GetHumanCompRange(Fixed4::fromInt(255)), 10.0);
    // The reverse conversion: 128 counts give 128 × 10 / 255 = 5.019607843137255 V.
    QCOMPARE(hw.GetHumanCompRange(Fixed4::fromInt(128)), 5.019607843137255);
    hw.setRangeMin(2.0);
    hw.setRangeMax(12.0);
    // With the range moved to 2 to 12 V, zero counts give the lower limit of 2 V, so rangeMin is
    // the offset.
    QCOMPARE(hw.GetHumanCompRange(Fixed4()), 2.0);
}

void TestHardware::zeroRangeReportsAndYieldsZero()
{
    UiFixture fixture;
    // The expected box text is registered before the call that shows it.
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.GetDeviceCompRange> řádek 10."));
    CHardware hw;
    // With rangeMin and rangeMax both 0 the span is zero; the conversion shows one error box and
    // returns a zero Fixed4 instead of throwing.
    hw.setRangeMax(0.0);
    QCOMPARE(hw.GetDeviceCompRange(5.0), Fixed4());
    QCOMPARE(fixture.ui.boxes().size(), 1);
    QCOMPARE(fixture.ui.boxes().first().title, QStringLiteral("Chyba"));
    QCOMPARE(fixture.ui.boxes().first().icon, MsgIcon::Error);
    QVERIFY(fixture.ui.boxes().first().text.endsWith(
        QString::number(ErrNo::DivisionByZero) + QStringLiteral(" - Dělení nulou")));
}

void TestHardware::hystDC()
{
    CHardware hw;
    // 3 V is 76.5 counts, which rounds to the even 76.
    hw.setHyst(3.0);
    QCOMPARE(hw.HystDC(), quint8(76));
    hw.setHystDC(76);
    // Back from counts, 76 × 10 / 255 is about 2.9804 and Hyst reads 2.98, so the value is rounded
    // to two decimals; 3 counts, about 0.1176, read back as 0.12.
    QCOMPARE(hw.Hyst(), 2.98);
    hw.setHystDC(3);
    QCOMPARE(hw.Hyst(), 0.12);
    hw.setHyst(10.1); // 257.55 counts do not fit a byte: the failure reaches the caller
    QVERIFY_THROWS_EXCEPTION(Failure, hw.HystDC());
}

void TestHardware::merge_data()
{
    // Each pattern becomes one table column whose limit is its 1-based position, so the limits
    // left after merging name the original columns that survived.
    QTest::addColumn<QList<int>>("patterns");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QList<int>>("remaining"); // 1-based original column numbers
    QTest::addColumn<bool>("result");
    // Columns 1 and 2 share 0101, so the earlier one is dropped and columns 2 and 3 stay; the
    // result is true because something was removed.
    QTest::newRow("0101 0101 0011") << QList<int>{0b0101, 0b0101, 0b0011} << 4 << QList<int>{2, 3}
                                    << true;
    // With 4 outputs only the low four bits are compared, so 10101 and 00101 count as equal.
    QTest::newRow("bits above Outputs ignored")
        << QList<int>{0b10101, 0b00101} << 4 << QList<int>{2} << true;
    // Three equal columns collapse to the last of them, column 3.
    QTest::newRow("A A A B") << QList<int>{1, 1, 1, 2} << 6 << QList<int>{3, 4} << true;
    // With nothing to merge the result is false and every column stays.
    QTest::newRow("one column") << QList<int>{7} << 6 << QList<int>{1} << false;
    QTest::newRow("all different") << QList<int>{1, 2, 3} << 6 << QList<int>{1, 2, 3} << false;
}

void TestHardware::merge()
{
    QFETCH(QList<int>, patterns);
    QFETCH(int, outputs);
    QFETCH(QList<int>, remaining);
    QFETCH(bool, result);
    CHardware hw;
    // AddToTable needs the list that InitDataTable creates.
    hw.InitDataTable();
    for (int i = 0; i < patterns.size(); ++i)
        QVERIFY(hw.AddToTable(Fixed4::fromInt(patterns[i]), i + 1, 0));
    QCOMPARE(hw.MergeSameTableData(*hw.DataTable(), qint16(outputs)), result);
    QList<int> limits;
    for (int i = 1; i <= hw.DataTable()->count(); ++i)
        limits.append(int(hw.DataTable()->item(i).rangeMaxTech()));
    QCOMPARE(limits, remaining);
}

void TestHardware::mergeKeepsSurvivorsLimitAndBits()
{
    CHardware hw;
    hw.InitDataTable();
    hw.AddToTable(Fixed4::fromInt(0b00101), 2.5, 0);
    hw.AddToTable(Fixed4::fromInt(0b10101), 7.0, 0);
    // The survivor is the later column, which keeps its own limit of 7.0 and all its bits,
    // including the one above the four outputs.
    QVERIFY(hw.MergeSameTableData(*hw.DataTable(), 4));
    QCOMPARE(hw.DataTable()->count(), 1);
    QCOMPARE(hw.DataTable()->item(1).rangeMaxTech(), 7.0);
    QCOMPARE(hw.DataTable()->item(1).bits(), 0b10101);
}

void TestHardware::addToTableWithoutList()
{
    CHardware hw;
    // Without InitDataTable there is no list, so AddToTable returns false and does not create one.
    QVERIFY(!hw.AddToTable(Fixed4::fromInt(1), 10.0, 0));
    QVERIFY(!hw.DataTable());
}

void TestHardware::dataTableIsShared()
{
    CHardware hw;
    hw.InitDataTable();
    hw.AddToTable(Fixed4::fromInt(3), 10.0, 0);
    // DataTable hands out a shared pointer, so edits and lifetime are shared with the record.
    const SwitchingTablePtr viewHolds = hw.DataTable();
    viewHolds->item(1).setBits(5); // an edit through the shared reference is an edit of the project
    QCOMPARE(hw.DataTable()->item(1).bits(), 5);
    hw.InitDataTable(); // replacing keeps the old list alive for whoever holds it
    QCOMPARE(viewHolds->count(), 1);
    QCOMPARE(hw.DataTable()->count(), 0);
}

QTEST_GUILESS_MAIN(TestHardware)
#include "tst_hardware.moc"
