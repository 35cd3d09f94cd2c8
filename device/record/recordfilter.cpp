/*
 * Decides which record entries a filter keeps and describes a filter in words for the operator.
 * matches() rejects an entry at the first condition it fails, and the key from failedResults()
 * stands for every result but a verified one. isRecordResultFilter tells whether a --result value
 * is one the filter accepts.
 */
#include "device/record/recordfilter.h"

#include "device/record/seriesrecord.h"

namespace Vorlix {

namespace {

QString momentText(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    // A whole day (as --since and --until take a date) shows as its date.
    if (local.time() == QTime(0, 0) || local.time() == QTime(23, 59, 59, 999))
        return local.toString(QStringLiteral("d.M.yyyy"));
    return local.toString(QStringLiteral("d.M.yyyy HH:mm:ss"));
}

} // namespace

QString failedResults()
{
    return QStringLiteral("notVerified");
}

bool isRecordResultFilter(const QString &text)
{
    // Accepts the notVerified key, any key seriesResultForKey knows, and the cancelled and failed
    // keys, which are checked explicitly beside it.
    return text == failedResults() || seriesResultForKey(text).has_value() ||
           text == seriesResultKey(SeriesResult::Cancelled) ||
           text == seriesResultKey(SeriesResult::Failed);
}

bool RecordFilter::matches(const RecordEntry &entry) const
{
    // Both bounds are inclusive: an entry exactly at since or at until passes.
    if (since.isValid() && entry.time < since)
        return false;
    if (until.isValid() && entry.time > until)
        return false;
    if (!bench.isEmpty() && entry.bench != bench)
        return false;
    if (!port.isEmpty() && entry.port != port)
        return false;
    // The notVerified key decides the whole match here; it passes any code other than verified, an
    // empty code included.
    if (result == failedResults())
        return entry.resultCode != seriesResultKey(SeriesResult::Verified);
    return result.isEmpty() || entry.resultCode == result;
}

bool RecordFilter::isEmpty() const
{
    return !since.isValid() && !until.isValid() && bench.isEmpty() && port.isEmpty() &&
           result.isEmpty();
}

QString recordFilterText(const RecordFilter &filter)
{
    QStringList parts;
    if (filter.since.isValid())
        parts.append(QStringLiteral("od ") + momentText(filter.since));
    if (filter.until.isValid())
        parts.append(QStringLiteral("do ") + momentText(filter.until));
    if (!filter.bench.isEmpty())
        parts.append(QStringLiteral("pracoviště ") + filter.bench);
    if (!filter.port.isEmpty())
        parts.append(QStringLiteral("port ") + filter.port);
    if (filter.result == failedResults())
        parts.append(QStringLiteral("jen chybné moduly"));
    else if (const auto result = seriesResultForKey(filter.result))
        parts.append(QStringLiteral("výsledek „%1“").arg(seriesResultText(*result)));
    return parts.join(QStringLiteral(", "));
}

} // namespace Vorlix
