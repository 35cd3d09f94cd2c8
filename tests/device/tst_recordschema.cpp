// The record's table in SQLite and in a real PostgreSQL: a table of the first layout (text
// columns, no version) with rows is read as it is, brought to the typed layout by the first bench
// that opens it for writing without losing a row or an id, and the filters answered in SQL give
// what the program's filter gives.

#include "device/record/productionrecord.h"
#include "device/record/seriesrecord.h"
#include "pgserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <memory>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Modules from two benches and ports, summer and winter offsets, one that told no outputs.
QList<RecordEntry> modules()
{
    QList<RecordEntry> list;
    const QStringList results{"verified", "differs", "verified", "notAcknowledged", "verified"};
    for (int i = 0; i < results.size(); ++i) {
        RecordEntry e;
        // Month 3+2i and day 10+i spread the modules from March to November. Odd i gets +02:00 and
        // even i gets +01:00, so module 0 is 2026-03-10 09:15:00+01:00, which the SQLite check
        // below expects stored as 2026-03-10 08:15:00.
        e.time = QDateTime(QDate(2026, 3 + 2 * i, 10 + i), QTime(9, 15, i),
                           QTimeZone(i % 2 ? 7200 : 3600));
        // Modules 0 to 2 are bench1 and 3 to 4 are bench2, while ports alternate by i % 2, so the
        // bench filter and the port filter pick different subsets.
        e.bench = i < 3 ? QStringLiteral("bench1") : QStringLiteral("bench2");
        e.port = QStringLiteral("/dev/ttyUSB%1").arg(i % 2);
        e.firmware = QStringLiteral("1.6%1").arg(i);
        e.type = QStringLiteral("PX-26C");
        e.range = QStringLiteral("0 - 2,5 V");
        // Only module 3 leaves outputs empty, which becomes the single NULL counted after the
        // upgrade.
        e.outputs = i == 3 ? QString() : QString::number(4 + i);
        e.resultCode = results.at(i);
        // The dereference needs every key in results to be known to seriesResultForKey; three of
        // them are verified, which gives the three rows with passed set after the upgrade.
        e.resultText = seriesResultText(*seriesResultForKey(e.resultCode));
        e.codes = e.resultCode == QLatin1String("verified") ? QString() : QStringLiteral("E031");
        e.backup = QStringLiteral("/home/op/zálohy/%1.prj").arg(i);
        e.project = QStringLiteral("/home/op/čerpadlo \"A\".prj");
        e.checksum = QString(64, QLatin1Char('b'));
        e.operatorName = QStringLiteral("novak");
        list.append(e);
    }
    return list;
}

// The ids of the first layout's rows: gaps where rows were deleted.
const QList<int> OldIds{1, 2, 4, 7, 8};

// A connection of the test's own to the record's database.
class Connection
{
public:
    // The connection always has the name Name, so only one Connection may live at a time. A failed
    // open is not reported here; it shows up as ERROR lines from query.
    explicit Connection(const QString &target)
        : m_postgresql(recordKindOf(target) == RecordKind::Postgresql)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            m_postgresql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), Name);
        if (m_postgresql) {
            const QUrl url(target);
            db.setHostName(url.host());
            db.setPort(url.port());
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
        } else {
            db.setDatabaseName(target);
        }
        db.open();
    }
    ~Connection()
    {
        // The handle from database() is a temporary, so no QSqlDatabase copy is alive when the
        // name is removed on the next line.
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    bool postgresql() const { return m_postgresql; }
    // The statement's first column, row by row; "ERROR: ..." when it failed.
    QStringList query(const QString &statement) const
    {
        QSqlQuery q(QSqlDatabase::database(Name, false));
        // A statement that returns no rows, such as CREATE or INSERT, gives an empty list, which
        // is what makeFirstLayout compares against.
        if (!q.exec(statement))
            return {QStringLiteral("ERROR: ") + q.lastError().text()};
        QStringList values;
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }

private:
    static inline const QString Name = QStringLiteral("test");
    bool m_postgresql;
};

// The table exactly as the first versions made and filled it.
void makeFirstLayout(const Connection &c, const QList<RecordEntry> &entries)
{
    // On PostgreSQL id is bigserial and time is timestamptz; every other column is plain text, as
    // the first layout had it.
    QStringList columns{c.postgresql() ? QStringLiteral("\"id\" bigserial PRIMARY KEY")
                                       : QStringLiteral("\"id\" INTEGER PRIMARY KEY")};
    QStringList names{QStringLiteral("\"id\"")};
    for (const RecordColumn column : recordColumns()) {
        const QString name = QLatin1Char('"') + recordColumnName(column) + QLatin1Char('"');
        columns.append(name + (column == RecordColumn::Time && c.postgresql()
                                   ? QStringLiteral(" timestamptz NOT NULL")
                                   : QStringLiteral(" text")));
        names.append(name);
    }
    QCOMPARE(c.query(QStringLiteral("CREATE TABLE vorlix_record (%1)")
                         .arg(columns.join(QStringLiteral(", ")))),
             QStringList());
    // Rows get explicit ids from OldIds, so entries may hold at most five modules. Each value
    // becomes a single-quoted literal with inner quotes doubled, so O'Neil is written as
    // 'O''Neil'.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QStringList values{QString::number(OldIds.at(i))};
        for (const RecordColumn column : recordColumns())
            values.append(QLatin1Char('\'') +
                          recordField(entries.at(i), column).replace(QLatin1Char('\''), "''") +
                          QLatin1Char('\''));
        const QStringList answer =
            c.query(QStringLiteral("INSERT INTO vorlix_record (%1) VALUES (%2)")
                        .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        // A QVERIFY that fails here only returns from this helper, which is why upgrade checks
        // QTest::currentTestFailed right after calling it.
        QVERIFY2(answer.isEmpty(), qPrintable(answer.join(QLatin1Char('\n'))));
    }
}

// Applies the program's own RecordFilter in memory; its result is the reference that the
// database-backed read must equal.
QList<RecordEntry> matching(const QList<RecordEntry> &entries, const RecordFilter &filter)
{
    QList<RecordEntry> wanted;
    for (const RecordEntry &e : entries) {
        if (filter.matches(e))
            wanted.append(e);
    }
    return wanted;
}

QList<RecordFilter> filters()
{
    const QList<RecordEntry> m = modules();
    RecordFilter since;
    since.since = m.at(2).time; // the moment itself is in
    RecordFilter until;
    // Module 1 is 2026-05-11 09:15:01+02:00, so this bound lies an hour later and keeps modules 0
    // and 1.
    until.until = m.at(1).time.addSecs(3600);
    RecordFilter bench;
    bench.bench = QStringLiteral("bench2");
    RecordFilter port;
    port.port = QStringLiteral("/dev/ttyUSB1");
    RecordFilter result;
    result.result = QStringLiteral("differs");
    RecordFilter failed;
    failed.result = failedResults();
    // The since bound combined with bench1 keeps only module 2 of the five, and later also the
    // appended copy of module 0.
    RecordFilter together = since;
    together.bench = QStringLiteral("bench1");
    return {since, until, bench, port, result, failed, together};
}

} // namespace

class TestRecordSchema : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the process's time zone before any test runs, so local-time handling of the module
    // times does not depend on the machine.
    void initTestCase() { qputenv("TZ", "Europe/Prague"); }

    void upgrade_data()
    {
        QTest::addColumn<bool>("postgresql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }
    void upgrade()
    {
        QFETCH(bool, postgresql);
        QTemporaryDir dir;
        // The server is only made for the PostgreSQL row. Because it is declared before the
        // connection and the record, it outlives both.
        std::unique_ptr<PgServer> server;
        QString target = dir.filePath(QStringLiteral("záznam.sqlite"));
        if (postgresql) {
            const QString unavailable = PgServer::unavailableReason();
            if (!unavailable.isEmpty())
                QSKIP(qPrintable(unavailable));
            server = std::make_unique<PgServer>();
            QVERIFY2(server->start(), qPrintable(server->error()));
            target = server->address();
        }
        const QList<RecordEntry> old = modules();
        Connection c(target);
        makeFirstLayout(c, old);
        if (QTest::currentTestFailed())
            return;

        // Read as it is: nothing changes, the filters are the program's.
        QString error;
        std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &error);
        // Reading the first layout must leave it alone: readAll and every filter give the inserted
        // modules, and the row count stays 5.
        QCOMPARE(record->readAll(), std::optional(old));
        for (const RecordFilter &filter : filters())
            QCOMPARE(record->read(filter), std::optional(matching(old, filter)));
        QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM vorlix_record")), QStringList{"5"});

        // Opened for writing: brought to the typed layout, every row and id kept.
        QVERIFY2(record->open(), qPrintable(record->error()));
        // Opening for writing upgrades the table and leaves exactly one note, which names the five
        // modules carried over.
        const QStringList notes = record->takeNotes();
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QStringLiteral("modulů: 5")), qPrintable(notes.first()));
        QCOMPARE(record->readAll(), std::optional(old));
        QCOMPARE(c.query(QStringLiteral("SELECT \"id\" FROM vorlix_record ORDER BY \"id\"")),
                 (QStringList{"1", "2", "4", "7", "8"}));
        QCOMPARE(c.query(QStringLiteral("SELECT \"version\" FROM vorlix_schema WHERE \"name\" = "
                                        "'vorlix_record'")),
                 QStringList{"2"});
        if (postgresql) {
            QCOMPARE(c.query(QStringLiteral(
                         "SELECT column_name || ' ' || data_type FROM "
                         "information_schema.columns WHERE table_name = 'vorlix_record' AND "
                         "column_name IN ('time', 'outputs', 'passed') ORDER BY column_name")),
                     (QStringList{"outputs integer", "passed boolean",
                                  "time timestamp with time zone"}));
            QCOMPARE(c.query(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = "
                                            "'vorlix_record' AND indexname <> "
                                            "'vorlix_record_pkey' ORDER BY indexname")),
                     (QStringList{"vorlix_record_bench", "vorlix_record_result_code",
                                  "vorlix_record_time"}));
        } else {
            // After the upgrade SQLite holds outputs and passed as integers and time as UTC text:
            // module 0's 09:15:00+01:00 reads 08:15:00.
            QCOMPARE(c.query(QStringLiteral("SELECT typeof(\"outputs\") || ' ' || "
                                            "typeof(\"passed\") || ' ' || \"time\" FROM "
                                            "vorlix_record WHERE \"id\" = 1")),
                     QStringList{"integer integer 2026-03-10 08:15:00"});
            QCOMPARE(c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                            "AND tbl_name = 'vorlix_record' ORDER BY name")),
                     (QStringList{"vorlix_record_bench", "vorlix_record_result_code",
                                  "vorlix_record_time"}));
        }
        // passed is true only for the three verified modules.
        QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM vorlix_record WHERE \"passed\"")),
                 QStringList{"3"});
        QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM vorlix_record WHERE \"outputs\" IS "
                                        "NULL")),
                 QStringList{"1"});

        // The next module follows the copied ids; a second opening changes nothing.
        RecordEntry next = old.first();
        // This copy of module 0, 400 days later, is a new row. With ids 1, 2, 4, 7 and 8 taken, it
        // gets 9, one above the highest, not 6.
        next.time = next.time.addDays(400);
        QVERIFY2(record->append(next), qPrintable(record->error()));
        std::unique_ptr<ProductionRecord> again = makeProductionRecord(target, &error);
        // A second ProductionRecord finds the table already typed, so open leaves no note.
        QVERIFY(again->open());
        QVERIFY(again->takeNotes().isEmpty());
        QCOMPARE(c.query(QStringLiteral("SELECT max(\"id\") FROM vorlix_record")),
                 QStringList{"9"});
        const QList<RecordEntry> all = old + QList<RecordEntry>{next};
        QCOMPARE(again->readAll(), std::optional(all));

        // The filters, now in SQL, want what the program's filter wants.
        for (const RecordFilter &filter : filters()) {
            const QList<RecordEntry> wanted = matching(all, filter);
            // Each filter must keep some but not all of the six modules, so neither an empty
            // answer nor an unfiltered one can pass.
            QVERIFY(!wanted.isEmpty() && wanted.size() < all.size());
            QCOMPARE(again->read(filter), std::optional(wanted));
        }
    }

    // A new database is made in the typed layout at once.
    void newSqlite()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("nový.db"));
        QString error;
        std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &error);
        // Opening a file that does not exist yet makes it in the typed layout directly, so there
        // is no upgrade note.
        QVERIFY(record->open());
        QVERIFY(record->takeNotes().isEmpty());
        // Module 3 is notAcknowledged and has no outputs, so the round trip covers an unpassed
        // module and an empty outputs field.
        QVERIFY(record->append(modules().at(3)));
        Connection c(target);
        QCOMPARE(c.query(QStringLiteral("SELECT \"version\" FROM vorlix_schema")),
                 QStringList{"2"});
        QCOMPARE(c.query(QStringLiteral("SELECT typeof(\"passed\") FROM vorlix_record")),
                 QStringList{"integer"});
        QCOMPARE(record->readAll(), std::optional(QList<RecordEntry>{modules().at(3)}));
    }
};

QTEST_GUILESS_MAIN(TestRecordSchema)
#include "tst_recordschema.moc"
