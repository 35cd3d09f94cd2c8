/*
 * Turns a list of record entries into the counts a report shows. Each entry is tallied once into
 * the totals, into per-day, per-bench and per-port yields held in maps keyed by label, and into
 * failure, firmware and type counts. The maps' key order gives the order of the yield lists, while
 * the count lists are re-sorted so the largest count comes first.
 */
#include "device/record/recordstatistics.h"

#include "device/record/seriesrecord.h"

#include <QMap>

#include <algorithm>

namespace Vorlix {

namespace {

QList<RecordYield> yields(const QMap<QString, RecordYield> &byLabel)
{
    return QList<RecordYield>(byLabel.cbegin(), byLabel.cend());
}

// operator[] creates the label's yield the first time the label is seen, so every listed label has
// at least one module.
void add(QMap<QString, RecordYield> &byLabel, const QString &label, bool passed)
{
    RecordYield &yield = byLabel[label];
    yield.label = label;
    ++yield.modules;
    if (passed)
        ++yield.passed;
}

QList<RecordCount> mostFirst(const QMap<QString, int> &counts)
{
    QList<RecordCount> list;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        list.append({count.key(), count.value()});
    // Stable: equal counts stay in the map's order, by text.
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordCount &a, const RecordCount &b) { return a.count > b.count; });
    return list;
}

// Blank or all-whitespace text counts as "?", so all modules that did not tell share one bucket.
QString toldOrUnknown(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("?") : text.trimmed();
}

// The reason as a series line says it; a result this version does not know, by its own text.
QString failureText(const RecordEntry &entry)
{
    if (const std::optional<SeriesResult> result = seriesResultForKey(entry.resultCode))
        return seriesResultText(*result);
    return toldOrUnknown(entry.resultText);
}

} // namespace

RecordStatistics recordStatistics(const QList<RecordEntry> &entries)
{
    RecordStatistics statistics;
    QMap<QString, RecordYield> days;
    QMap<QString, RecordYield> benches;
    QMap<QString, RecordYield> ports;
    QMap<QString, int> failures;
    QMap<QString, int> firmware;
    QMap<QString, int> types;
    const QString verified = seriesResultKey(SeriesResult::Verified);
    for (const RecordEntry &entry : entries) {
        // Only the verified key counts as passed; any other code, an empty one included, goes to
        // the failures under its text.
        const bool passed = entry.resultCode == verified;
        ++statistics.modules;
        if (passed)
            ++statistics.passed;
        else
            ++failures[failureText(entry)];
        // Entries with an invalid time are left out of first and last, which both stay invalid
        // when no entry has a time.
        if (entry.time.isValid()) {
            if (!statistics.first.isValid() || entry.time < statistics.first)
                statistics.first = entry.time;
            if (!statistics.last.isValid() || entry.time > statistics.last)
                statistics.last = entry.time;
        }
        // ISO days sort as the days do.
        add(days,
            entry.time.isValid() ? entry.time.toLocalTime().date().toString(Qt::ISODate)
                                 : QStringLiteral("?"),
            passed);
        add(benches, toldOrUnknown(entry.bench), passed);
        add(ports, toldOrUnknown(entry.port), passed);
        ++firmware[toldOrUnknown(entry.firmware)];
        ++types[toldOrUnknown(entry.type)];
    }
    // A day of "?" sorts after every ISO date because '?' follows the digits, so modules without a
    // time come last in byDay.
    statistics.byDay = yields(days);
    statistics.byBench = yields(benches);
    statistics.byPort = yields(ports);
    statistics.failures = mostFirst(failures);
    statistics.firmware = mostFirst(firmware);
    statistics.types = mostFirst(types);
    return statistics;
}

} // namespace Vorlix
