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
    void polyline_data();
    void polyline();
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

// A plot 10 pixels wide over 10 s with volts 0 to 10 on 10 pixels: a pixel a second, a pixel a
// volt (y = 10 - volts). The points are (second, volts) pairs, several per second when given so.
void TestTrendSeries::polyline_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<QPointF>>("line");
    using L = QList<QPointF>;
    QTest::newRow("empty") << L{} << L{};
    QTest::newRow("one a column: every point")
        << L{{0, 1}, {1, 5}, {2, 3}} << L{{0, 9}, {1, 5}, {2, 7}};
    QTest::newRow("flat column: its two ends")
        << L{{3, 4}, {3.2, 4}, {3.4, 4}, {3.6, 4}} << L{{3, 6}, {3.6, 6}};
    QTest::newRow("low then high, then the last")
        << L{{1, 5}, {1.1, 2}, {1.3, 7}, {1.5, 6}, {1.7, 4}, {2, 5}}
        << L{{1, 5}, {1.1, 8}, {1.3, 3}, {1.7, 6}, {2, 5}};
    QTest::newRow("high then low")
        << L{{1, 5}, {1.2, 9}, {1.4, 1}, {1.6, 5}} << L{{1, 5}, {1.2, 1}, {1.4, 9}, {1.6, 5}};
    QTest::newRow("the first is the extreme")
        << L{{4, 9}, {4.5, 5}, {4.9, 6}} << L{{4, 1}, {4.5, 5}, {4.9, 4}};
}

void TestTrendSeries::polyline()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<QPointF>, line);
    std::deque<TrendPoint> series;
    for (const QPointF &p : points)
        series.push_back({qint64(p.x() * 1000), p.y(), 0});
    const TrendScale scale(QRectF(0, 0, 10, 10), 10000, 10000, 0.0, 10.0);
    QCOMPARE(trendPolyline(series, scale), line);

    // Ten minutes at 500 ms on 600 pixels, the input jumping between 2 and 8 V: the line keeps
    // both extremes of every column with at most four vertices each.
    std::deque<TrendPoint> busy;
    for (int i = 0; i < 1200; ++i)
        busy.push_back({qint64(i) * 500, i % 2 ? 8.0 : 2.0, 0});
    const TrendScale wide(QRectF(0, 0, 600, 100), 600000, 600000, 0.0, 10.0);
    const QList<QPointF> drawn = trendPolyline(busy, wide);
    QVERIFY(drawn.size() <= 4 * 600);
    QVERIFY(drawn.size() >= 2 * 600);
    QCOMPARE(drawn.first(), wide.point(busy.front()));
    QCOMPARE(drawn.last(), wide.point(busy.back()));
}

QTEST_GUILESS_MAIN(TestTrendSeries)
#include "tst_trendseries.moc"
