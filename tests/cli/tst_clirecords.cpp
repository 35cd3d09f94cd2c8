// vorlix-cli records on files: a CSV record of the first versions read back with its summary,
// --since, --json, a record that is not there (nothing made), and the command line's errors.

#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(OldRecord);
    }

    void oldCsv_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        const QString first = QStringLiteral(
            "2026-12-12 16:00:00    /dev/ttyUSB0  fw 1.62  PX-26C  0 - 10 V  6 výstupů  "
            "zapsáno a ověřeno  ");
        const QString second = QStringLiteral(
            "2026-12-13 10:15:02    /dev/ttyUSB0  fw 1.62  PX-26C  0 - 10 V  6 výstupů  "
            "zapsáno, ověření nesouhlasí  ");
        const QString third = QStringLiteral(
            "2026-12-13 10:15:31    /dev/ttyUSB1  fw 1.62  PX-26C  0 - 10 V  4 výstupy  "
            "modul nepotvrdil zápis  ");
        QTest::newRow("all") << QStringList{}
                             << QStringList{first,
                                            second,
                                            third,
                                            "Modulů celkem: 3",
                                            "Zapsáno a ověřeno: 1",
                                            "Chyba: 2",
                                            "     modul nepotvrdil zápis: 1",
                                            "     zapsáno, ověření nesouhlasí: 1"};
        QTest::newRow("since a day") << QStringList{"--since", "2026-12-13"}
                                     << QStringList{second,
                                                    third,
                                                    "Modulů celkem: 2",
                                                    "Zapsáno a ověřeno: 0",
                                                    "Chyba: 2",
                                                    "     modul nepotvrdil zápis: 1",
                                                    "     zapsáno, ověření nesouhlasí: 1"};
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
        QCOMPARE(objects.size(), 4);
        QCOMPARE(objects.at(2).value(QStringLiteral("result")).toString(),
                 QStringLiteral("notAcknowledged"));
        QCOMPARE(objects.at(2).value(QStringLiteral("codes")).toArray(),
                 QJsonArray{QStringLiteral("E031")});
        QCOMPARE(objects.at(2).value(QStringLiteral("status")).toInt(), 1);
        QCOMPARE(objects.at(0).value(QStringLiteral("status")).toInt(), 0);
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
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CliResult result = RunCli(arguments, m_environment);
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
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("record-spool.csv"))));
    }

private:
    QTemporaryDir m_dir;
    QString m_record;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliRecords)
#include "tst_clirecords.moc"
