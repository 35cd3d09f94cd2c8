/*
 * Runs the records command in one of two ways: it either sends the spooled modules on, or it reads
 * the production record through makeProductionRecord with the options' filter. A read record is
 * printed as a table with a summary, as CSV lines, or as one compact JSON array. readRecords
 * reports an unreadable record as a notice and, with --json, as a failure object, and returns
 * nothing, so runRecords exits with Failure. After a listing, the spool is read and the operator
 * is told how many modules of the same target still wait there.
 */
#include "cli/recordscommand.h"

#include "cli/cliarguments.h"
#include "cli/clijson.h"
#include "cli/seriescommand.h"
#include "device/record/csvrecord.h"
#include "device/record/productionrecord.h"
#include "device/record/recordspool.h"
#include "device/record/seriesrecord.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace Vorlix {

namespace {

// Each failure is shown as a notice at once and is also gathered, so the JSON messages match what
// was said. The status is Success only when nothing is left and no module failed.
int flushSpool(const RecordsOptions &options, const RecordsOutput &output)
{
    RecordSpool spool(options.spoolFile);
    const SpoolFlush flushed = spool.flush(options.target);
    QStringList failures;
    for (const QString &failure : flushed.failures) {
        failures.append(QStringLiteral("Nelze odeslat: %1").arg(failure));
        output.notice(failures.last() + QLatin1Char('\n'));
    }
    output.print(QStringLiteral("Odesláno ze zásobníku: %1").arg(flushed.sent));
    output.print(QStringLiteral("Čeká v zásobníku: %1").arg(flushed.left));
    const int status =
        flushed.left == 0 && flushed.failures.isEmpty() ? CliExit::Success : CliExit::Failure;
    if (output.json) {
        QJsonObject object = jsonResultObject(QStringLiteral("records"), status, {});
        object.insert(QStringLiteral("spool"), spool.file());
        object.insert(QStringLiteral("sent"), flushed.sent);
        object.insert(QStringLiteral("left"), flushed.left);
        addJsonMessages(object, {}, failures);
        output.json(object);
    }
    return status;
}

// The module's fields, as both --json and --format json give them.
void addEntryJson(QJsonObject &object, const RecordEntry &entry)
{
    object.insert(QStringLiteral("time"), seriesTimeText(entry.time));
    object.insert(QStringLiteral("bench"), entry.bench);
    object.insert(QStringLiteral("port"), entry.port);
    object.insert(QStringLiteral("firmware"), entry.firmware);
    object.insert(QStringLiteral("type"), entry.type);
    object.insert(QStringLiteral("range"), entry.range);
    object.insert(QStringLiteral("outputs"), entry.outputs.toInt());
    object.insert(QStringLiteral("result"), entry.resultCode);
    object.insert(QStringLiteral("text"), entry.resultText);
    object.insert(QStringLiteral("backup"), entry.backup);
    object.insert(QStringLiteral("project"), entry.project);
    object.insert(QStringLiteral("checksum"), entry.checksum);
    object.insert(QStringLiteral("operator"), entry.operatorName);
}

QJsonObject entryJson(const RecordEntry &entry, const std::optional<SeriesResult> &result)
{
    // Only a result key that maps to Verified passes. An unknown key (nullopt) or any other result
    // is reported as Refused.
    const bool passed = result == SeriesResult::Verified;
    // The entry's codes are one space-separated string; SkipEmptyParts makes an empty string give
    // no codes and ignores doubled spaces.
    QJsonObject object =
        jsonResultObject(QStringLiteral("records"), passed ? CliExit::Success : CliExit::Refused,
                         entry.codes.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    addEntryJson(object, entry);
    return object;
}

// --format json: the modules as one array, each with its message codes.
QString entriesJson(const QList<RecordEntry> &entries)
{
    QJsonArray array;
    for (const RecordEntry &entry : entries) {
        QJsonObject object;
        addEntryJson(object, entry);
        object.insert(QStringLiteral("codes"), QJsonArray::fromStringList(entry.codes.split(
                                                   QLatin1Char(' '), Qt::SkipEmptyParts)));
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// --format csv: the record's CSV, its lines ending as the terminal's do.
QStringList entriesCsv(const QList<RecordEntry> &entries)
{
    // chopped(2) drops the two-character line end that CsvRecord puts after the header and each
    // line, because print adds the terminal's own line end.
    QStringList lines{QString::fromUtf8(CsvRecord::header().chopped(2))};
    for (const RecordEntry &entry : entries)
        lines.append(QString::fromUtf8(recordCsvLine(entry).chopped(2)));
    return lines;
}

void printTable(const QList<RecordEntry> &entries, const RecordsOptions &options,
                const RecordsOutput &output)
{
    SeriesSummary summary;
    for (const RecordEntry &entry : entries) {
        // A result code that no SeriesResult key matches is still printed but is left out of the
        // summary counts.
        const std::optional<SeriesResult> result = seriesResultForKey(entry.resultCode);
        if (result)
            summary.add(*result);
        output.print(recordLine(entry));
        // With --json, each module gets its own object, and one summary object follows the last
        // module.
        if (output.json)
            output.json(entryJson(entry, result));
    }
    for (const QString &line : seriesSummaryLines(summary))
        output.print(line);
    if (output.json) {
        QJsonObject object = jsonResultObject(QStringLiteral("records"), CliExit::Success, {});
        object.insert(QStringLiteral("record"), options.target);
        addSeriesSummaryJson(object, summary);
        output.json(object);
    }
}

// The length check keeps a full date-time such as "2026-12-13T10:15" out of the date-only branch,
// so its time is not lost. For "2026-12-13", dayEnd picks that day's last local moment (endOfDay)
// and otherwise its local midnight (startOfDay).
std::optional<QDateTime> parseMoment(const QString &text, bool dayEnd)
{
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10)
        return dayEnd ? day.endOfDay() : day.startOfDay();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (time.isValid())
        return time;
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> parseSinceDate(const QString &text)
{
    return parseMoment(text, false);
}

std::optional<QDateTime> parseUntilDate(const QString &text)
{
    return parseMoment(text, true);
}

// The match is exact and case-sensitive; "JSON" or " csv" gives nothing.
std::optional<RecordsFormat> parseRecordsFormat(const QString &text)
{
    if (text == QLatin1String("table"))
        return RecordsFormat::Table;
    if (text == QLatin1String("csv"))
        return RecordsFormat::Csv;
    if (text == QLatin1String("json"))
        return RecordsFormat::Json;
    return std::nullopt;
}

QString recordLine(const RecordEntry &entry)
{
    // The time is shown in local time, and the fields are joined by two spaces, as in the header's
    // example.
    const QStringList parts{
        entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        entry.bench,
        entry.port,
        QStringLiteral("fw ") + entry.firmware,
        entry.type,
        entry.range,
        seriesOutputsText(entry.outputs),
        entry.resultText,
        entry.operatorName};
    return parts.join(QStringLiteral("  "));
}

std::optional<QList<RecordEntry>> readRecords(const RecordsOptions &options,
                                              const RecordsOutput &output)
{
    QString error;
    // When no record can be made, error holds the reason from makeProductionRecord. Otherwise it
    // is replaced by the record's own error after reading, so the notice names the stage that
    // failed.
    std::unique_ptr<ProductionRecord> record = makeProductionRecord(options.target, &error);
    std::optional<QList<RecordEntry>> entries;
    if (record) {
        entries = record->read(options.filter);
        error = record->error();
    }
    // A null record also lands here, because entries stays empty.
    if (!entries) {
        const QString reason =
            QStringLiteral("Záznam %1 nelze číst: %2").arg(options.target, error);
        output.notice(reason + QLatin1Char('\n'));
        if (output.json) {
            QJsonObject object = jsonFailure(QStringLiteral("records"), CliExit::Failure, reason);
            object.insert(QStringLiteral("record"), options.target);
            output.json(object);
        }
    }
    return entries;
}

int runRecords(const RecordsOptions &options, const RecordsOutput &output)
{
    // With --flush, the record is never read, which is why the target may be empty then.
    if (options.flush)
        return flushSpool(options, output);
    const std::optional<QList<RecordEntry>> entries = readRecords(options, output);
    if (!entries)
        return CliExit::Failure;
    switch (options.format) {
    case RecordsFormat::Table:
        printTable(*entries, options, output);
        break;
    case RecordsFormat::Csv:
        for (const QString &line : entriesCsv(*entries))
            output.print(line);
        break;
    case RecordsFormat::Json:
        output.print(entriesJson(*entries));
        break;
    }
    // Modules of this record that wait in the spool are not in it yet: say so.
    QString error;
    RecordSpool spool(options.spoolFile);
    // A spool that cannot be read is passed over in silence. Its error does not change the exit
    // status.
    if (const auto waiting = spool.entries(&error)) {
        const qsizetype count =
            std::count_if(waiting->cbegin(), waiting->cend(),
                          [&](const auto &e) { return e.first == options.target; });
        if (count > 0)
            output.notice(QStringLiteral("V zásobníku %1 čeká dalších %2 modulů tohoto záznamu "
                                         "(odešle je vorlix-cli records --flush).\n")
                              .arg(spool.file())
                              .arg(count));
    }
    // The listing succeeded; modules still waiting in the spool do not turn the result into a
    // failure.
    return CliExit::Success;
}

} // namespace Vorlix
