/*
 * Runs a production series on several stations at once. Each station that is added gets the run's
 * poll interval, and its notices are passed on together with the station. When a record file is
 * set, run() opens the record before any station starts. It then starts every station's cycle with
 * hooks that hand out module numbers from one shared counter, merge the project codes into each
 * finished entry, add the entry to the summary and keep it in the record. A failed record write
 * stops every station, and finished is emitted once all cycles have ended.
 */
#include "device/series/seriesrun.h"

#include "device/record/recordspool.h"
#include "device/record/recordthread.h"

#include <QCoro/QCoroFuture>

#include <vector>

namespace Vorlix {

SeriesRun::SeriesRun(SeriesRunOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{}

SeriesRun::~SeriesRun() = default;

SeriesStation *SeriesRun::addStation(ModuleContext context, const Project &project)
{
    // The station is a child of the run, so the run owns it.
    auto *station = new SeriesStation(std::move(context), project, this);
    station->setPollInterval(m_options.pollMs);
    connect(station, &SeriesStation::notice, this,
            [this, station](const QString &text) { emit notice(station, text); });
    m_stations.append(station);
    return station;
}

void SeriesRun::setCodeSource(SeriesStation *station, std::function<QStringList()> takeCodes)
{
    // A second call for the same station replaces the first; a station without a source gets an
    // empty function in run().
    m_codeSources.insert(station, std::move(takeCodes));
}

bool SeriesRun::stoppedWaiting() const
{
    // True as soon as any one station reports it; false when no station was added.
    for (const SeriesStation *station : m_stations) {
        if (station->stoppedWaiting())
            return true;
    }
    return false;
}

void SeriesRun::stop()
{
    for (SeriesStation *station : std::as_const(m_stations))
        station->stop();
}

QCoro::Task<bool> SeriesRun::keepInRecord(SeriesEntry entry)
{
    // With no record file, entries count as kept.
    if (!m_record)
        co_return true;
    const RecordEntry recorded = makeRecordEntry(entry, m_source);
    const RecordResult kept = co_await m_record->append(recorded);
    if (kept.ok)
        co_return true;
    // The module is nowhere else: its whole line goes to the operator, for each module so lost.
    m_recordFailed = true;
    // chopped(2) drops the last two bytes, and the remaining CR LF pairs become plain line ends
    // for the message.
    const QByteArray lines = RecordSpool::linesFor(m_options.recordFile, recorded);
    emit recordFailedWith(QStringLiteral("Záznam %1 nelze zapsat: %2\nModul č. %3 není v záznamu "
                                         "ani v zásobníku; uschovejte si jeho řádek:\n%4")
                              .arg(m_options.recordFile, kept.failure)
                              .arg(entry.number)
                              .arg(QString::fromUtf8(lines.chopped(2))
                                       .replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    // Every station stops, so no more modules are made that could not be kept.
    stop();
    co_return false;
}

QCoro::Task<bool> SeriesRun::run()
{
    m_running = true;
    if (!m_options.recordFile.isEmpty()) {
        m_source = RecordSource::forProjectFile(m_options.projectFile);
        m_record = std::make_unique<RecordThread>(m_options.recordFile, m_options.spoolFile);
        connect(m_record.get(), &RecordThread::notice, this,
                [this](const QString &text) { emit notice(nullptr, text); });
        // When the record cannot be opened, no station runs, but finished is still emitted.
        const RecordResult opened = co_await m_record->open();
        if (!opened.ok) {
            m_recordFailed = true;
            m_running = false;
            emit recordFailedWith(QStringLiteral("Záznam %1 nelze zapsat: %2")
                                      .arg(m_options.recordFile, opened.failure));
            emit finished();
            co_return false;
        }
    }
    std::vector<QCoro::Task<void>> cycles;
    for (SeriesStation *station : std::as_const(m_stations)) {
        SeriesStationHooks hooks;
        // Numbers count from 1 and are shared by all stations: with m_claimed at 4, claim gives 5,
        // and nextNumber then says 6; nullopt once no more modules are wanted.
        hooks.claim = [this]() -> std::optional<int> {
            if (!moreWanted())
                return std::nullopt;
            return ++m_claimed;
        };
        hooks.nextNumber = [this] { return m_claimed + 1; };
        hooks.moreWanted = [this] { return moreWanted(); };
        hooks.keep = [this, station](SeriesEntry entry) -> QCoro::Task<bool> {
            // Project codes come first, then the entry's own codes not yet among them: project A,B
            // with entry B,C gives A,B,C.
            QStringList codes = m_options.projectCodes;
            for (const QString &code : std::as_const(entry.codes)) {
                if (!codes.contains(code))
                    codes.append(code);
            }
            entry.codes = codes;
            m_summary.add(entry);
            emit moduleDone(station, entry);
            return keepInRecord(std::move(entry));
        };
        hooks.takeCodes = m_codeSources.value(station);
        hooks.stopRequested = m_stopRequest;
        // Each cycle runs until its first wait and goes on from the event loop.
        cycles.push_back(station->run(std::move(hooks)));
    }
    // The cycles already run side by side; awaiting them in order only waits until the last one
    // has ended.
    for (QCoro::Task<void> &cycle : cycles)
        co_await cycle;
    // The record's last calls are over before the series says it has ended.
    m_record.reset();
    m_running = false;
    emit finished();
    co_return true;
}

} // namespace Vorlix
