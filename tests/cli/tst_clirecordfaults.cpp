// vorlix-cli's production record under faults: a record that is no record of ours stops the
// series before its first module (exit 2, the reason said, nothing spooled); a module that
// neither the record nor the spool can take is printed whole on standard error with the true
// cause (exit 2); records on a database no series has written to yet says it holds no module,
// without the database's raw errors or warnings.

#include "clirun.h"
#include "device/record/recordspool.h"
#include "device/record/seriesrecord.h"
#include "modsim.h"
#include "pgserver.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QString Example = QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj");

QString exampleChecksum()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(readBytes(Example), QCryptographicHash::Sha256).toHex());
}

RecordEntry waitingModule(int number)
{
    RecordEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 0).addSecs(number), QTimeZone(3600));
    entry.port = QStringLiteral("/dev/ttyUSB0");
    entry.resultCode = seriesResultKey(SeriesResult::Verified);
    entry.resultText = seriesResultText(SeriesResult::Verified);
    entry.backup = QStringLiteral("/home/op/.local/share/Vorlix/backups/modul-%1.prj").arg(number);
    return entry;
}

} // namespace

class TestCliRecordFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_environment = CliEnvironment(m_dir->filePath(QStringLiteral("settings.ini")));
        m_spool = CliSpoolFile(m_dir->filePath(QStringLiteral("settings.ini")));
    }
    void cleanup() { m_sim.stop(); }

    // No module is asked for: the record is checked first. Reading it back says the same.
    void refusedRecord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // none: a FIFO
        QTest::addColumn<QString>("reason");
        QByteArray noise;
        for (int i = 0; i < 5000; ++i)
            noise += char((i * 7919 + 13) % 251);
        QTest::newRow("5 kB of noise named .sqlite")
            << QStringLiteral("line3.sqlite") << noise
            << QStringLiteral("soubor není databáze SQLite");
        QTest::newRow("FIFO named .sqlite") << QStringLiteral("line3.sqlite") << QByteArray()
                                            << QStringLiteral("není obyčejný soubor");
        QTest::newRow("another program's CSV")
            << QStringLiteral("line3.csv") << QByteArray("name,value\r\na,1\r\n")
            << QStringLiteral("soubor není záznam série");
    }
    void refusedRecord()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString record = m_dir->filePath(name);
        if (bytes.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
        else
            writeBytes(record, bytes);
        QVERIFY(m_sim.start({}));
        const CliResult result = RunCli(
            {QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("series"), Example,
             QStringLiteral("--record"), record, QStringLiteral("--count"), QStringLiteral("1")},
            m_environment, 30000);
        QVERIFY2(result.exitCode == 2, qPrintable(result.describe()));
        QVERIFY2(
            result.err.contains(QStringLiteral("Záznam %1 nelze zapsat: %2").arg(record, reason)),
            qPrintable(result.describe()));
        QVERIFY(m_sim.frames().isEmpty());
        QVERIFY(!QFile::exists(m_spool));
        if (!bytes.isEmpty())
            QCOMPARE(readBytes(record), bytes);

        const CliResult read = RunCli({QStringLiteral("records"), record}, m_environment, 30000);
        QVERIFY2(read.exitCode == 2, qPrintable(read.describe()));
        QVERIFY2(read.err.contains(QStringLiteral("Záznam %1 nelze číst: %2").arg(record, reason)),
                 qPrintable(read.describe()));
    }

    // The database cannot be reached and the spool may not grow by one line (the file-size
    // limit, as a full disk): the module's whole line goes to standard error for the operator to
    // keep, with the true cause, and the series stops with 2. The spool stays as it was.
    void moduleInNeitherRecordNorSpool()
    {
        const QString record = m_dir->filePath(QStringLiteral("later/záznam.db")); // no folder
        // More waits in the spool than the module's backup holds, which must still be written.
        QString error;
        for (int i = 0; i < 60; ++i)
            QVERIFY2(RecordSpool(m_spool).add(QStringLiteral("postgresql://op@server/vyroba"),
                                              waitingModule(i), &error),
                     qPrintable(error));
        const QByteArray waiting = readBytes(m_spool);
        QVERIFY(m_sim.start({}));
        const rlim_t size = rlim_t(waiting.size() + 40);
        const CliResult result = RunCli(
            {QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("series"), Example,
             QStringLiteral("--record"), record, QStringLiteral("--count"), QStringLiteral("1")},
            m_environment, 60000, [size] {
                const rlimit limit{size, size};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        QVERIFY2(result.exitCode == 2, qPrintable(result.describe()));
        QVERIFY2(result.err.contains(
                     QStringLiteral("zásobník %1: soubor by překročil největší povolenou velikost")
                         .arg(m_spool)),
                 qPrintable(result.describe()));
        QVERIFY2(!result.err.contains(QStringLiteral("zamčený")), qPrintable(result.describe()));
        const QStringList err = result.err.split(QLatin1Char('\n'));
        const qsizetype said =
            err.indexOf(QStringLiteral("Modul č. 1 není v záznamu ani v zásobníku; uschovejte si "
                                       "jeho řádek:"));
        QVERIFY2(said >= 0 && said + 2 < err.size(), qPrintable(result.describe()));
        QVERIFY2(err.at(said + 1).startsWith(QStringLiteral("record,time,port,")),
                 qPrintable(err.at(said + 1)));
        const QString line = err.at(said + 2);
        QVERIFY2(line.startsWith(record + QLatin1Char(',')), qPrintable(line));
        QVERIFY2(line.endsWith(QLatin1Char(',') + exampleChecksum()), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral(",verified,")), qPrintable(line));
        QCOMPARE(readBytes(m_spool), waiting);
        QVERIFY(!QFileInfo::exists(record));
    }

    // A database no series has written to: no modules, nothing else said, nothing made.
    void recordsOnEmptyDatabase_data()
    {
        QTest::addColumn<QString>("name"); // empty: a new PostgreSQL database
        QTest::addColumn<bool>("otherTable");
        QTest::newRow("new PostgreSQL database") << QString() << false;
        QTest::newRow("empty SQLite file") << QStringLiteral("line3.sqlite") << false;
        QTest::newRow("another program's SQLite database") << QStringLiteral("shared.db") << true;
    }
    void recordsOnEmptyDatabase()
    {
        QFETCH(QString, name);
        QFETCH(bool, otherTable);
        QString record = m_dir->filePath(name);
        PgServer server;
        if (name.isEmpty()) {
            const QString unavailable = PgServer::unavailableReason();
            if (!unavailable.isEmpty())
                QSKIP(qPrintable(unavailable));
            QVERIFY2(server.start(), qPrintable(server.error()));
            record = server.address();
        } else if (otherTable) {
            const QString connection = QStringLiteral("other-program");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(record);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE parts (name text)")));
            }
            QSqlDatabase::removeDatabase(connection);
        } else {
            writeBytes(record, QByteArray());
        }
        const QByteArray before = name.isEmpty() ? QByteArray() : readBytes(record);
        const CliResult result = RunCli({QStringLiteral("records"), record}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.outLines(),
                 (QStringList{"Modulů celkem: 0", "Zapsáno a ověřeno: 0", "Chyba: 0"}));
        QCOMPARE(result.err, QString());
        if (!name.isEmpty())
            QCOMPARE(readBytes(record), before);
    }

private:
    ModSim m_sim;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_spool;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliRecordFaults)
#include "tst_clirecordfaults.moc"
