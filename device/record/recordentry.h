#pragma once

// One module as the production record keeps it, whatever the record is (CSV file, SQLite or
// PostgreSQL), and the columns it is kept in.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Vorlix {

struct SeriesEntry;

struct RecordEntry
{
    QDateTime time; // when the module's result was known
    QString bench;  // the computer's host name
    QString port;   // the device the module was on
    QString firmware;
    QString type;
    QString range;
    QString outputs;
    QString resultCode;   // "verified", "differs", ...: stable, for scripts and queries
    QString resultText;   // "zapsáno a ověřeno", ...: as the series line says it
    QString codes;        // the message codes shown for the module, blank-separated
    QString backup;       // the copy of the module's previous contents; empty when none
    QString project;      // the project file written
    QString checksum;     // SHA-256 of the project file's bytes, in hex
    QString operatorName; // the login name of who ran the series

    bool operator==(const RecordEntry &other) const = default;
};

// The record's columns in their order. The first nine are those of the CSV record before the
// bench, the project and the operator were kept, in their old order, so that readers of the old
// files read the new ones.
enum class RecordColumn {
    Time,
    Port,
    Firmware,
    Type,
    Range,
    Outputs,
    ResultText,
    Codes,
    Backup,
    ResultCode,
    Bench,
    Operator,
    Project,
    Checksum
};

const QList<RecordColumn> &recordColumns();
// The column's name in the CSV header and in the database table ("result_code").
QString recordColumnName(RecordColumn column);
std::optional<RecordColumn> recordColumnNamed(const QString &name);
// The nine columns of the record as the first versions wrote it.
const QList<RecordColumn> &firstRecordColumns();

QString recordField(const RecordEntry &entry, RecordColumn column);
// False when the text does not fit the column (a time that is none).
bool setRecordField(RecordEntry &entry, RecordColumn column, const QString &text);

// What is the same for every module of a series: the bench, the operator and the project file.
struct RecordSource
{
    QString bench;
    QString operatorName;
    QString project;
    QString checksum;

    // This computer, the logged-in user, and the project file with its checksum (empty when the
    // file cannot be read).
    static RecordSource forProjectFile(const QString &projectFile);
};

RecordEntry makeRecordEntry(const SeriesEntry &entry, const RecordSource &source);

} // namespace Vorlix
