// vorlix-cli --json when the command does not get as far as a result of its own: wrong usage,
// a record that cannot be read, and --version. Each answers with one JSON object on standard
// output, its status and the reason as a message, as every other result does; standard error
// keeps the text for people.

#include "clirun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

class TestCliJsonErrors : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. The settings path lives in a temporary directory kept for the whole
    // object, so the CLI's settings stay inside it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
    }

    // Each row gives the arguments, the "command" the object must name and a prefix of its message
    // text.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        // The command is unknown, so the object still comes out, with an empty "command".
        QTest::newRow("unknown command") << QStringList{"--json", "flash", "a.prj"} << ""
                                         << "neznámý příkaz \"flash\"";
        QTest::newRow("missing file") << QStringList{"write", "--json"} << "write"
                                      << "write: chybí soubor projektu";
        QTest::newRow("unknown option") << QStringList{"info", "--json", "--fast"} << "info"
                                        << "neznámá volba \"--fast\"";
        QTest::newRow("another command's option")
            << QStringList{"info", "--json", "--probe"} << "info"
            << "--probe patří jen k příkazu ports";
        QTest::newRow("bad port") << QStringList{"--port", "COM9", "info", "--json"} << "info"
                                  << "--port: neznámý port \"COM9\"";
        // A serial number that matches no adapter gives the same message form as an unknown COM
        // name.
        QTest::newRow("unknown serial number")
            << QStringList{"--port", "NO-SUCH-ADAPTER-0815", "info", "--json"} << "info"
            << "--port: neznámý port \"NO-SUCH-ADAPTER-0815\"";
        QTest::newRow("two ports for one")
            << QStringList{"--port", "COM1", "--port", "COM2", "info", "--json"} << "info"
            << "--port: více portů najednou";
        QTest::newRow("verbose and quiet") << QStringList{"-v", "-q", "info", "--json"} << "info"
                                           << "--verbose a --quiet";
        QTest::newRow("a listing format with JSON")
            << QStringList{"records", "a.csv", "--format", "csv", "--json"} << "records"
            << "--format: nelze spolu s --json";
    }
    // Every row must exit with 64 and repeat 64 as its status, with no codes and a single message
    // whose code is empty.
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, command);
        QFETCH(QString, reason);
        const CliResult result = RunCli(arguments, m_environment);
        QCOMPARE(result.exitCode, 64);
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonObject &object = objects.first();
        QCOMPARE(object.value("command").toString(), command);
        QCOMPARE(object.value("status").toInt(), 64);
        QCOMPARE(JsonStrings(object.value("codes")), QStringList());
        const QJsonArray messages = object.value("messages").toArray();
        QCOMPARE(messages.size(), 1);
        const QString text = messages.first().toObject().value("text").toString();
        QCOMPARE(messages.first().toObject().value("code").toString(), QString());
        QVERIFY2(text.startsWith(reason), qPrintable(text));
        // The same reason for people, with the usage.
        QVERIFY2(result.err.startsWith(QStringLiteral("vorlix-cli: ") + text + QLatin1Char('\n')),
                 qPrintable(result.describe()));
        QVERIFY(result.err.contains(QStringLiteral("Použití: vorlix-cli")));
    }

    // Without --json the wrong usage stays text alone.
    void wrongUsageWithoutJson()
    {
        // Without --json, wrong usage still exits with 64, but standard output stays empty.
        const CliResult result = RunCli({QStringLiteral("flash")}, m_environment);
        QCOMPARE(result.exitCode, 64);
        QVERIFY(result.out.isEmpty());
    }

    void version()
    {
        const CliResult result =
            RunCli({QStringLiteral("--version"), QStringLiteral("--json")}, m_environment);
        QCOMPARE(result.exitCode, 0);
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        QCOMPARE(objects.first().value("command").toString(), QStringLiteral("version"));
        QCOMPARE(objects.first().value("status").toInt(), 0);
        const QString version = objects.first().value("version").toString();
        // The version must be dot-separated numbers with at least two parts. "1.2" and "1.2.3"
        // match; "1" and "1.2a" do not.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9]+)+$")).match(version).hasMatch(),
            qPrintable(version));
        QCOMPARE(objects.first().value("text").toString(), QStringLiteral("vorlix-cli ") + version);
        // With --json, --version writes nothing to standard error.
        QVERIFY(result.err.isEmpty());
    }

    // A record that cannot be read says why in its object, not only on standard error.
    void unreadableRecord_data()
    {
        QTest::addColumn<QString>("name");
        // An empty content means no file is created, which is what the "missing csv" row relies
        // on.
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing csv") << "none.csv" << QByteArray();
        QTest::newRow("not a database") << "broken.sqlite" << QByteArray("no database here");
    }
    void unreadableRecord()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString file = m_dir.filePath(name);
        if (!content.isEmpty()) {
            // out is closed when the if block ends, so the content is on disk before the CLI runs.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        const CliResult result =
            RunCli({QStringLiteral("records"), file, QStringLiteral("--json")}, m_environment);
        // Both rows fail with exit 2. The "record" field echoes the path exactly as it was passed.
        QCOMPARE(result.exitCode, 2);
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonObject &object = objects.first();
        QCOMPARE(object.value("command").toString(), QStringLiteral("records"));
        QCOMPARE(object.value("status").toInt(), 2);
        QCOMPARE(object.value("record").toString(), file);
        const QJsonArray messages = object.value("messages").toArray();
        QCOMPARE(messages.size(), 1);
        const QString text = messages.first().toObject().value("text").toString();
        // The message starts with "Záznam", the path and "nelze číst: ". The same full text must
        // also appear on standard error.
        QVERIFY2(text.startsWith(QStringLiteral("Záznam %1 nelze číst: ").arg(file)),
                 qPrintable(text));
        QVERIFY2(result.err.contains(text), qPrintable(result.describe()));
    }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliJsonErrors)
#include "tst_clijsonerrors.moc"
