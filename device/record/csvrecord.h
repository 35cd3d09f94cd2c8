#pragma once

// The record as a CSV file: a header line naming the columns, one line per module. A file made
// by an older version keeps its own columns: the lines appended to it carry the columns its header
// names, in its order, so that the file stays one table.

#include "device/record/csvformat.h"
#include "device/record/productionrecord.h"

namespace Vorlix {

class CsvRecord final : public ProductionRecord
{
public:
    explicit CsvRecord(const QString &file);

    bool open() override;
    bool append(const RecordEntry &entry) override;
    std::optional<QList<RecordEntry>> read(const RecordFilter &filter) override;

    // The header of a new record.
    static QByteArray header();

private:
    // Reads the file's header (writing it when the file is new or empty) and cuts off a torn last
    // line.
    bool prepare();

    QList<std::optional<RecordColumn>> m_columns;
    bool m_prepared = false;
};

// The entry's line in a record's CSV of the current columns, with its CR LF.
QByteArray recordCsvLine(const RecordEntry &entry);
// The entries as a record's CSV: its header, then a line per entry.
QByteArray recordCsv(const QList<RecordEntry> &entries);
// The entries of a record's CSV that the filter wants: the columns as its header names them, the
// result of a line of the first versions known by its text. Nothing with the reason in error when
// the first line is no record's header.
std::optional<QList<RecordEntry>> recordEntriesFromCsv(const QByteArray &bytes,
                                                       const RecordFilter &filter, QString *error);

// Reads a CSV file (none: no rows) and cuts off a torn last line, which `torn` then holds; nothing
// with the reason in error when the file cannot be read or cut.
std::optional<CsvRows> readMendedCsv(const QString &file, QByteArray *torn, QString *error);

// Appends the bytes whole or not at all: after a short write (a full disk, a file-size limit) the
// file is cut back to where they began, so that no torn line is left for the next one. The bytes
// are on the disk when it returns. False with the system's reason in error.
bool appendWhole(const QString &file, const QByteArray &bytes, QString *error);

} // namespace Vorlix
