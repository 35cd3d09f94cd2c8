#include "cli/recordscommand.h"

#include "cli/cliarguments.h"
#include "cli/clijson.h"
#include "cli/seriescommand.h"
#include "device/productionrecord.h"
#include "device/recordspool.h"
#include "device/seriesrecord.h"

#include <QJsonArray>

#include <algorithm>

namespace Vorlix {

namespace {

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
        QJsonObject object = JsonResult(QStringLiteral("records"), status, {});
        object.insert(QStringLiteral("spool"), spool.file());
        object.insert(QStringLiteral("sent"), flushed.sent);
        object.insert(QStringLiteral("left"), flushed.left);
        AddJsonMessages(object, {}, failures);
        output.json(object);
    }
    return status;
}

QJsonObject entryJson(const RecordEntry &entry, const std::optional<SeriesResult> &result)
{
    const bool passed = result == SeriesResult::Verified;
    QJsonObject object =
        JsonResult(QStringLiteral("records"), passed ? CliExit::Success : CliExit::Refused,
                   entry.codes.split(QLatin1Char(' '), Qt::SkipEmptyParts));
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
    return object;
}

} // namespace

std::optional<QDateTime> ParseSinceDate(const QString &text)
{
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10)
        return day.startOfDay();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (time.isValid())
        return time;
    return std::nullopt;
}

QString RecordLine(const RecordEntry &entry)
{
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

int RunRecords(const RecordsOptions &options, const RecordsOutput &output)
{
    if (options.flush)
        return flushSpool(options, output);
    QString error;
    std::unique_ptr<ProductionRecord> record = makeProductionRecord(options.target, &error);
    std::optional<QList<RecordEntry>> entries;
    if (record) {
        entries = record->readAll();
        error = record->error();
    }
    if (!entries) {
        const QString reason =
            QStringLiteral("Záznam %1 nelze číst: %2").arg(options.target, error);
        output.notice(reason + QLatin1Char('\n'));
        if (output.json) {
            QJsonObject object = JsonFailure(QStringLiteral("records"), CliExit::Failure, reason);
            object.insert(QStringLiteral("record"), options.target);
            output.json(object);
        }
        return CliExit::Failure;
    }
    SeriesSummary summary;
    for (const RecordEntry &entry : std::as_const(*entries)) {
        if (options.since.isValid() && entry.time < options.since)
            continue;
        const std::optional<SeriesResult> result = seriesResultForKey(entry.resultCode);
        if (result)
            summary.add(*result);
        output.print(RecordLine(entry));
        if (output.json)
            output.json(entryJson(entry, result));
    }
    for (const QString &line : seriesSummaryLines(summary))
        output.print(line);
    if (output.json) {
        QJsonObject object = JsonResult(QStringLiteral("records"), CliExit::Success, {});
        object.insert(QStringLiteral("record"), options.target);
        AddSeriesSummaryJson(object, summary);
        output.json(object);
    }
    // Modules of this record that wait in the spool are not in it yet: say so.
    RecordSpool spool(options.spoolFile);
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
    return CliExit::Success;
}

} // namespace Vorlix
