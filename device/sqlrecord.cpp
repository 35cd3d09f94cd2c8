/*
 * Keeps the production record in a SQLite file or a PostgreSQL database through a named QtSql
 * connection that each object owns. open() connects, checks a SQLite file's header, creates the
 * table if needed and checks its columns. append() then inserts one row in a transaction of its
 * own, and readAll() reads every row in id order without creating anything. Any failed statement
 * goes through broken(), which rolls back, closes the connection and clears the table flag, so the
 * next call reconnects and checks the table again.
 */
#include "device/sqlrecord.h"

#include "device/seriesrecord.h"
#include "model/fileguard.h"
#include "model/systemerror.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <cerrno>

namespace Vorlix {

namespace {

// How long a bench waits for the PostgreSQL server before the module goes to the spool.
constexpr int ConnectTimeoutSeconds = 5;
// How long SQLite waits for another bench's transaction on the same file.
constexpr int SqliteBusyTimeoutMs = 30000;

// QtSql keys connections by name, so each record gets a unique one from a process-wide counter:
// vorlix-record-0, then vorlix-record-1. Relaxed ordering is enough because only uniqueness
// matters.
QString connectionName()
{
    static QAtomicInteger<quint64> next;
    return QStringLiteral("vorlix-record-%1").arg(next.fetchAndAddRelaxed(1));
}

// Double quotes make a column name an SQL identifier in both SQLite and PostgreSQL.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Follows recordColumns() order, which insert's placeholders and bound values follow too.
QString columnList()
{
    QStringList names;
    for (const RecordColumn column : recordColumns())
        names.append(quoted(recordColumnName(column)));
    return names.join(QStringLiteral(", "));
}

// SQLite's result codes for a file that is none of its databases (the low byte of an extended
// code).
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;
// How every SQLite database file begins.
const QByteArray SqliteHeader("SQLite format 3\0", 16);
const QString NotADatabase = QStringLiteral("soubor není databáze SQLite");

// Falls back to a fixed message when the driver gives no text, so a reason is always reported.
QString errorText(const QSqlError &error)
{
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("neznámá chyba databáze") : text;
}

} // namespace

SqlRecord::SqlRecord(RecordKind kind, const QString &target)
    : ProductionRecord(kind, target)
    , m_connection(connectionName())
{
    // Only registers the driver under this object's name; the factories set the database and
    // options, and nothing opens until connect().
    QSqlDatabase::addDatabase(kind == RecordKind::Sqlite ? QStringLiteral("QSQLITE")
                                                         : QStringLiteral("QPSQL"),
                              m_connection);
}

SqlRecord::~SqlRecord()
{
    // database(name, false) fetches the connection without opening it; it is closed, and this
    // handle released, before removeDatabase.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<SqlRecord> SqlRecord::sqlite(const QString &file)
{
    std::unique_ptr<SqlRecord> record(new SqlRecord(RecordKind::Sqlite, file));
    QSqlDatabase db = QSqlDatabase::database(record->m_connection, false);
    db.setDatabaseName(file);
    // Another bench's lock on the same file is waited for up to 30 seconds before a statement
    // fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs));
    return record;
}

std::unique_ptr<SqlRecord> SqlRecord::postgresql(const QString &address, QString *error)
{
    // The path "/records" gives the database "records" once the leading slash is dropped; an empty
    // path or "/a/b" is rejected below.
    const QUrl url(address, QUrl::StrictMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") &&
         url.scheme() != QLatin1String("postgres")) ||
        database.isEmpty() || database.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("adresa databáze PostgreSQL má tvar postgresql://uživatel@počítač"
                                "[:port]/databáze");
        return nullptr;
    }
    if (!url.password().isEmpty()) {
        *error = QStringLiteral("heslo do adresy nepatří: patří do ~/.pgpass nebo do proměnné "
                                "PGPASSWORD");
        return nullptr;
    }
    std::unique_ptr<SqlRecord> record(new SqlRecord(RecordKind::Postgresql, address));
    QSqlDatabase db = QSqlDatabase::database(record->m_connection, false);
    db.setDatabaseName(database);
    db.setHostName(url.host());
    db.setUserName(url.userName());
    // port() is -1 when the address names none, which leaves the driver's default port.
    if (url.port() > 0)
        db.setPort(url.port());
    // The server's notices ("relation already exists, skipping") would go to standard error.
    QStringList options{QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds),
                        QStringLiteral("options=-cclient_min_messages=warning")};
    // Query items become further connection options after the two defaults: ?sslmode=require adds
    // sslmode=require, and all are joined with semicolons.
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options.append(key + QLatin1Char('=') + value);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return record;
}

bool SqlRecord::connect()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // An open connection is reused as it is. Only a fresh open resets the table and transaction
    // flags, so prepareTable checks the table again after any reconnect.
    if (db.isOpen())
        return true;
    m_tableReady = false;
    m_inTransaction = false;
    // Invalid here means the driver named in the constructor could not be loaded.
    if (!db.isValid())
        return fail(QStringLiteral("ovladač databáze chybí (balíček libqt6sql6-sqlite nebo "
                                   "libqt6sql6-psql)"));
    if (kind() == RecordKind::Sqlite && !checkSqliteFile())
        return false;
    if (!db.open())
        return fail(errorText(db.lastError()));
    return true;
}

bool SqlRecord::checkSqliteFile()
{
    switch (checkFile(target())) {
    case FileCheck::Missing:
        // A missing file is accepted: opening it creates a new database.
        return true;
    case FileCheck::NotRegular: // a FIFO would hold SQLite's first read for ever
        return refuse(QStringLiteral("není obyčejný soubor"));
    case FileCheck::Regular:
    // TooLarge still goes through the header check.
    case FileCheck::TooLarge:
        break;
    }
    QFile file(target());
    // Cleared so that a nonzero errno after the failed open comes from this attempt; otherwise
    // Qt's error text is used.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return fail(errno != 0 ? systemReasonClause(errno) : file.errorString());
    // An empty file is a new database.
    const QByteArray start = file.read(SqliteHeader.size());
    // A non-empty file shorter than the 16-byte header also differs and is refused.
    if (!start.isEmpty() && start != SqliteHeader)
        return refuse(NotADatabase);
    return true;
}

bool SqlRecord::prepareTable()
{
    if (m_tableReady)
        return true;
    const bool postgresql = kind() == RecordKind::Postgresql;
    // Both forms make id an automatically numbered key, which readAll orders by. Only the time
    // column gets a real type, and only on PostgreSQL; every other column is text.
    QStringList columns{postgresql ? QStringLiteral("\"id\" bigserial PRIMARY KEY")
                                   : QStringLiteral("\"id\" INTEGER PRIMARY KEY")};
    for (const RecordColumn column : recordColumns()) {
        const QString type = column == RecordColumn::Time && postgresql
                                 ? QStringLiteral("timestamptz NOT NULL")
                                 : QStringLiteral("text");
        columns.append(quoted(recordColumnName(column)) + QLatin1Char(' ') + type);
    }
    const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                               .arg(recordTableName(), columns.join(QStringLiteral(", ")));
    // Two benches that start at once may both create it; the second then finds it made.
    QSqlError error = execute(create);
    // The second try succeeds when the first lost a race with another bench; a second failure is
    // reported.
    if (error.isValid())
        error = execute(create);
    if (error.isValid())
        return broken(error);
    // CREATE TABLE IF NOT EXISTS leaves an existing table of another shape untouched, so its
    // columns are checked here.
    if (!checkColumns())
        return false;
    m_tableReady = true;
    return true;
}

std::optional<bool> SqlRecord::tableExists()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The table name is formatted into the text, not bound. On PostgreSQL only ordinary or
    // partitioned tables visible on the search path count.
    const QString statement =
        kind() == RecordKind::Sqlite
            ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '%1'")
            : QStringLiteral("SELECT 1 FROM pg_catalog.pg_class WHERE relname = '%1' AND "
                             "relkind IN ('r', 'p') AND pg_catalog.pg_table_is_visible(oid)");
    if (!query.exec(statement.arg(recordTableName()))) {
        const QSqlError error = query.lastError();
        // The query ends before broken() closes the connection.
        query.finish();
        broken(error);
        return std::nullopt;
    }
    // true when a row matched, false for no such table.
    return query.next();
}

bool SqlRecord::checkColumns()
{
    const QSqlRecord present =
        QSqlDatabase::database(m_connection, false).record(recordTableName());
    // The table is there: no columns at all means they could not be read.
    if (present.isEmpty())
        return broken(
            QSqlError(QStringLiteral("sloupce tabulky %1 nelze zjistit").arg(recordTableName()),
                      QString(), QSqlError::StatementError));
    QStringList missing;
    for (const RecordColumn column : recordColumns()) {
        if (!present.contains(recordColumnName(column)))
            missing.append(recordColumnName(column));
    }
    if (missing.isEmpty())
        return true;
    // Disconnecting first means the next open checks the table again instead of trusting it.
    disconnect();
    return refuse(QStringLiteral("tabulka %1 není záznam série (chybí sloupce %2)")
                      .arg(recordTableName(), missing.join(QStringLiteral(", "))));
}

QSqlError SqlRecord::execute(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(statement) ? QSqlError() : query.lastError();
}

QSqlError SqlRecord::insert(const RecordEntry &entry)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // SQLite: the write lock at once, so that two benches never both hold a read lock and wait
    // for each other's (SQLite would answer one of them "database is locked" at once).
    if (kind() == RecordKind::Sqlite) {
        const QSqlError error = execute(QStringLiteral("BEGIN IMMEDIATE"));
        if (error.isValid())
            return error;
    } else if (!db.transaction()) {
        return db.lastError();
    }
    // Set as soon as the transaction is open, so any failing step below leaves it set and
    // disconnect() rolls it back.
    m_inTransaction = true;
    QSqlQuery query(db);
    // One "?" per column, in the order columnList() names them.
    QStringList placeholders(recordColumns().size(), QStringLiteral("?"));
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(recordTableName(), columnList(), placeholders.join(QStringLiteral(", ")))))
        return query.lastError();
    // An empty text is stored as one, not as NULL.
    for (const RecordColumn column : recordColumns()) {
        const QString field = recordField(entry, column);
        // A null QString would bind as NULL, so an empty one is bound in its place.
        query.addBindValue(field.isNull() ? QString::fromUtf8("") : field);
    }
    if (!query.exec())
        return query.lastError();
    query.finish();
    if (kind() == RecordKind::Sqlite) {
        // A COMMIT SQLite could not finish (busy, full) leaves the transaction open.
        const QSqlError error = execute(QStringLiteral("COMMIT"));
        // A failed COMMIT keeps the flag set, so the broken() that follows rolls the transaction
        // back.
        m_inTransaction = error.isValid();
        return error;
    }
    // PostgreSQL ends the transaction whatever its COMMIT answers.
    m_inTransaction = false;
    return db.commit() ? QSqlError() : db.lastError();
}

bool SqlRecord::open()
{
    // prepareTable runs only on a connection that opened.
    return connect() && prepareTable();
}

void SqlRecord::disconnect()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen()) {
        // Only a transaction in progress: PostgreSQL warns on standard error about any other.
        if (m_inTransaction) {
            if (kind() == RecordKind::Sqlite)
                execute(QStringLiteral("ROLLBACK"));
            else
                db.rollback();
        }
        db.close();
    }
    m_inTransaction = false;
    m_tableReady = false;
}

bool SqlRecord::broken(const QSqlError &error)
{
    disconnect();
    // The primary SQLite code is the low byte: an extended code of 267 masks to 11, SqliteCorrupt.
    // A native code that is not a number gives 0 and matches neither.
    const int sqliteCode = error.nativeErrorCode().toInt() & 0xff;
    if (kind() == RecordKind::Sqlite &&
        (sqliteCode == SqliteNotADatabase || sqliteCode == SqliteCorrupt))
        return refuse(NotADatabase);
    return fail(errorText(error));
}

bool SqlRecord::append(const RecordEntry &entry)
{
    if (!open())
        return false;
    const QSqlError error = insert(entry);
    // After a failure broken() has already disconnected, so the next append reconnects and
    // prepares the table from scratch.
    return !error.isValid() || broken(error);
}

std::optional<QList<RecordEntry>> SqlRecord::readAll()
{
    // Reading makes nothing: no database file, no table.
    if (kind() == RecordKind::Sqlite && !QFileInfo(target()).exists()) {
        fail(QStringLiteral("soubor neexistuje"));
        return std::nullopt;
    }
    if (!connect())
        return std::nullopt;
    const std::optional<bool> exists = tableExists();
    // No value: tableExists has already reported the failure through broken().
    if (!exists)
        return std::nullopt;
    // A database no series has written to yet holds no module.
    if (!*exists)
        return QList<RecordEntry>();
    if (!checkColumns())
        return std::nullopt;
    QList<RecordEntry> entries;
    const QSqlError error = select(entries);
    if (error.isValid()) {
        broken(error);
        return std::nullopt;
    }
    return entries;
}

QSqlError SqlRecord::select(QList<RecordEntry> &entries)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Forward-only, since each row is read once, in order.
    query.setForwardOnly(true);
    // The time in UTC, read back as the local time.
    QStringList selected;
    for (const RecordColumn column : recordColumns()) {
        const QString name = quoted(recordColumnName(column));
        selected.append(column == RecordColumn::Time && kind() == RecordKind::Postgresql
                            ? QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', "
                                             "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')")
                                  .arg(name)
                            : name);
    }
    // Ordering by id returns the modules in the order they were inserted.
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"id\"")
                        .arg(selected.join(QStringLiteral(", ")), recordTableName())))
        return query.lastError();
    while (query.next()) {
        RecordEntry entry;
        // Values are taken by position, which matches the order of the selected columns.
        for (qsizetype c = 0; c < recordColumns().size(); ++c)
            setRecordField(entry, recordColumns().at(c), query.value(int(c)).toString());
        // Only PostgreSQL times are converted to local time; a SQLite time is parsed from the text
        // stored at insert, with nothing added.
        if (entry.time.isValid() && kind() == RecordKind::Postgresql)
            entry.time = entry.time.toLocalTime();
        entries.append(entry);
    }
    return {};
}

} // namespace Vorlix
