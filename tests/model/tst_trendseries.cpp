// The live trend's data: the points kept for the span, the scaling onto the plot and the CSV.

#include "model/trendseries.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

using namespace Vorlix;

class TestTrendSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsOnlyTheSpan();
    void clockSetBackStartsAnew();
    void scaling_data();
    void scaling();
    void csvLines();
};

void TestTrendSeries::keepsOnlyTheSpan()
{
    TrendSeries series;
    // Twenty minutes of the 500 ms measurement: 2400 points, of which ten minutes stay.
    for (int i = 0; i < 2400; ++i)
        series.add({qint64(i) * 500, i * 0.001, i % 256});
    QCOMPARE(series.points().size(), size_t(1201)); // both ends of the span included
    QCOMPARE(series.points().front().msecs, qint64(2399 - 1200) * 500);
    QCOMPARE(series.points().back().msecs, qint64(2399) * 500);
    series.clear();
    QVERIFY(series.points().empty());
}

void TestTrendSeries::clockSetBackStartsAnew()
{
    TrendSeries series(1000);
    series.add({5000, 1.0, 1});
    series.add({5500, 2.0, 2});
    series.add({4000, 3.0, 3});
    QCOMPARE(series.points().size(), size_t(1));
    QCOMPARE(series.points().front(), (TrendPoint{4000, 3.0, 3}));
}

void TestTrendSeries::scaling_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<double>("volts");
    QTest::addColumn<QPointF>("point");
    // Plot 10..610 wide, 20..220 high; span 600 s ending at 1 000 000 ms; range 0..10 V.
    QTest::newRow("start, bottom") << qint64(400000) << 0.0 << QPointF(10, 220);
    QTest::newRow("end, top") << qint64(1000000) << 10.0 << QPointF(610, 20);
    QTest::newRow("middle") << qint64(700000) << 5.0 << QPointF(310, 120);
    QTest::newRow("below the range") << qint64(1000000) << -3.0 << QPointF(610, 220);
    QTest::newRow("above the range") << qint64(1000000) << 12.5 << QPointF(610, 20);
}

void TestTrendSeries::scaling()
{
    QFETCH(qint64, msecs);
    QFETCH(double, volts);
    QFETCH(QPointF, point);
    const TrendScale scale(QRectF(10, 20, 600, 200), 1000000, 600000, 0.0, 10.0);
    QCOMPARE(scale.point({msecs, volts, 0}), point);
    // An empty range still maps somewhere on the plot.
    const TrendScale flat(QRectF(0, 0, 100, 100), 1000, 1000, 2.0, 2.0);
    QVERIFY(flat.y(2.0) >= 0 && flat.y(2.0) <= 100);
}

void TestTrendSeries::csvLines()
{
    TrendSeries series;
    const QDateTime at(QDate(2026, 12, 13), QTime(3, 41, 7, 500));
    series.add({at.toMSecsSinceEpoch(), 4.25, 108});
    QCOMPARE(series.csv(QLatin1Char(',')),
             QStringLiteral("čas;napětí [V];A/D\n2026-12-13 03:41:07.500;4,250;108\n"));
}

QTEST_GUILESS_MAIN(TestTrendSeries)
#include "tst_trendseries.moc"
