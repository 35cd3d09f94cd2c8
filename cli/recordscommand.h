#pragma once

// vorlix-cli records: the production record read back (CSV, SQLite or PostgreSQL), one line per
// module and the summary, or the modules as CSV or JSON; the filters go to the database; --flush
// sends what waits in the spool. The report's PDF is vorlix-print's (the session starts it).

#include "device/record/recordentry.h"
#include "device/record/recordfilter.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace Vorlix {

enum class RecordsFormat {
    Table, // a line per module and the summary
    Csv,   // the record's columns, a header and a line per module
    Json   // one array of the modules
};

struct RecordsOptions
{
    QString target;    // the record; empty with --flush: every record in the spool
    QString spoolFile; // the spool in the user's state folder
    RecordFilter filter;
    RecordsFormat format = RecordsFormat::Table;
    bool flush = false;
};

struct RecordsOutput
{
    std::function<void(const QString &line)> print;      // the lines for people
    std::function<void(const QString &text)> notice;     // what is said beside them
    std::function<void(const QJsonObject &object)> json; // --json; empty without
};

// "2026-12-13" (that day's local midnight) or "2026-12-13T10:15" with or without seconds and
// offset; nothing when it is neither.
std::optional<QDateTime> parseSinceDate(const QString &text);
// The same for --until: a day given alone ends with its last moment.
std::optional<QDateTime> parseUntilDate(const QString &text);
// "table", "csv" or "json".
std::optional<RecordsFormat> parseRecordsFormat(const QString &text);

// "2026-12-13 10:15:02  bench3  /dev/ttyUSB0  fw 1.62  PX-26C  0 - 10 V  6 výstupů  zapsáno a
// ověřeno  novak"
QString recordLine(const RecordEntry &entry);

// The exit status: 0 read (or everything sent), 2 the record cannot be read (or the spool could
// not be sent whole).
int runRecords(const RecordsOptions &options, const RecordsOutput &output);
// The modules the filter wants; nothing when the record cannot be read, which is then said.
std::optional<QList<RecordEntry>> readRecords(const RecordsOptions &options,
                                              const RecordsOutput &output);

} // namespace Vorlix
