/*
 * Runs a series through SeriesRun by adding one station per port, each taking the port's context
 * and the project. Each port's code source is wrapped, so the codes it hands over are also merged
 * into the series-wide list used by the final JSON. The run's notices, record failures and
 * finished modules go to SeriesOutput, with each line prefixed by its port when there are several
 * ports. After run() ends, the exit status is chosen in a fixed priority, and the summaries are
 * printed per port and in total.
 */
#include "cli/seriescommand.h"

#include "cli/cliarguments.h"
#include "cli/clijson.h"
#include "cli/interrupt.h"
#include "device/series/seriesrun.h"
#include "model/project.h"

#include <QJsonArray>

namespace Vorlix {

namespace {

// Keeps the first-seen order and drops duplicates, so a code shown on several ports appears once.
void addCodes(QStringList &codes, const QStringList &more)
{
    for (const QString &code : more) {
        if (!codes.contains(code))
            codes.append(code);
    }
}

// With several ports every line starts with its port.
QString onPort(const SeriesStation *station, bool severalPorts, const QString &line)
{
    // A null station marks a notice that belongs to no port, so it is printed unprefixed just like
    // every line of a single-port run.
    if (!severalPorts || !station)
        return line;
    return station->portName() + QStringLiteral("  ") + line;
}

} // namespace

// Both writers append to codes, which is declared before log and ui and so exists before they are
// built. ui takes log's lines, which relies on log being constructed first.
SeriesPortTerminal::SeriesPortTerminal(const QString &port, TerminalUserInterface::TextWriter err,
                                       QMap<QString, QString> *texts)
    : log([this, port, err, texts](const QString &line) {
        collectMessageCodes(line, codes, texts);
        err(port + QStringLiteral("  ") + line + QLatin1Char('\n'));
    })
    , ui(false, &log.lines(), [this, port, err, texts](const QString &text) {
        collectMessageCodes(text, codes, texts);
        // A box's text may hold several lines: each starts with the port.
        QString lines = text;
        // The trailing line end is removed before the prefixing. For example, "a\nb\n" on port p
        // becomes "p  a\np  b\n" with no dangling prefixed empty line.
        const bool ended = lines.endsWith(QLatin1Char('\n'));
        if (ended)
            lines.chop(1);
        lines.replace(QLatin1Char('\n'), QLatin1Char('\n') + port + QStringLiteral("  "));
        err(port + QStringLiteral("  ") + lines + (ended ? QStringLiteral("\n") : QString()));
    })
{}

QCoro::Task<int> runSeries(Project project, QList<SeriesPort> ports, SeriesOptions options,
                           SeriesOutput output)
{
    SeriesRunOptions runOptions;
    runOptions.recordFile = options.recordFile;
    runOptions.spoolFile = options.spoolFile;
    runOptions.projectFile = options.projectFile;
    runOptions.count = options.count;
    runOptions.pollMs = options.pollMs;
    runOptions.projectCodes = options.projectCodes;
    SeriesRun run(runOptions);
    // Ctrl+C is polled through this callback, so no signal needs to reach the run itself.
    run.setStopRequest(interruptRequested);
    const bool several = ports.size() > 1;
    QStringList allCodes;
    for (SeriesPort &port : ports) {
        SeriesStation *station = run.addStation(port.context, project);
        if (port.takeCodes) {
            // allCodes lives in the coroutine frame and outlives every call the run makes to this
            // source.
            run.setCodeSource(station, [&allCodes, takeCodes = port.takeCodes] {
                const QStringList codes = takeCodes();
                addCodes(allCodes, codes);
                return codes;
            });
        }
    }
    // The [&] lambdas capture output and several from the coroutine frame, which stays alive while
    // run exists, so they are safe for as long as run emits.
    QObject::connect(&run, &SeriesRun::notice, [&](SeriesStation *station, const QString &text) {
        output.notice(onPort(station, several, text) + QLatin1Char('\n'));
    });
    QObject::connect(&run, &SeriesRun::recordFailedWith,
                     [&](const QString &text) { output.warn(text); });
    QObject::connect(&run, &SeriesRun::moduleDone,
                     [&](SeriesStation *station, const SeriesEntry &entry) {
                         output.print(onPort(station, several, seriesLine(entry)));
                         if (output.json) {
                             QJsonObject object = jsonResultObject(
                                 QStringLiteral("series"),
                                 entry.passed() ? CliExit::Success : CliExit::Refused, entry.codes);
                             addSeriesEntryJson(object, entry);
                             output.json(object);
                         }
                         if (!entry.passed() && output.bell)
                             output.bell();
                     });
    // What came before the first module (a repaired project) is the series'.
    addCodes(allCodes, output.takeCodes());
    // A run that cannot start or continue returns Failure at once, with no summary and no JSON
    // summary object.
    if (!co_await run.run())
        co_return CliExit::Failure;
    // Codes shown after the last module, for instance during shutdown, are taken too, so the
    // summary's codes are complete.
    addCodes(allCodes, output.takeCodes());
    const SeriesSummary &summary = run.summary();
    // A record failure outranks Ctrl+C, and Ctrl+C outranks the modules' results. For example, an
    // all-passed series stopped while waiting exits Interrupted.
    const int status = run.recordFailed()     ? CliExit::Failure
                       : run.stoppedWaiting() ? CliExit::Interrupted
                       : summary.allPassed()  ? CliExit::Success
                                              : CliExit::Refused;
    if (several) {
        for (const SeriesStation *station : run.stations()) {
            for (const QString &line : seriesSummaryLines(station->summary()))
                output.print(onPort(station, several, line));
        }
    }
    for (const QString &line : seriesSummaryLines(summary))
        output.print(line);
    if (output.json) {
        QJsonObject object = jsonResultObject(QStringLiteral("series"), status, allCodes);
        addSeriesSummaryJson(object, summary);
        if (several) {
            QJsonObject perPort;
            for (const SeriesStation *station : run.stations()) {
                QJsonObject portSummary;
                addSeriesSummaryJson(portSummary, station->summary());
                // Port summaries are keyed by port name, so two stations with the same name would
                // leave only the last one's counts.
                perPort.insert(station->portName(), portSummary);
            }
            object.insert(QStringLiteral("ports"), perPort);
        }
        output.json(object);
    }
    co_return status;
}

void addSeriesEntryJson(QJsonObject &object, const SeriesEntry &entry)
{
    object.insert(QStringLiteral("number"), entry.number);
    object.insert(QStringLiteral("time"), seriesTimeText(entry.time));
    object.insert(QStringLiteral("port"), entry.port);
    addJsonIdentity(object, entry.identity);
    object.insert(QStringLiteral("result"), seriesResultKey(entry.result));
    object.insert(QStringLiteral("text"), seriesResultText(entry.result, entry.limitsSnapped));
    object.insert(QStringLiteral("limitsSnapped"), entry.limitsSnapped);
    object.insert(QStringLiteral("backup"), entry.backupFile);
}

void addSeriesSummaryJson(QJsonObject &object, const SeriesSummary &summary)
{
    object.insert(QStringLiteral("modules"), summary.total());
    object.insert(QStringLiteral("verified"), summary.verified);
    object.insert(QStringLiteral("failed"), summary.failed);
    QJsonObject failures;
    // Each failure reason becomes its result key with that reason's count, e.g. {"key": 3}.
    for (auto reason = summary.byReason.cbegin(); reason != summary.byReason.cend(); ++reason)
        failures.insert(seriesResultKey(reason.key()), reason.value());
    object.insert(QStringLiteral("failures"), failures);
}

} // namespace Vorlix
