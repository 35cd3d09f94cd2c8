#pragma once

// The production record: one entry per module, kept in a CSV file, a SQLite database or a
// PostgreSQL database, chosen by how the record is named:
//   line3.csv (or any other file name)      a CSV file
//   line3.sqlite, line3.db                  a SQLite database file
//   postgresql://user@host[:port]/db        a PostgreSQL database (password from ~/.pgpass or
//                                           PGPASSWORD, as every libpq client takes it)
// The databases keep the entries in the table vorlix_record, made when missing, with typed
// columns and indexes for time, bench and result; the table vorlix_schema holds its layout's
// version, and a table of the first layout (text columns) is brought to the new one when a bench
// next writes to it. A file that is no SQLite database, or a vorlix_record table without the
// record's columns, is another program's: refused (refused()), never written to.

#include "device/record/recordentry.h"
#include "device/record/recordfilter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace Vorlix {

enum class RecordKind { Csv, Sqlite, Postgresql };

class ProductionRecord
{
public:
    virtual ~ProductionRecord() = default;

    RecordKind kind() const { return m_kind; }
    // The record as the user named it.
    const QString &target() const { return m_target; }

    // Makes the record ready for entries: creates the file or the table when missing, mends what
    // an interrupted write left. False with the reason in error(). What the operator should know
    // although it worked (a torn line mended) is in takeNotes().
    virtual bool open() = 0;
    // Appends one module: whole or not at all (one transaction; a CSV line cut back when it could
    // not be written whole). False with the reason in error().
    virtual bool append(const RecordEntry &entry) = 0;
    // The entries the filter wants in the order they were recorded; nothing with the reason in
    // error(). Reading makes nothing: no file, no table.
    virtual std::optional<QList<RecordEntry>> read(const RecordFilter &filter) = 0;
    std::optional<QList<RecordEntry>> readAll() { return read({}); }

    const QString &error() const { return m_error; }
    // The last failure is the record's own: a file that is no database, a table of another
    // program. Waiting mends nothing, so its modules are not spooled; the series does not start.
    bool refused() const { return m_refused; }
    QStringList takeNotes() { return std::exchange(m_notes, QStringList()); }

protected:
    ProductionRecord(RecordKind kind, const QString &target)
        : m_kind(kind)
        , m_target(target)
    {}
    bool fail(const QString &reason)
    {
        m_error = reason;
        m_refused = false;
        return false;
    }
    bool refuse(const QString &reason)
    {
        fail(reason);
        m_refused = true;
        return false;
    }
    void note(const QString &text) { m_notes.append(text); }

private:
    RecordKind m_kind;
    QString m_target;
    QString m_error;
    bool m_refused = false;
    QStringList m_notes;
};

RecordKind recordKindOf(const QString &target);

// The record for a name as above; nothing when the name cannot be a record (a PostgreSQL address
// that is none, or that holds a password), with the reason in error.
std::unique_ptr<ProductionRecord> makeProductionRecord(const QString &target, QString *error);

// The table the databases keep the record in, and the one that holds its layout's version.
QString recordTableName();
QString recordSchemaTableName();

} // namespace Vorlix
