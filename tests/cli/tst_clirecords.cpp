// vorlix-cli records on files: a CSV record of the first versions read back with its summary,
// --since, --json, a record that is not there (nothing made), and the command line's errors; the
// filters on a CSV file and on SQLite (there in SQL) alike, --format, --report, and a spool left
// beside settings.ini by an earlier version moved to the state folder.

#include "clirun.h"
#include "device/record/csvrecord.h"
#include "device/record/productionrecord.h"
#include "device/record/recordspool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

namespace {

// Three modules of a record the first versions wrote (nine columns), one on an earlier day.
const QByteArray OldRecord =
    "time,port,firmware,type,range,outputs,result,codes,backup\r\n"
    "2026-12-12T16:00:00+01:00,/dev/ttyUSB0,1.62,PX-26C,0 - 10 V,6,zapsáno a ověřeno,,\r\n"
    "2026-12-13T10:15:02+01:00,/dev/ttyUSB0,1.62,PX-26C,0 - 10 V,6,\"zapsáno, ověření "
    "nesouhlasí\",,\r\n"
    "2026-12-13T10:15:31+01:00,/dev/ttyUSB1,1.62,PX-26C,0 - 10 V,4,modul nepotvrdil "
    "zápis,E031,\r\n";

} // namespace

// All tests share m_dir, created once with the object; init rewrites line3.csv with OldRecord
// before each test, so what one test leaves in it never reaches the next.
class TestCliRecords : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
        m_record = m_dir.filePath(QStringLiteral("line3.csv"));
        QFile file(m_record);
        // Truncate makes the file exactly OldRecord each time, since the same path is reused by
        // every test.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(OldRecord);
    }

    void oldCsv_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        // The word after the output count differs between 6 and 4 outputs, so both forms are
        // checked.
        const QString first = QStringLiteral(
            "2026-12-12 16:00:00    /dev/ttyUSB0  fw 1.62  PX-26C  0 - 10 V  6 výstupů  "
            "zapsáno a ověřeno  ");
        const QString second = QStringLiteral(
            "2026-12-13 10:15:02    /dev/ttyUSB0  fw 1.62  PX-26C  0 - 10 V  6 výstupů  "
            "zapsáno, ověření nesouhlasí  ");
        const QString third = QStringLiteral(
            "2026-12-13 10:15:31    /dev/ttyUSB1  fw 1.62  PX-26C  0 - 10 V  4 výstupy  "
            "modul nepotvrdil zápis  ");
        // With no option, all three modules are listed: one verified and two failed, followed by a
        // count for each failure result.
        QTest::newRow("all") << QStringList{}
                             << QStringList{first,
                                            second,
                                            third,
                                            "Modulů celkem: 3",
                                            "Zapsáno a ověřeno: 1",
                                            "Chyba: 2",
                                            "     modul nepotvrdil zápis: 1",
                                            "     zapsáno, ověření nesouhlasí: 1"};
        // --since with a date alone keeps the two modules from that day on; the module from the
        // day before drops out, so the verified count is 0.
        QTest::newRow("since a day") << QStringList{"--since", "2026-12-13"}
                                     << QStringList{second,
                                                    third,
                                                    "Modulů celkem: 2",
                                                    "Zapsáno a ověřeno: 0",
                                                    "Chyba: 2",
                                                    "     modul nepotvrdil zápis: 1",
                                                    "     zapsáno, ověření nesouhlasí: 1"};
        // A moment with its offset falls between the second module (10:15:02) and the third
        // (10:15:31), so only the third remains.
        QTest::newRow("since a moment")
            << QStringList{"--since", "2026-12-13T10:15:10+01:00"}
            << QStringList{third, "Modulů celkem: 1", "Zapsáno a ověřeno: 0", "Chyba: 1",
                           "     modul nepotvrdil zápis: 1"};
    }
    void oldCsv()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QProcessEnvironment environment = m_environment;
        // In this zone the record's +01:00 times print unchanged, which the expected lines rely
        // on.
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Prague"));
        const CliResult result =
            RunCli(QStringList{QStringLiteral("records"), m_record} + options, environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.outLines(), lines);
    }

    void json()
    {
        const CliResult result =
            RunCli({QStringLiteral("records"), m_record, QStringLiteral("--json")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        // --json writes one object per module and then one summary object: four objects for three
        // modules.
        QCOMPARE(objects.size(), 4);
        QCOMPARE(objects.at(2).value(QStringLiteral("result")).toString(),
                 QStringLiteral("notAcknowledged"));
        QCOMPARE(objects.at(2).value(QStringLiteral("codes")).toArray(),
                 QJsonArray{QStringLiteral("E031")});
        // A failed module's status is 1 and a verified one's 0.
        QCOMPARE(objects.at(2).value(QStringLiteral("status")).toInt(), 1);
        QCOMPARE(objects.at(0).value(QStringLiteral("status")).toInt(), 0);
        // failures counts each failure by its result key, one each here.
        QCOMPARE(
            objects.at(3).value(QStringLiteral("failures")).toObject(),
            (QJsonObject{{QStringLiteral("differs"), 1}, {QStringLiteral("notAcknowledged"), 1}}));
        QCOMPARE(objects.at(3).value(QStringLiteral("modules")).toInt(), 3);
    }

    // Reading makes nothing: a database file that is not there stays not there.
    void missing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "none.csv";
        QTest::newRow("sqlite") << "none.sqlite";
    }
    void missing()
    {
        QFETCH(QString, name);
        const QString file = m_dir.filePath(name);
        const CliResult result = RunCli({QStringLiteral("records"), file}, m_environment);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("nelze číst: soubor neexistuje")),
                 qPrintable(result.describe()));
        // Reading must not create the file, the SQLite one included.
        QVERIFY(!QFileInfo::exists(file));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no record") << QStringList{"records"} << "records: chybí záznam";
        QTest::newRow("bad date") << QStringList{"records", "a.csv", "--since", "13.12.2026"}
                                  << "--since: datum má tvar";
        QTest::newRow("two records")
            << QStringList{"records", "a.csv", "b.csv"} << "nadbytečný argument \"b.csv\"";
        QTest::newRow("bad until")
            << QStringList{"records", "a.csv", "--until", "zítra"} << "--until: datum má tvar";
        QTest::newRow("unknown result") << QStringList{"records", "a.csv", "--result", "ok"}
                                        << "--result: neznámý výsledek \"ok\"";
        QTest::newRow("unknown format") << QStringList{"records", "a.csv", "--format", "xml"}
                                        << "--format: table, csv nebo json";
        QTest::newRow("format and json")
            << QStringList{"records", "a.csv", "--format", "csv", "--json"}
            << "--format: nelze spolu s --json";
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CliResult result = RunCli(arguments, m_environment);
        // Every command-line error ends with exit code 64; only part of the message is compared.
        QCOMPARE(result.exitCode, 64);
        QVERIFY2(result.err.contains(error), qPrintable(result.describe()));
    }

    // An empty spool: nothing to send, nothing made.
    void flushNothing()
    {
        const CliResult result =
            RunCli({QStringLiteral("records"), QStringLiteral("--flush")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.outLines(),
                 (QStringList{"Odesláno ze zásobníku: 0", "Čeká v zásobníku: 0"}));
        // A flush with nothing to send must not create record-spool.csv beside settings.ini.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("record-spool.csv"))));
    }

    // The same filters on the CSV file and on a SQLite copy of it: the same modules.
    void filters_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("times"); // the modules listed
        // --until with a date alone keeps only the module from the earlier day.
        QTest::newRow("until a day")
            << QStringList{"--until", "2026-12-12"} << QStringList{"2026-12-12 16:00:00"};
        // The span ends at 10:15:10, between the second and the third module.
        QTest::newRow("a span") << QStringList{"--since", "2026-12-13", "--until",
                                               "2026-12-13T10:15:10+01:00"}
                                << QStringList{"2026-12-13 10:15:02"};
        QTest::newRow("a result") << QStringList{"--result", "notAcknowledged"}
                                  << QStringList{"2026-12-13 10:15:31"};
        // notVerified covers more than one result: both failed modules match it.
        QTest::newRow("not verified") << QStringList{"--result", "notVerified"}
                                      << QStringList{"2026-12-13 10:15:02", "2026-12-13 10:15:31"};
        QTest::newRow("a port") << QStringList{"--port", "/dev/ttyUSB0"}
                                << QStringList{"2026-12-12 16:00:00", "2026-12-13 10:15:02"};
        // No module in the record carries this bench, so nothing is listed and the total is the
        // first line.
        QTest::newRow("another bench") << QStringList{"--bench", "bench9"} << QStringList{};
    }
    void filters()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, times);
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Prague"));
        // A fresh SQLite copy is made for every row, so both runs see the same three modules.
        const QString sqlite = sqliteCopy();
        QVERIFY(!sqlite.isEmpty());
        const CliResult csv =
            RunCli(QStringList{QStringLiteral("records"), m_record} + options, environment);
        const CliResult database =
            RunCli(QStringList{QStringLiteral("records"), sqlite} + options, environment);
        QVERIFY2(csv.exitCode == 0, qPrintable(csv.describe()));
        QVERIFY2(database.exitCode == 0, qPrintable(database.describe()));
        // The SQLite output must equal the CSV output line for line.
        QCOMPARE(database.outLines(), csv.outLines());
        const QStringList lines = csv.outLines();
        QVERIFY(lines.size() > times.size());
        for (qsizetype i = 0; i < times.size(); ++i)
            QVERIFY2(lines.at(i).startsWith(times.at(i)), qPrintable(lines.at(i)));
        // The line right after the listed modules is the total, which must equal the number of
        // expected times.
        QCOMPARE(lines.at(times.size()), QStringLiteral("Modulů celkem: %1").arg(times.size()));
    }

    // --format: csv the record's columns (read back, the same modules), json one array, table
    // the default listing.
    void formats()
    {
        const QString sqlite = sqliteCopy();
        QVERIFY(!sqlite.isEmpty());
        QString error;
        // The entries read directly from the database are the reference for the CSV round trip
        // below.
        const auto entries = Vorlix::makeProductionRecord(sqlite, &error)->readAll();
        QVERIFY(entries);

        CliResult result = RunCli({"records", sqlite, "--format", "csv"}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // The header plus one line for each of the three modules.
        QCOMPARE(result.outLines().size(), 4);
        QCOMPARE(result.outLines().first().toUtf8() + "\r\n", Vorlix::CsvRecord::header());
        // Parsed back, the CSV output must give the same entries the database holds.
        QCOMPARE(Vorlix::recordEntriesFromCsv(result.out.toUtf8(), {}, &error), entries);

        result = RunCli({"records", sqlite, "--format", "json"}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.outLines().size(), 1);
        // --format json prints one array on a single line.
        const QJsonArray array = QJsonDocument::fromJson(result.out.toUtf8()).array();
        QCOMPARE(array.size(), 3);
        QCOMPARE(array.at(2).toObject().value(QStringLiteral("result")).toString(),
                 QStringLiteral("notAcknowledged"));
        QCOMPARE(array.at(2).toObject().value(QStringLiteral("codes")).toArray(),
                 QJsonArray{QStringLiteral("E031")});
        QCOMPARE(array.at(0).toObject().value(QStringLiteral("outputs")).toInt(), 6);

        const CliResult table = RunCli({"records", sqlite, "--format", "table"}, m_environment);
        const CliResult plain = RunCli({"records", sqlite}, m_environment);
        // table must give exactly the default listing.
        QCOMPARE(table.out, plain.out);
    }

    // --report: the PDF drawn by vorlix-print from the modules the filters want.
    void report()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("výtěžnost.pdf"));
        // --since keeps the two later modules; neither is verified, so the PDF text must show 0 of
        // 2.
        const CliResult result =
            RunCli({"records", m_record, "--since", "2026-12-13", "--report", pdf, "--json"},
                   m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().value(QStringLiteral("output")).toString(), pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The PDF signature is checked first, so even when pdftotext is missing the file is known
        // to be a PDF.
        QVERIFY(file.read(5) == "%PDF-");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString said = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString part : {"Výtěžnost výroby", "od 13.12.2026", "0,0 % (0/2)"})
            QVERIFY2(said.contains(part), qPrintable(part + QLatin1Char('\n') + said));
    }

    // A spool an earlier version left beside settings.ini: moved to the state folder, its module
    // still counted and sent.
    void oldSpoolMoved()
    {
        const QString sqlite = sqliteCopy();
        QVERIFY(!sqlite.isEmpty());
        const QString old = m_dir.filePath(QStringLiteral("record-spool.csv"));
        QString error;
        const auto entries = Vorlix::makeProductionRecord(sqlite, &error)->readAll();
        // One entry of the SQLite record is spooled at the old place beside settings.ini.
        QVERIFY(Vorlix::RecordSpool(old).add(sqlite, entries->first(), &error));
        // CliSpoolFile gives the spool's place in the state folder, found from the settings path.
        const QString moved = CliSpoolFile(m_dir.filePath(QStringLiteral("settings.ini")));

        // A plain records run moves the spool and reports the waiting module on standard error,
        // with exit code still 0.
        CliResult result = RunCli({"records", sqlite}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY2(
            result.err.contains(QStringLiteral("V zásobníku %1 čeká dalších 1 modulů").arg(moved)),
            qPrintable(result.describe()));
        QVERIFY(!QFileInfo::exists(old));
        // The flush sends the moved entry, so the database then holds four entries: its three and
        // the one sent.
        result = RunCli({"records", "--flush"}, m_environment);
        QCOMPARE(result.outLines(),
                 (QStringList{"Odesláno ze zásobníku: 1", "Čeká v zásobníku: 0"}));
        QCOMPARE(Vorlix::makeProductionRecord(sqlite, &error)->readAll()->size(), 4);
    }

private:
    // The CSV record's modules in a SQLite record of their own.
    QString sqliteCopy()
    {
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString error;
        const auto entries = Vorlix::recordEntriesFromCsv(file.readAll(), {}, &error);
        const QString sqlite = m_dir.filePath(QStringLiteral("line3.sqlite"));
        // Removing any earlier copy makes each call start from an empty database, since formats,
        // filters and oldSpoolMoved all call this.
        QFile::remove(sqlite);
        auto record = Vorlix::makeProductionRecord(sqlite, &error);
        // Returns empty when the CSV cannot be parsed, the database cannot be opened or any append
        // fails; each caller checks for that.
        if (!entries || !record->open())
            return {};
        for (const Vorlix::RecordEntry &entry : *entries) {
            if (!record->append(entry))
                return {};
        }
        return sqlite;
    }

    QTemporaryDir m_dir;
    QString m_record;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliRecords)
#include "tst_clirecords.moc"
