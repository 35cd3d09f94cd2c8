#pragma once

// The record in a database through QtSql: SQLite (a file; several benches on one computer) or
// PostgreSQL (benches on several computers). One row per module in the table vorlix_record, each
// appended in a transaction of its own. A connection that failed is opened again for the next
// module.
//
// The table's layout, version 2 (vorlix_schema holds the version): the time as timestamptz
// (SQLite: UTC text "YYYY-MM-DD HH:MM:SS" as its date functions give it), outputs as
// an integer, passed (the module was written and verified) as a boolean, the other columns as
// text; indexes on time, bench and result_code. Version 1 (no version kept) had text columns
// only: the first bench that opens it for writing copies its rows into the new layout in one
// transaction, ids and all; until then it is read as it is.

#include "device/record/productionrecord.h"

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
    std::optional<QList<RecordEntry>> read(const RecordFilter &filter) override;

    // The layout a new table is made in.
    static constexpr int SchemaVersion = 2;

private:
    SqlRecord(RecordKind kind, const QString &target);
    bool connect();
    // A SQLite file that is there must be one of SQLite's databases; a new one is made.
    bool checkSqliteFile();
    // Makes the table when missing, or brings a table of the first layout to the new one, in a
    // transaction no other bench's preparation runs beside; refused when the table there is
    // another program's.
    bool prepareTable();
    // The table's work inside that transaction; false after broken() or refuse().
    bool makeOrUpgradeTable();
    bool createTable();
    bool upgradeTable();
    // Whether the table is there; nothing after a failure (broken()).
    std::optional<bool> tableExists(const QString &table);
    // The version of the record's layout: 1 when none is kept; nothing after a failure.
    std::optional<int> schemaVersion();
    bool checkColumns();
    // The statement run; no error, or the database's. Each query ends before the connection may
    // be closed.
    QSqlError execute(const QString &statement);
    // A write transaction, and its end (SQLite: a COMMIT it could not finish leaves it open).
    QSqlError begin();
    QSqlError commit();
    QSqlError insert(const RecordEntry &entry);
    // One row, inside a transaction; with its id when one is given.
    QSqlError insertRow(const RecordEntry &entry, qint64 id = 0);
    // The rows the filter wants, with their ids; `typed`: the layout of version 2 (the filter in
    // SQL), otherwise text columns (the filter in the program).
    QSqlError select(QList<std::pair<qint64, RecordEntry>> &rows, const RecordFilter &filter,
                     bool typed);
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
