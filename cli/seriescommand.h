#pragma once

// vorlix-cli series: one project into one module after another, on one port or on several at
// once, one line per module, a record when asked for, a summary at the end.

#include "cli/terminallog.h"
#include "cli/terminalui.h"
#include "device/link/modulecontext.h"
#include "device/record/seriesrecord.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace Vorlix {

class Project;

struct SeriesOptions
{
    QString recordFile;  // the record (CSV, SQLite file, PostgreSQL address); empty: none
    QString spoolFile;   // where a database record's modules wait while it cannot take them
    QString projectFile; // the project file, as the record names it
    int count = 0;       // stop after this many modules over all ports; 0: until Ctrl+C
    int pollMs = 1000;   // how often the identity is asked while waiting
    // What every module's entry carries: E011 when the project was repaired as it was read.
    QStringList projectCodes;
};

// One port of the series: its context (the port, the boxes and the log of that port) and the
// message codes shown on it since the last call.
struct SeriesPort
{
    ModuleContext context;
    std::function<QStringList()> takeCodes;
};

// The boxes and the log of one port of a series on several ports: every line goes to standard
// error (the writer) after the port, and its message codes are kept for the port's module.
struct SeriesPortTerminal
{
    // `texts` collects each message code's text for --json, as the session's own log does.
    SeriesPortTerminal(const QString &port, TerminalUserInterface::TextWriter err,
                       QMap<QString, QString> *texts);

    QStringList codes;
    TerminalMessageLog log;
    TerminalUserInterface ui;
};

struct SeriesOutput
{
    // A module's line and the summary lines.
    std::function<void(const QString &line)> print;
    // What the operator needs while waiting; never part of the result.
    std::function<void(const QString &text)> notice;
    // A module failed: the terminal's bell (none when empty).
    std::function<void()> bell;
    // --json: the module's and the summary's objects; empty without --json.
    std::function<void(const QJsonObject &object)> json;
    // The message codes shown outside every port's module (a repaired project).
    std::function<QStringList()> takeCodes;
    // A failure of the record (its line is lost).
    std::function<void(const QString &text)> warn;
};

// Runs the series on the ports at once until the count is reached or Ctrl+C; the exit status:
// 0 when every module passed, 1 otherwise, 2 when the record cannot be written, 130 when Ctrl+C
// came while a port waited for a module (no module is started after it). With more than one
// port, every line starts with its port and the summary is given per port and in total. From a
// module's check to its record line nothing stops: Ctrl+C is looked at between modules, and the
// caller does not turn it into a stop of the contexts' transfers. The contexts must outlive the
// series.
QCoro::Task<int> runSeries(Project project, QList<SeriesPort> ports, SeriesOptions options,
                           SeriesOutput output);

// The JSON fields of a module: number, time, port, firmware, type, range, outputs, adcBits
// (from the identity), result, text, limitsSnapped, backup.
void addSeriesEntryJson(QJsonObject &object, const SeriesEntry &entry);
// The JSON fields of the summary: modules, verified, failed, failures {result key: count}.
void addSeriesSummaryJson(QJsonObject &object, const SeriesSummary &summary);

} // namespace Vorlix
