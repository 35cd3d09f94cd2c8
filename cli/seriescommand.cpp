#include "cli/seriescommand.h"

#include "cli/cliarguments.h"
#include "cli/clijson.h"
#include "cli/interrupt.h"
#include "device/codecs.h"
#include "device/modulecontext.h"
#include "device/recordwriter.h"
#include "device/seriesprogramming.h"
#include "model/clock.h"
#include "model/project.h"

#include <QDeadlineTimer>
#include <QJsonArray>

#include <QCoro/QCoroTimer>

namespace Vorlix {

namespace {

constexpr int InterruptCheckMs = 50;

// Waits out the rest of the polling period, looking at Ctrl+C meanwhile; false after Ctrl+C.
QCoro::Task<bool> waitRestOf(QDeadlineTimer period)
{
    while (!period.hasExpired()) {
        if (InterruptRequested())
            co_return false;
        co_await QCoro::sleepFor(
            std::chrono::milliseconds(qMin<qint64>(InterruptCheckMs, period.remainingTime())));
    }
    co_return !InterruptRequested();
}

// Asks the identity every poll period until a module answers: its image, or an empty one after
// Ctrl+C. A port that cannot be opened is said once, so that a wrong port does not look like
// waiting.
QCoro::Task<ModuleProbe> waitForModule(const ModuleContext &context, const SeriesOptions &options,
                                       const SeriesOutput &output)
{
    bool told = false;
    while (!InterruptRequested()) {
        const QDeadlineTimer period(options.pollMs);
        ModuleProbe probe = co_await probeModule(context);
        if (probe.outcome == ProbeOutcome::Module)
            co_return probe;
        if (probe.outcome == ProbeOutcome::NoPort && !told) {
            output.notice(QStringLiteral("Port %1 nelze otevřít (%2), zkouším dál ...\n")
                              .arg(options.port, options.device));
            told = true;
        }
        if (!co_await waitRestOf(period))
            break;
    }
    co_return ModuleProbe{ProbeOutcome::NoModule, QByteArray()};
}

// Asks the identity every poll period until no module answers; false after Ctrl+C.
QCoro::Task<bool> waitForRemoval(const ModuleContext &context, const SeriesOptions &options)
{
    while (!InterruptRequested()) {
        const QDeadlineTimer period(options.pollMs);
        if ((co_await probeModule(context)).outcome != ProbeOutcome::Module)
            co_return true;
        if (!co_await waitRestOf(period))
            break;
    }
    co_return false;
}

void addCodes(QStringList &codes, const QStringList &more)
{
    for (const QString &code : more) {
        if (!codes.contains(code))
            codes.append(code);
    }
}

SeriesEntry describe(int number, const QByteArray &image, const SeriesOptions &options,
                     const SeriesWrite &written)
{
    Project module;
    decodeIdentity(image, module);
    SeriesEntry entry;
    entry.number = number;
    entry.time = CurrentDateTime();
    entry.port = options.device.isEmpty() ? options.port : options.device;
    entry.identity = DeviceInfoFrameTexts(module);
    entry.result = written.result;
    entry.limitsSnapped = written.limitsSnapped;
    entry.backupFile = written.backupFile;
    return entry;
}

} // namespace

QCoro::Task<int> RunSeries(Project project, const ModuleContext &context, SeriesOptions options,
                           SeriesOutput output)
{
    QString failure;
    std::unique_ptr<RecordWriter> record;
    const RecordSource source = RecordSource::forProjectFile(options.projectFile);
    if (!options.recordFile.isEmpty()) {
        record = RecordWriter::create(options.recordFile, options.spoolFile, &failure);
        if (record) {
            record->setNotice(
                [&output](const QString &text) { output.notice(text + QLatin1Char('\n')); });
        }
        if (!record || !record->open(&failure)) {
            output.warn(
                QStringLiteral("Záznam %1 nelze zapsat: %2").arg(options.recordFile, failure));
            co_return CliExit::Failure;
        }
    }
    SeriesSummary summary;
    QStringList allCodes;
    bool recordFailed = false;
    for (int number = 1; options.count == 0 || number <= options.count; ++number) {
        output.notice(QStringLiteral("Čekám na modul č. %1 ...\n").arg(number));
        const ModuleProbe found = co_await waitForModule(context, options, output);
        if (found.outcome != ProbeOutcome::Module)
            break;
        // The quiet waiting shows none; what came before (a repaired project) is the series'.
        addCodes(allCodes, output.takeCodes());
        // The same write as a single Write's, without its question.
        const SeriesWrite written = co_await programModule(project, context);
        SeriesEntry entry = describe(number, found.image, options, written);
        entry.codes = output.takeCodes();
        addCodes(allCodes, entry.codes);
        summary.add(entry);
        output.print(SeriesLine(entry));
        if (output.json) {
            QJsonObject object =
                JsonResult(QStringLiteral("series"),
                           entry.passed() ? CliExit::Success : CliExit::Refused, entry.codes);
            AddSeriesEntryJson(object, entry);
            output.json(object);
        }
        if (!entry.passed() && output.bell)
            output.bell();
        if (record && !record->append(MakeRecordEntry(entry, source), &failure)) {
            output.warn(
                QStringLiteral("Záznam %1 nelze zapsat: %2").arg(options.recordFile, failure));
            recordFailed = true;
            break;
        }
        if (number == options.count || InterruptRequested())
            break;
        output.notice(QStringLiteral("Odpojte modul č. %1 ...\n").arg(number));
        if (!co_await waitForRemoval(context, options))
            break;
    }
    addCodes(allCodes, output.takeCodes());
    const int status = recordFailed          ? CliExit::Failure
                       : summary.allPassed() ? CliExit::Success
                                             : CliExit::Refused;
    for (const QString &line : SeriesSummaryLines(summary))
        output.print(line);
    if (output.json) {
        QJsonObject object = JsonResult(QStringLiteral("series"), status, allCodes);
        AddSeriesSummaryJson(object, summary);
        output.json(object);
    }
    co_return status;
}

void AddSeriesEntryJson(QJsonObject &object, const SeriesEntry &entry)
{
    object.insert(QStringLiteral("number"), entry.number);
    object.insert(QStringLiteral("time"), SeriesTimeText(entry.time));
    object.insert(QStringLiteral("port"), entry.port);
    AddJsonIdentity(object, entry.identity);
    object.insert(QStringLiteral("result"), SeriesResultKey(entry.result));
    object.insert(QStringLiteral("text"), SeriesResultText(entry.result, entry.limitsSnapped));
    object.insert(QStringLiteral("limitsSnapped"), entry.limitsSnapped);
    object.insert(QStringLiteral("backup"), entry.backupFile);
}

void AddSeriesSummaryJson(QJsonObject &object, const SeriesSummary &summary)
{
    object.insert(QStringLiteral("modules"), summary.total());
    object.insert(QStringLiteral("verified"), summary.verified);
    object.insert(QStringLiteral("failed"), summary.failed);
    QJsonObject failures;
    for (auto reason = summary.byReason.cbegin(); reason != summary.byReason.cend(); ++reason)
        failures.insert(SeriesResultKey(reason.key()), reason.value());
    object.insert(QStringLiteral("failures"), failures);
}

} // namespace Vorlix
