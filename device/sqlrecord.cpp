#include "device/sqlrecord.h"

#include "device/seriesrecord.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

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
    if (!db.isValid())
        return fail(QStringLiteral("ovladač databáze chybí (balíček libqt6sql6-sqlite nebo "
                                   "libqt6sql6-psql)"));
    if (!db.open())
        return fail(errorText(db.lastError()));
    return true;
}

bool SqlRecord::createTable()
{
    if (m_tableReady)
        return true;
    const bool postgresql = kind() == RecordKind::Postgresql;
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
    QString error = execute(create);
    if (!error.isEmpty())
        error = execute(create);
    if (!error.isEmpty())
        return broken(error);
    m_tableReady = true;
    return true;
}

QString SqlRecord::execute(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(statement) ? QString() : errorText(query.lastError());
}

QString SqlRecord::insert(const RecordEntry &entry)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // SQLite: the write lock at once, so that two benches never both hold a read lock and wait
    // for each other's (SQLite would answer one of them "database is locked" at once).
    const bool started = kind() == RecordKind::Sqlite
                             ? execute(QStringLiteral("BEGIN IMMEDIATE")).isEmpty()
                             : db.transaction();
    if (!started)
        return errorText(db.lastError());
    QSqlQuery query(db);
    QStringList placeholders(recordColumns().size(), QStringLiteral("?"));
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(recordTableName(), columnList(), placeholders.join(QStringLiteral(", ")))))
        return errorText(query.lastError());
    // An empty text is stored as one, not as NULL.
    for (const RecordColumn column : recordColumns()) {
        const QString field = recordField(entry, column);
        query.addBindValue(field.isNull() ? QString::fromUtf8("") : field);
    }
    if (!query.exec())
        return errorText(query.lastError());
    query.finish();
    if (kind() == RecordKind::Sqlite)
        return execute(QStringLiteral("COMMIT"));
    return db.commit() ? QString() : errorText(db.lastError());
}

bool SqlRecord::open()
{
    return connect() && createTable();
}

bool SqlRecord::broken(const QString &reason)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen()) {
        if (kind() == RecordKind::Sqlite)
            execute(QStringLiteral("ROLLBACK"));
        else
            db.rollback();
        db.close();
    }
    m_tableReady = false;
    return fail(reason);
}

bool SqlRecord::append(const RecordEntry &entry)
{
    if (!open())
        return false;
    const QString error = insert(entry);
    return error.isEmpty() || broken(error);
}

std::optional<QList<RecordEntry>> SqlRecord::readAll()
{
    // Reading makes nothing: no database file, no table.
    if (kind() == RecordKind::Sqlite && !QFileInfo(target()).isFile()) {
        fail(QStringLiteral("soubor neexistuje"));
        return std::nullopt;
    }
    if (!connect())
        return std::nullopt;
    QList<RecordEntry> entries;
    const QString error = select(entries);
    if (!error.isEmpty()) {
        broken(error);
        return std::nullopt;
    }
    return entries;
}

QString SqlRecord::select(QList<RecordEntry> &entries)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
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
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"id\"")
                        .arg(selected.join(QStringLiteral(", ")), recordTableName())))
        return errorText(query.lastError());
    while (query.next()) {
        RecordEntry entry;
        for (qsizetype c = 0; c < recordColumns().size(); ++c)
            setRecordField(entry, recordColumns().at(c), query.value(int(c)).toString());
        if (entry.time.isValid() && kind() == RecordKind::Postgresql)
            entry.time = entry.time.toLocalTime();
        entries.append(entry);
    }
    return {};
}

} // namespace Vorlix
