#pragma once

// SeriesRun: one series over one or more ports, each a SeriesStation running at the same time in
// the one event loop. It numbers the modules over all ports and stops taking them at the count,
// keeps every module in the production record (on a thread of its own), stops every port on a
// stop request (each finishes and keeps the module in hand first) and on a record that cannot be
// written, and sums the modules per port and in total. vorlix-cli and the series window both run
// their series through it.

#include "device/record/recordentry.h"
#include "device/record/seriesrecord.h"
#include "device/series/seriesstation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace Vorlix {

class RecordThread;

struct SeriesRunOptions
{
    QString recordFile;  // the record (CSV, SQLite file, PostgreSQL address); empty: none
    QString spoolFile;   // where a database record's modules wait while it cannot take them
    QString projectFile; // the project file, as the record names it
    int count = 0;       // stop after this many modules over all ports; 0: until stopped
    int pollMs = 1000;   // how often each port asks for a module while waiting
    // Codes every module's entry carries besides its own: E011 when the project written was
    // repaired as it was read.
    QStringList projectCodes;
};

class SeriesRun final : public QObject
{
    Q_OBJECT

public:
    explicit SeriesRun(SeriesRunOptions options, QObject *parent = nullptr);
    ~SeriesRun() override;

    // A port of the series; the run owns the station. Before run().
    SeriesStation *addStation(ModuleContext context, const Project &project);
    const QList<SeriesStation *> &stations() const { return m_stations; }
    // The message codes a port's module showed, taken when its entry is made; none: no codes.
    void setCodeSource(SeriesStation *station, std::function<QStringList()> takeCodes);

    // Opens the record and runs every port until the count is reached, stop() or a record
    // failure. False when the record could not be opened (recordFailed told why; no port ran).
    QCoro::Task<bool> run();
    // Every port takes no new module; a module in hand is finished and kept first.
    void stop();
    // A stop asked for outside the event loop (Ctrl+C), looked at by every port as stop() is.
    void setStopRequest(std::function<bool()> requested) { m_stopRequest = std::move(requested); }

    const SeriesSummary &summary() const { return m_summary; }
    // A module could not be kept (or the record not opened).
    bool recordFailed() const { return m_recordFailed; }
    // stop() came while some port waited for a module or its removal.
    bool stoppedWaiting() const;
    bool running() const { return m_running; }

signals:
    // A module's result is known and its entry is about to be recorded.
    void moduleDone(Vorlix::SeriesStation *station, const Vorlix::SeriesEntry &entry);
    // A station's notice, or the record's (station null).
    void notice(Vorlix::SeriesStation *station, const QString &text);
    // The record cannot be written: "Záznam R nelze zapsat: reason", and for a module that is in
    // neither the record nor the spool its line, for the operator to keep. The series stops.
    void recordFailedWith(const QString &text);
    void finished();

private:
    // Records the module; false (the series stopped) when it could not be kept.
    QCoro::Task<bool> keepInRecord(SeriesEntry entry);
    bool moreWanted() const { return m_options.count == 0 || m_claimed < m_options.count; }

    SeriesRunOptions m_options;
    RecordSource m_source;
    std::unique_ptr<RecordThread> m_record;
    QList<SeriesStation *> m_stations;
    QHash<SeriesStation *, std::function<QStringList()>> m_codeSources;
    std::function<bool()> m_stopRequest;
    int m_claimed = 0;
    SeriesSummary m_summary;
    bool m_recordFailed = false;
    bool m_running = false;
};

} // namespace Vorlix
