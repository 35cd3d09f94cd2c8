#pragma once

// The record in a database through QtSql: SQLite (a file; several benches on one computer) or
// PostgreSQL (benches on several computers). One row per module in the table vorlix_record, each
// appended in a transaction of its own. A connection that failed is opened again for the next
// module.

#include "device/productionrecord.h"

namespace Vorlix {

class SqlRecord final : public ProductionRecord
{
public:
    // A SQLite file.
    static std::unique_ptr<SqlRecord> sqlite(const QString &file);
    // postgresql://user@host[:port]/database[?option=value&...]; nothing when the address is
    // none or carries a password (that belongs in ~/.pgpass or PGPASSWORD), with the reason.
    static std::unique_ptr<SqlRecord> postgresql(const QString &address, QString *error);
    ~SqlRecord() override;

    bool open() override;
    bool append(const RecordEntry &entry) override;
    std::optional<QList<RecordEntry>> readAll() override;

private:
    SqlRecord(RecordKind kind, const QString &target);
    bool connect();
    bool createTable();
    // The statement run; empty, or the database's reason. Each query ends before the connection
    // may be closed.
    QString execute(const QString &statement);
    QString insert(const RecordEntry &entry);
    QString select(QList<RecordEntry> &entries);
    // Ends a failed statement: rolls back, closes the connection and keeps the reason.
    bool broken(const QString &reason);

    QString m_connection;
    bool m_tableReady = false;
};

} // namespace Vorlix
