// The production record under faults: a file that is no record of ours is refused before the
// first module (never spooled: waiting mends nothing), a database of another program or an empty
// one is used, and a module that neither the record nor the spool can take (a file-size limit,
// a full disk) fails with the true cause, never "locked".

#include "childprocess.h"
#include "device/record/productionrecord.h"
#include "device/record/recordspool.h"
#include "device/record/recordwriter.h"
#include "device/record/seriesrecord.h"
#include "pgserver.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

RecordEntry module(int number)
{
    RecordEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 0).addSecs(number), QTimeZone(3600));
    entry.bench = QStringLiteral("bench3");
    entry.port = QStringLiteral("/dev/ttyUSB0");
    entry.firmware = QStringLiteral("1.62");
    entry.type = QStringLiteral("PX-26C");
    entry.range = QStringLiteral("0 - 10 V");
    entry.outputs = QStringLiteral("6");
    entry.resultCode = seriesResultKey(SeriesResult::Verified);
    entry.resultText = seriesResultText(SeriesResult::Verified);
    entry.project = QStringLiteral("/home/op/čerpadlo.prj");
    entry.checksum = QString(64, QLatin1Char('a'));
    entry.operatorName = QStringLiteral("novak");
    return entry;
}

// Runs statements on a SQLite file of another program.
void sqliteFile(const QString &file, const QStringList &statements)
{
    const QString name = QStringLiteral("other-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    QSqlDatabase::removeDatabase(name);
}

std::optional<QList<RecordEntry>> readBack(const QString &target, QString *error)
{
    std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, error);
    if (!record)
        return std::nullopt;
    auto entries = record->readAll();
    *error = record->error();
    return entries;
}

// What `fn` said, found in a child process under the file-size limit (negative: none) and sent up
// a pipe, which the limit does not cut.
QString saidInChild(const std::function<QString()> &fn, qint64 fileSizeLimit)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return QStringLiteral("no pipe");
    runInChild(
        [&] {
            ::close(ends[0]);
            const QByteArray said = fn().toUtf8();
            return ::write(ends[1], said.constData(), size_t(said.size())) == said.size() ? 0 : 1;
        },
        fileSizeLimit);
    ::close(ends[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(ends[0]);
    return QString::fromUtf8(said);
}

// A tiny tmpfs filled to the last page, unmounted at the end; only the superuser may mount.
struct FullDisk
{
    explicit FullDisk(const QString &mountPoint)
        : path(mountPoint)
    {
        if (::geteuid() != 0 || !QDir().mkpath(path) ||
            ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=256k") != 0)
            return;
        mounted = true;
    }
    ~FullDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    void fill()
    {
        QFile filler(path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        while (filler.write(QByteArray(4096, 'f')) == 4096) {
        }
    }
    QString path;
    bool mounted = false;
};

enum class Kind { Noise, FewBytes, Fifo, Folder, ForeignSqliteTable, ForeignPgTable, ForeignCsv };

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRecordFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    // What is no record of ours stops the series before its first module, says why, and leaves
    // the file and the spool alone; reading it back says the same.
    void refusedBeforeTheFirstModule_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const QString notADatabase = QStringLiteral("soubor není databáze SQLite");
        const QString notAFile = QStringLiteral("není obyčejný soubor");
        const QString foreignTable =
            QStringLiteral("tabulka vorlix_record není záznam série (chybí sloupce time, port,");
        QTest::newRow("5 kB of noise named .sqlite")
            << Kind::Noise << QStringLiteral("line3.sqlite") << notADatabase;
        QTest::newRow("a few bytes named .db")
            << Kind::FewBytes << QStringLiteral("line3.db") << notADatabase;
        QTest::newRow("FIFO named .sqlite")
            << Kind::Fifo << QStringLiteral("fifo.sqlite") << notAFile;
        QTest::newRow("folder named .sqlite")
            << Kind::Folder << QStringLiteral("folder.sqlite") << notAFile;
        QTest::newRow("another program's table")
            << Kind::ForeignSqliteTable << QStringLiteral("shared.sqlite") << foreignTable;
        QTest::newRow("another program's table on PostgreSQL")
            << Kind::ForeignPgTable << QString() << foreignTable;
        QTest::newRow("another program's CSV") << Kind::ForeignCsv << QStringLiteral("line3.csv")
                                               << QStringLiteral("soubor není záznam série");
    }
    void refusedBeforeTheFirstModule()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QString target = filePath(name);
        PgServer server;
        switch (kind) {
        case Kind::Noise: {
            QByteArray noise(5000, Qt::Uninitialized);
            for (char &byte : noise)
                byte = char(QRandomGenerator::global()->bounded(256));
            writeBytes(target, noise);
            break;
        }
        case Kind::FewBytes:
            writeBytes(target, "abc");
            break;
        case Kind::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
            break;
        case Kind::Folder:
            QVERIFY(QDir().mkpath(target));
            break;
        case Kind::ForeignSqliteTable:
            sqliteFile(target, {QStringLiteral("CREATE TABLE vorlix_record (a int, b text)")});
            break;
        case Kind::ForeignPgTable: {
            const QString unavailable = PgServer::unavailableReason();
            if (!unavailable.isEmpty())
                QSKIP(qPrintable(unavailable));
            QVERIFY2(server.start(), qPrintable(server.error()));
            target = server.address();
            QString error;
            std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &error);
            QVERIFY(record && record->open()); // makes our table: replaced by another
            record.reset();
            const QString connection = QStringLiteral("other-program");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
                db.setHostName(QStringLiteral("127.0.0.1"));
                db.setPort(server.port());
                db.setUserName(QStringLiteral("vorlix"));
                db.setDatabaseName(QStringLiteral("postgres"));
                QVERIFY(db.open());
                QSqlQuery query(db);
                QVERIFY(query.exec(QStringLiteral("DROP TABLE vorlix_record")));
                QVERIFY(query.exec(QStringLiteral("CREATE TABLE vorlix_record (a int)")));
            }
            QSqlDatabase::removeDatabase(connection);
            break;
        }
        case Kind::ForeignCsv:
            writeBytes(target, "name,value\r\na,1\r\n");
            break;
        }
        // Only a regular file is read here: opening the FIFO would wait for a writer.
        const auto bytesOf = [&] {
            return QFileInfo(target).isFile() ? readBytes(target) : QByteArray();
        };
        const QByteArray before = bytesOf();
        const QString spool = filePath(QStringLiteral("record-spool.csv"));
        // A FIFO must be refused before it is opened: the child would hang on it otherwise.
        const QString said = saidInChild(
            [&] {
                QString error;
                std::unique_ptr<RecordWriter> writer = RecordWriter::create(target, spool, &error);
                if (!writer)
                    return QStringLiteral("no writer: ") + error;
                if (writer->open(&error))
                    return QStringLiteral("opened");
                return error + QLatin1Char('\n') + writer->record().error() +
                       (writer->record().refused() ? QStringLiteral("\nrefused") : QString());
            },
            -1);
        const QStringList lines = said.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() == 3 && lines.at(2) == QLatin1String("refused"), qPrintable(said));
        QVERIFY2(lines.at(0).startsWith(reason), qPrintable(said));
        QVERIFY(!QFile::exists(spool));
        QCOMPARE(bytesOf(), before);

        const QString read = saidInChild(
            [&] {
                QString error;
                return readBack(target, &error) ? QStringLiteral("read") : error;
            },
            -1);
        QVERIFY2(read.startsWith(reason), qPrintable(read));
    }

    // A database that is ours or can be made ours: an empty file (a new database), a SQLite file
    // of another program (its tables stay), a new PostgreSQL database. Before the first module it
    // reads back as no entries, without an error.
    void acceptedDatabase_data()
    {
        QTest::addColumn<QString>("name"); // empty: a new PostgreSQL database
        QTest::addColumn<bool>("otherTable");
        QTest::newRow("empty file") << QStringLiteral("empty.sqlite") << false;
        QTest::newRow("another program's database") << QStringLiteral("shared.db") << true;
        QTest::newRow("new PostgreSQL database") << QString() << false;
    }
    void acceptedDatabase()
    {
        QFETCH(QString, name);
        QFETCH(bool, otherTable);
        QString target = filePath(name);
        PgServer server;
        if (name.isEmpty()) {
            const QString unavailable = PgServer::unavailableReason();
            if (!unavailable.isEmpty())
                QSKIP(qPrintable(unavailable));
            QVERIFY2(server.start(), qPrintable(server.error()));
            target = server.address();
        } else if (otherTable) {
            sqliteFile(target, {QStringLiteral("CREATE TABLE parts (name text)"),
                                QStringLiteral("INSERT INTO parts VALUES ('relé')")});
        } else {
            writeBytes(target, QByteArray());
        }
        QString error;
        auto entries = readBack(target, &error);
        QVERIFY2(entries, qPrintable(error));
        QVERIFY(entries->isEmpty());

        const QString spool = filePath(QStringLiteral("record-spool.csv"));
        std::unique_ptr<RecordWriter> writer = RecordWriter::create(target, spool, &error);
        QVERIFY(writer);
        QVERIFY2(writer->open(&error), qPrintable(error));
        QVERIFY2(writer->append(module(1), &error), qPrintable(error));
        QCOMPARE(writer->spooled(), 0);
        writer.reset();
        entries = readBack(target, &error);
        QVERIFY2(entries, qPrintable(error));
        QCOMPARE(entries->size(), 1);
        if (otherTable) {
            const QString connection = QStringLiteral("check");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(target);
                QVERIFY(db.open());
                QSqlQuery query(QStringLiteral("SELECT name FROM parts"), db);
                QVERIFY(query.next());
                QCOMPARE(query.value(0).toString(), QStringLiteral("relé"));
            }
            QSqlDatabase::removeDatabase(connection);
        }
    }

    // Neither the record nor the spool can take a line: the failure names the true cause (the
    // file-size limit here, a full disk below), never a lock nobody holds; the spool is left as
    // it was. At the start the series does not begin; in the middle the module is reported lost.
    void neitherRecordNorSpool_data()
    {
        QTest::addColumn<bool>("midSeries");
        QTest::newRow("database not reached, spool cannot be made") << false;
        QTest::newRow("database fails mid-series, spool cannot grow") << true;
    }
    void neitherRecordNorSpool()
    {
        QFETCH(bool, midSeries);
        QString target = filePath(QStringLiteral("later/záznam.db")); // no such folder
        const QString spool = filePath(QStringLiteral("record-spool.csv"));
        QByteArray waiting;
        qint64 limit = 0;
        if (midSeries) {
            target = filePath(QStringLiteral("záznam.db"));
            QString error;
            std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &error);
            QVERIFY(record && record->open());
            // Lines of another record wait in the spool; it may not grow by one more.
            for (int i = 0; i < 12; ++i)
                QVERIFY(RecordSpool(spool).add(QStringLiteral("postgresql://op@server/vyroba"),
                                               module(i), &error));
            waiting = readBytes(spool);
            limit = waiting.size() + 40;
        }
        const QString said = saidInChild(
            [&] {
                QString error;
                std::unique_ptr<RecordWriter> writer = RecordWriter::create(target, spool, &error);
                if (!writer->open(&error))
                    return QStringLiteral("open: ") + error;
                if (!writer->append(module(1), &error))
                    return QStringLiteral("append: ") + error;
                return QStringLiteral("kept");
            },
            limit);
        QVERIFY2(said.startsWith(midSeries ? QLatin1String("append: ") : QLatin1String("open: ")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("zásobník %1").arg(spool)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("soubor by překročil největší povolenou velikost")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("zamčený")), qPrintable(said));
        QCOMPARE(readBytes(spool), waiting);
        QVERIFY(!QFile::exists(spool + QStringLiteral(".lock")));
        if (midSeries) {
            QString error;
            const auto entries = readBack(target, &error);
            QVERIFY2(entries && entries->isEmpty(), qPrintable(error));
        }
    }

    // The same with the record and its spool on one full disk: "disk je plný".
    void fullDisk_data() { neitherRecordNorSpool_data(); }
    void fullDisk()
    {
        QFETCH(bool, midSeries);
        FullDisk disk(filePath(QStringLiteral("disk")));
        if (!disk.mounted)
            QSKIP("mounting a tmpfs needs the superuser");
        const QString target = disk.path + QStringLiteral("/záznam.sqlite");
        const QString spool = disk.path + QStringLiteral("/record-spool.csv");
        if (midSeries) {
            QString error;
            std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &error);
            QVERIFY(record && record->open());
        }
        disk.fill();
        QString error;
        std::unique_ptr<RecordWriter> writer = RecordWriter::create(target, spool, &error);
        const bool opened = writer->open(&error);
        QCOMPARE(opened, midSeries);
        if (opened)
            QVERIFY(!writer->append(module(1), &error));
        QVERIFY2(error.contains(QStringLiteral("zásobník %1").arg(spool)), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("disk je plný")), qPrintable(error));
        QVERIFY(!QFile::exists(spool));
        QVERIFY(!QFile::exists(spool + QStringLiteral(".lock")));
    }

private:
    QString filePath(const QString &name) const { return m_folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_GUILESS_MAIN(TestRecordFaults)
#include "tst_recordfaults.moc"
