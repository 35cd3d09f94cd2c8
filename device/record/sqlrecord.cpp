#include "device/record/sqlrecord.h"

#include "device/record/seriesrecord.h"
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

QString connectionName()
{
    static QAtomicInteger<quint64> next;
    return QStringLiteral("vorlix-record-%1").arg(next.fetchAndAddRelaxed(1));
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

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

// The column's type in the layout of version 2.
QString columnType(RecordColumn column, RecordKind kind)
{
    switch (column) {
    case RecordColumn::Time:
        // SQLite's first layout may hold a time that is none (a row typed in by hand): it
        // becomes NULL rather than stopping the upgrade.
        return kind == RecordKind::Postgresql ? QStringLiteral("timestamptz NOT NULL")
                                              : QStringLiteral("timestamp");
    case RecordColumn::Outputs:
        return QStringLiteral("integer");
    default:
        return QStringLiteral("text");
    }
}

// A moment as the table keeps it: UTC, to the second.
QVariant timeValue(const QDateTime &time, RecordKind kind)
{
    if (!time.isValid())
        return QVariant(QMetaType::fromType<QString>());
    const QString text = time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return kind == RecordKind::Postgresql ? text + QStringLiteral("+00") : text;
}

// The time column as ISO 8601 in UTC ("2026-12-13T09:15:02Z"); SQLite's first layout kept the
// text the record was given, with its offset.
QString timeSelected(RecordKind kind, bool typed)
{
    const QString name = quoted(recordColumnName(RecordColumn::Time));
    if (kind == RecordKind::Postgresql)
        return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')")
            .arg(name);
    return typed ? QStringLiteral("strftime('%Y-%m-%dT%H:%M:%SZ', %1)").arg(name) : name;
}

// What a column of version 2 is given for an entry. An empty text is stored as one, not as NULL;
// outputs a module did not tell are NULL.
QVariant columnValue(const RecordEntry &entry, RecordColumn column, RecordKind kind)
{
    switch (column) {
    case RecordColumn::Time:
        return timeValue(entry.time, kind);
    case RecordColumn::Outputs: {
        bool number = false;
        const int outputs = entry.outputs.toInt(&number);
        return number ? QVariant(outputs) : QVariant(QMetaType::fromType<int>());
    }
    default: {
        const QString field = recordField(entry, column);
        return field.isNull() ? QString::fromUtf8("") : field;
    }
    }
}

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
    QSqlDatabase::addDatabase(kind == RecordKind::Sqlite ? QStringLiteral("QSQLITE")
                                                         : QStringLiteral("QPSQL"),
                              m_connection);
}

SqlRecord::~SqlRecord()
{
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<SqlRecord> SqlRecord::sqlite(const QString &file)
{
    std::unique_ptr<SqlRecord> record(new SqlRecord(RecordKind::Sqlite, file));
    QSqlDatabase db = QSqlDatabase::database(record->m_connection, false);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs));
    return record;
}

std::unique_ptr<SqlRecord> SqlRecord::postgresql(const QString &address, QString *error)
{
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
    if (url.port() > 0)
        db.setPort(url.port());
    // The server's notices ("relation already exists, skipping") would go to standard error.
    QStringList options{QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds),
                        QStringLiteral("options=-cclient_min_messages=warning")};
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options.append(key + QLatin1Char('=') + value);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return record;
}

bool SqlRecord::connect()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen())
        return true;
    m_tableReady = false;
    m_inTransaction = false;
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
        return true;
    case FileCheck::NotRegular: // a FIFO would hold SQLite's first read for ever
        return refuse(QStringLiteral("není obyčejný soubor"));
    case FileCheck::Regular:
    case FileCheck::TooLarge:
        break;
    }
    QFile file(target());
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return fail(errno != 0 ? systemReasonClause(errno) : file.errorString());
    // An empty file is a new database.
    const QByteArray start = file.read(SqliteHeader.size());
    if (!start.isEmpty() && start != SqliteHeader)
        return refuse(NotADatabase);
    return true;
}

bool SqlRecord::prepareTable()
{
    if (m_tableReady)
        return true;
    QSqlError error = begin();
    // Benches that start at once prepare one after the other (SQLite: the write lock taken by
    // begin()); the second finds the table made or brought up to date.
    if (!error.isValid() && kind() == RecordKind::Postgresql)
        error = execute(
            QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('%1'))").arg(recordTableName()));
    if (error.isValid())
        return broken(error);
    if (!makeOrUpgradeTable())
        return false;
    error = commit();
    if (error.isValid())
        return broken(error);
    m_tableReady = true;
    return true;
}

bool SqlRecord::makeOrUpgradeTable()
{
    const QSqlError error =
        execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"name\" text PRIMARY KEY, "
                               "\"version\" integer NOT NULL)")
                    .arg(recordSchemaTableName()));
    if (error.isValid())
        return broken(error);
    const std::optional<bool> exists = tableExists(recordTableName());
    if (!exists)
        return false;
    if (!*exists)
        return createTable();
    if (!checkColumns())
        return false;
    const std::optional<int> version = schemaVersion();
    if (!version)
        return false;
    // A later layout keeps the record's columns: it is written as it is.
    return *version >= SchemaVersion || upgradeTable();
}

bool SqlRecord::createTable()
{
    const bool postgresql = kind() == RecordKind::Postgresql;
    QStringList columns{postgresql ? QStringLiteral("\"id\" bigserial PRIMARY KEY")
                                   : QStringLiteral("\"id\" INTEGER PRIMARY KEY")};
    for (const RecordColumn column : recordColumns())
        columns.append(quoted(recordColumnName(column)) + QLatin1Char(' ') +
                       columnType(column, kind()));
    columns.append(QStringLiteral("\"passed\" boolean NOT NULL"));
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(recordTableName(), columns.join(QStringLiteral(", ")))};
    for (const RecordColumn column :
         {RecordColumn::Time, RecordColumn::Bench, RecordColumn::ResultCode})
        statements.append(QStringLiteral("CREATE INDEX %1_%2 ON %1 (%3)")
                              .arg(recordTableName(), recordColumnName(column),
                                   quoted(recordColumnName(column))));
    statements.append(QStringLiteral("DELETE FROM %1 WHERE \"name\" = '%2'")
                          .arg(recordSchemaTableName(), recordTableName()));
    statements.append(QStringLiteral("INSERT INTO %1 (\"name\", \"version\") VALUES ('%2', %3)")
                          .arg(recordSchemaTableName(), recordTableName())
                          .arg(SchemaVersion));
    for (const QString &statement : std::as_const(statements)) {
        const QSqlError error = execute(statement);
        if (error.isValid())
            return broken(error);
    }
    return true;
}

bool SqlRecord::upgradeTable()
{
    // The rows as the first layout keeps them, then the table made anew with each row under its
    // own id: all in the one transaction, so that a failure leaves the old table as it was.
    QList<std::pair<qint64, RecordEntry>> rows;
    QSqlError error = select(rows, {}, false);
    if (!error.isValid())
        error = execute(QStringLiteral("DROP TABLE %1").arg(recordTableName()));
    if (error.isValid())
        return broken(error);
    if (!createTable())
        return false;
    for (const auto &[id, entry] : std::as_const(rows)) {
        error = insertRow(entry, id);
        if (error.isValid())
            return broken(error);
    }
    // PostgreSQL's next id goes on after the copied ones (SQLite's follows the largest itself).
    if (kind() == RecordKind::Postgresql) {
        error = execute(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                       "(SELECT COALESCE(MAX(\"id\"), 0) + 1 FROM %1), false)")
                            .arg(recordTableName()));
        if (error.isValid())
            return broken(error);
    }
    note(QStringLiteral("Záznam %1 převeden do nové podoby tabulky (verze %2, modulů: %3).")
             .arg(target())
             .arg(SchemaVersion)
             .arg(rows.size()));
    return true;
}

std::optional<bool> SqlRecord::tableExists(const QString &table)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const QString statement =
        kind() == RecordKind::Sqlite
            ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '%1'")
            : QStringLiteral("SELECT 1 FROM pg_catalog.pg_class WHERE relname = '%1' AND "
                             "relkind IN ('r', 'p') AND pg_catalog.pg_table_is_visible(oid)");
    if (!query.exec(statement.arg(table))) {
        const QSqlError error = query.lastError();
        query.finish();
        broken(error);
        return std::nullopt;
    }
    return query.next();
}

std::optional<int> SqlRecord::schemaVersion()
{
    const std::optional<bool> kept = tableExists(recordSchemaTableName());
    if (!kept || !*kept)
        return kept ? std::optional<int>(1) : std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT \"version\" FROM %1 WHERE \"name\" = '%2'")
                        .arg(recordSchemaTableName(), recordTableName()))) {
        const QSqlError error = query.lastError();
        query.finish();
        broken(error);
        return std::nullopt;
    }
    return query.next() ? query.value(0).toInt() : 1;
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
    disconnect();
    return refuse(QStringLiteral("tabulka %1 není záznam série (chybí sloupce %2)")
                      .arg(recordTableName(), missing.join(QStringLiteral(", "))));
}

QSqlError SqlRecord::execute(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(statement) ? QSqlError() : query.lastError();
}

QSqlError SqlRecord::begin()
{
    // SQLite: the write lock at once, so that two benches never both hold a read lock and wait
    // for each other's (SQLite would answer one of them "database is locked" at once).
    if (kind() == RecordKind::Sqlite) {
        const QSqlError error = execute(QStringLiteral("BEGIN IMMEDIATE"));
        if (error.isValid())
            return error;
    } else {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction())
            return db.lastError();
    }
    m_inTransaction = true;
    return {};
}

QSqlError SqlRecord::commit()
{
    if (kind() == RecordKind::Sqlite) {
        // A COMMIT SQLite could not finish (busy, full) leaves the transaction open.
        const QSqlError error = execute(QStringLiteral("COMMIT"));
        m_inTransaction = error.isValid();
        return error;
    }
    // PostgreSQL ends the transaction whatever its COMMIT answers.
    m_inTransaction = false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    return db.commit() ? QSqlError() : db.lastError();
}

QSqlError SqlRecord::insert(const RecordEntry &entry)
{
    QSqlError error = begin();
    if (!error.isValid())
        error = insertRow(entry);
    return error.isValid() ? error : commit();
}

QSqlError SqlRecord::insertRow(const RecordEntry &entry, qint64 id)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString columns = columnList() + QStringLiteral(", \"passed\"");
    QStringList placeholders(recordColumns().size() + 1, QStringLiteral("?"));
    if (id > 0) {
        columns.prepend(QStringLiteral("\"id\", "));
        placeholders.append(QStringLiteral("?"));
    }
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(recordTableName(), columns, placeholders.join(QStringLiteral(", ")))))
        return query.lastError();
    if (id > 0)
        query.addBindValue(id);
    for (const RecordColumn column : recordColumns())
        query.addBindValue(columnValue(entry, column, kind()));
    query.addBindValue(entry.resultCode == seriesResultKey(SeriesResult::Verified));
    if (!query.exec())
        return query.lastError();
    query.finish();
    return {};
}

bool SqlRecord::open()
{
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
    return !error.isValid() || broken(error);
}

std::optional<QList<RecordEntry>> SqlRecord::read(const RecordFilter &filter)
{
    // Reading makes nothing: no database file, no table.
    if (kind() == RecordKind::Sqlite && !QFileInfo(target()).exists()) {
        fail(QStringLiteral("soubor neexistuje"));
        return std::nullopt;
    }
    if (!connect())
        return std::nullopt;
    const std::optional<bool> exists = tableExists(recordTableName());
    if (!exists)
        return std::nullopt;
    // A database no series has written to yet holds no module.
    if (!*exists)
        return QList<RecordEntry>();
    if (!checkColumns())
        return std::nullopt;
    const std::optional<int> version = schemaVersion();
    if (!version)
        return std::nullopt;
    QList<std::pair<qint64, RecordEntry>> rows;
    const QSqlError error = select(rows, filter, *version >= SchemaVersion);
    if (error.isValid()) {
        broken(error);
        return std::nullopt;
    }
    QList<RecordEntry> entries;
    entries.reserve(rows.size());
    for (auto &row : rows)
        entries.append(std::move(row.second));
    return entries;
}

QSqlError SqlRecord::select(QList<std::pair<qint64, RecordEntry>> &rows, const RecordFilter &filter,
                            bool typed)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QStringList selected{QStringLiteral("\"id\"")};
    for (const RecordColumn column : recordColumns())
        selected.append(column == RecordColumn::Time ? timeSelected(kind(), typed)
                                                     : quoted(recordColumnName(column)));
    QStringList conditions;
    QVariantList values;
    // The first layout's times are texts with any offset: the filter is the program's there.
    if (typed) {
        const auto condition = [&](RecordColumn column, const char *comparison,
                                   const QVariant &value) {
            conditions.append(quoted(recordColumnName(column)) + QLatin1String(comparison));
            values.append(value);
        };
        if (filter.since.isValid())
            condition(RecordColumn::Time, " >= ?", timeValue(filter.since, kind()));
        if (filter.until.isValid())
            condition(RecordColumn::Time, " <= ?", timeValue(filter.until, kind()));
        if (!filter.bench.isEmpty())
            condition(RecordColumn::Bench, " = ?", filter.bench);
        if (!filter.port.isEmpty())
            condition(RecordColumn::Port, " = ?", filter.port);
        if (filter.result == failedResults())
            conditions.append(QStringLiteral("NOT \"passed\""));
        else if (!filter.result.isEmpty())
            condition(RecordColumn::ResultCode, " = ?", filter.result);
    }
    QString statement = QStringLiteral("SELECT %1 FROM %2")
                            .arg(selected.join(QStringLiteral(", ")), recordTableName());
    if (!conditions.isEmpty())
        statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    statement += QStringLiteral(" ORDER BY \"id\"");
    if (!query.prepare(statement))
        return query.lastError();
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        return query.lastError();
    while (query.next()) {
        RecordEntry entry;
        for (qsizetype c = 0; c < recordColumns().size(); ++c) {
            const QVariant value = query.value(int(c + 1));
            setRecordField(entry, recordColumns().at(c),
                           value.isNull() ? QString() : value.toString());
        }
        // Kept in UTC: read back as the local time.
        if (entry.time.isValid() && (typed || kind() == RecordKind::Postgresql))
            entry.time = entry.time.toLocalTime();
        if (typed || filter.matches(entry))
            rows.append({query.value(0).toLongLong(), entry});
    }
    return {};
}

} // namespace Vorlix
