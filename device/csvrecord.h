#pragma once

// The record as a CSV file: a header line naming the columns, one line per module. A file made
// by an older version keeps its own columns: the lines appended to it carry the columns its header
// names, in its order, so that the file stays one table.

#include "device/csvformat.h"
#include "device/productionrecord.h"

namespace Vorlix {

class CsvRecord final : public ProductionRecord
{
public:
    explicit CsvRecord(const QString &file);

    bool open() override;
    bool append(const RecordEntry &entry) override;
    std::optional<QList<RecordEntry>> readAll() override;

    // The header of a new record.
    static QByteArray header();

private:
    // Reads the file's header (writing it when the file is new or empty) and cuts off a torn last
    // line.
    bool prepare();

    QList<std::optional<RecordColumn>> m_columns;
    bool m_prepared = false;
};

// Reads a CSV file (none: no rows) and cuts off a torn last line, which `torn` then holds; nothing
// with the reason in error when the file cannot be read or cut.
std::optional<CsvRows> readMendedCsv(const QString &file, QByteArray *torn, QString *error);

// Appends the bytes whole or not at all: after a short write (a full disk, a file-size limit) the
// file is cut back to where they began, so that no torn line is left for the next one. The bytes
// are on the disk when it returns. False with the system's reason in error.
bool appendWhole(const QString &file, const QByteArray &bytes, QString *error);

} // namespace Vorlix
