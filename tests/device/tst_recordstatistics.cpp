// The figures of the record's report: the yield per day (the local day, across midnight UTC), per
// bench and per port, the failures by reason (most first), the firmware and types seen, and a
// record without modules.

#include "device/record/recordstatistics.h"
#include "device/record/seriesrecord.h"

#include <QTest>
#include <QTimeZone>

using namespace Vorlix;

namespace {

// "2026-12-13T23:30:00+01:00 bench3 COM1 verified 1.62 PX-26C"; "-" for a field left empty.
RecordEntry entry(const QString &text)
{
    const QStringList f = text.split(QLatin1Char(' '));
    const auto field = [&](int i) { return f.at(i) == QLatin1String("-") ? QString() : f.at(i); };
    RecordEntry e;
    e.time = QDateTime::fromString(f.at(0), Qt::ISODate);
    e.bench = field(1);
    e.port = field(2);
    e.resultCode = f.at(3);
    if (const auto result = seriesResultForKey(e.resultCode))
        e.resultText = seriesResultText(*result);
    else
        e.resultText = QStringLiteral("neznámý výsledek");
    e.firmware = field(4);
    e.type = field(5);
    return e;
}

using Yields = QList<RecordYield>;
using Counts = QList<RecordCount>;

} // namespace

class TestRecordStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TZ", "Europe/Prague"); }

    void statistics_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("passed");
        QTest::addColumn<Yields>("byDay");
        QTest::addColumn<Yields>("byBench");
        QTest::addColumn<Yields>("byPort");
        QTest::addColumn<Counts>("failures");
        QTest::addColumn<Counts>("firmware");
        QTest::addColumn<Counts>("types");

        QTest::newRow("no modules") << QStringList{} << 0 << Yields{} << Yields{} << Yields{}
                                    << Counts{} << Counts{} << Counts{};
        // 23:30 UTC on the 12th is the 13th in Prague: the day is the bench's.
        QTest::newRow("two days, two benches")
            << QStringList{"2026-12-12T10:00:00+01:00 b1 COM1 verified 1.62 PX-26C",
                           "2026-12-12T23:30:00Z b2 COM1 differs 1.62 PX-26C",
                           "2026-12-13T08:00:00+01:00 b1 COM2 verified 1.63 PX-24",
                           "2026-12-13T09:00:00+01:00 b1 COM2 notAcknowledged 1.63 PX-26C"}
            << 2 << Yields{{"2026-12-12", 1, 1}, {"2026-12-13", 3, 1}}
            << Yields{{"b1", 3, 2}, {"b2", 1, 0}} << Yields{{"COM1", 2, 1}, {"COM2", 2, 1}}
            << Counts{{seriesResultText(SeriesResult::NotAcknowledged), 1},
                      {seriesResultText(SeriesResult::Differs), 1}}
            << Counts{{"1.62", 2}, {"1.63", 2}} << Counts{{"PX-26C", 3}, {"PX-24", 1}};
        // Most first, whatever the order of the texts; an unknown result by its own text; a
        // module that told nothing under "?".
        QTest::newRow("failures most first")
            << QStringList{"2026-12-13T08:00:00+01:00 b1 COM1 differs 1.62 PX-26C",
                           "2026-12-13T08:01:00+01:00 b1 COM1 notRead - -",
                           "2026-12-13T08:02:00+01:00 b1 COM1 notRead - -",
                           "2026-12-13T08:03:00+01:00 - COM1 laterResult 1.62 PX-26C"}
            << 0 << Yields{{"2026-12-13", 4, 0}} << Yields{{"?", 1, 0}, {"b1", 3, 0}}
            << Yields{{"COM1", 4, 0}}
            << Counts{{seriesResultText(SeriesResult::NotRead), 2},
                      {QStringLiteral("neznámý výsledek"), 1},
                      {seriesResultText(SeriesResult::Differs), 1}}
            << Counts{{"1.62", 2}, {"?", 2}} << Counts{{"?", 2}, {"PX-26C", 2}};
    }
    void statistics()
    {
        QFETCH(QStringList, entries);
        QList<RecordEntry> list;
        for (const QString &text : entries)
            list.append(entry(text));
        const RecordStatistics s = recordStatistics(list);
        QCOMPARE(s.modules, entries.size());
        QTEST(s.passed, "passed");
        QTEST(s.byDay, "byDay");
        QTEST(s.byBench, "byBench");
        QTEST(s.byPort, "byPort");
        QTEST(s.failures, "failures");
        QTEST(s.firmware, "firmware");
        QTEST(s.types, "types");
        // The charts' totals are the rows'.
        for (const Yields &part : {s.byDay, s.byBench, s.byPort}) {
            int modules = 0;
            int passed = 0;
            for (const RecordYield &y : part) {
                modules += y.modules;
                passed += y.passed;
            }
            QCOMPARE(modules, s.modules);
            QCOMPARE(passed, s.passed);
        }
        int failed = 0;
        for (const RecordCount &c : s.failures)
            failed += c.count;
        QCOMPARE(failed, s.failed());
        if (!list.isEmpty()) {
            QCOMPARE(s.first, list.first().time);
            QCOMPARE(s.last, list.last().time);
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordStatistics)
#include "tst_recordstatistics.moc"
