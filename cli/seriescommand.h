#pragma once

// vorlix-cli series: one project into one module after another on the same port, one line per
// module, a record when asked for, a summary at the end.

#include "device/seriesrecord.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace Vorlix {

class Project;
struct ModuleContext;

struct SeriesOptions
{
    QString recordFile;   // the record (CSV, SQLite file, PostgreSQL address); empty: none
    QString spoolFile;    // where a database record's modules wait while it cannot take them
    QString projectFile;  // the project file, as the record names it
    int count = 0;        // stop after this many modules; 0: until Ctrl+C
    QString backupFolder; // the copy of each module's contents; empty: none
    QString port;         // the port name the modules are on ("COM1")
    QString device;       // the device it opens, as the record names the port
    int pollMs = 1000;    // how often the identity is asked while waiting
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
    // The message codes shown since the last call.
    std::function<QStringList()> takeCodes;
    // A failure of the record (its line is lost).
    std::function<void(const QString &text)> warn;
};

// Runs the series on the context's port until the count is reached or Ctrl+C; the exit status:
// 0 when every module passed, 1 otherwise, 2 when the record cannot be written. From a module's
// check to its record line nothing stops: Ctrl+C is looked at between modules, and the caller
// does not turn it into a stop of the context's transfers. The context must outlive the series.
QCoro::Task<int> RunSeries(Project project, const ModuleContext &context, SeriesOptions options,
                           SeriesOutput output);

// The JSON fields of a module: number, time, port, firmware, type, range, outputs, adcBits
// (from the identity), result, text, limitsSnapped, backup.
void AddSeriesEntryJson(QJsonObject &object, const SeriesEntry &entry);
// The JSON fields of the summary: modules, verified, failed, failures {result key: count}.
void AddSeriesSummaryJson(QJsonObject &object, const SeriesSummary &summary);

} // namespace Vorlix
