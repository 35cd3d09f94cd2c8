#include "cli/seriescommand.h"

#include "cli/cliarguments.h"
#include "cli/clijson.h"
#include "cli/interrupt.h"
#include "device/codecs.h"
#include "device/recordwriter.h"
#include "device/seriesprogramming.h"
#include "device/transfermonitor.h"
#include "model/clock.h"
#include "model/project.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QScopeGuard>
#include <QThread>

#include <optional>

namespace Vorlix {

namespace {

constexpr int InterruptCheckMs = 50;

// Waits out the rest of the polling period, looking at Ctrl+C meanwhile; false after Ctrl+C.
bool waitRestOf(const QDeadlineTimer &period)
{
    while (!period.hasExpired()) {
        if (InterruptRequested())
            return false;
        QThread::msleep(
            static_cast<unsigned long>(qMin<qint64>(InterruptCheckMs, period.remainingTime())));
    }
    return !InterruptRequested();
}

// Asks the identity every poll period until a module answers: its image, or none after Ctrl+C.
// A port that cannot be opened is said once, so that a wrong port does not look like waiting.
std::optional<QByteArray> waitForModule(const SeriesOptions &options, const SeriesOutput &output)
{
    bool told = false;
    while (!InterruptRequested()) {
        const QDeadlineTimer period(options.pollMs);
        bool portOpened = true;
        if (std::optional<QByteArray> image = probeModule(options.port, &portOpened))
            return image;
        if (!portOpened && !told) {
            output.notice(QStringLiteral("Port %1 nelze otevřít (%2), zkouším dál ...\n")
                              .arg(options.port, options.device));
            told = true;
        }
        if (!waitRestOf(period))
            break;
    }
    return std::nullopt;
}

// Asks the identity every poll period until no module answers; false after Ctrl+C.
bool waitForRemoval(const SeriesOptions &options)
{
    while (!InterruptRequested()) {
        const QDeadlineTimer period(options.pollMs);
        if (!probeModule(options.port))
            return true;
        if (!waitRestOf(period))
            break;
    }
    return false;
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

int RunSeries(const Project &project, const SeriesOptions &options, const SeriesOutput &output)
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
            return CliExit::Failure;
        }
    }
    SeriesSummary summary;
    QStringList allCodes;
    bool recordFailed = false;
    for (int number = 1; options.count == 0 || number <= options.count; ++number) {
        output.notice(QStringLiteral("Čekám na modul č. %1 ...\n").arg(number));
        const std::optional<QByteArray> image = waitForModule(options, output);
        if (!image)
            break;
        // The quiet waiting shows none; what came before (a repaired project) is the series'.
        addCodes(allCodes, output.takeCodes());
        // From here to the record line nothing stops: Ctrl+C is looked at afterwards, and the
        // module's transfers do not take it as their stop.
        const SeriesWrite written = [&] {
            const std::function<bool()> stop = Transfers().cancelSource();
            Transfers().setCancelSource({});
            const auto restore = qScopeGuard([&] { Transfers().setCancelSource(stop); });
            return programModule(project, options.backupFolder);
        }();
        SeriesEntry entry = describe(number, *image, options, written);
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
        if (!waitForRemoval(options))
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
    return status;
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
