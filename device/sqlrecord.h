#pragma once

// The record in a database through QtSql: SQLite (a file; several benches on one computer) or
// PostgreSQL (benches on several computers). One row per module in the table vorlix_record, each
// appended in a transaction of its own. A connection that failed is opened again for the next
// module.

#include "device/productionrecord.h"

#include <QSqlError>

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
    // A SQLite file that is there must be one of SQLite's databases; a new one is made.
    bool checkSqliteFile();
    // Makes the table when missing; refused when the table there is another program's.
    bool prepareTable();
    // Whether the table is there; nothing after a failure (broken()).
    std::optional<bool> tableExists();
    bool checkColumns();
    // The statement run; no error, or the database's. Each query ends before the connection may
    // be closed.
    QSqlError execute(const QString &statement);
    QSqlError insert(const RecordEntry &entry);
    QSqlError select(QList<RecordEntry> &entries);
    // Rolls back a transaction in progress and closes the connection.
    void disconnect();
    // Ends a failed statement: disconnects and keeps the reason (refused when SQLite says the
    // file is no database).
    bool broken(const QSqlError &error);

    QString m_connection;
    bool m_tableReady = false;
    bool m_inTransaction = false;
};

} // namespace Vorlix
