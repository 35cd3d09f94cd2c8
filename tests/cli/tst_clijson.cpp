// vorlix-cli --json against the module simulator: one JSON object per result on standard output,
// parsed back field by field; the log lines go to standard error.

#include "clirun.h"
#include "modsim.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

namespace {

const QString Example = QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj");

QString Fixture(const char *name)
{
    return QStringLiteral(VORLIX_FIXTURES_DIR "/") + QLatin1String(name);
}

} // namespace

// Every case runs vorlix-cli with --json and reads standard output back as JSON objects. Cases
// that talk to a module start ModSim with their own options. Cases that only read files (show,
// diff, ports) call RunCli without a port.
class TestCliJson : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. m_dir is one temporary directory for the whole object, so
    // settings.ini and read.prj stay there from case to case. The child's environment is built
    // from that settings path.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
    }
    // Stops the simulator after every case. Each case that needs a module starts a fresh one with
    // its own options (firmware, fault, input).
    void cleanup() { m_sim.stop(); }

    void info()
    {
        // The firmware given to the simulator must come back unchanged in the "firmware" field.
        // The other identity fields are whatever the simulator reports when given no other option.
        QVERIFY(m_sim.start({QStringLiteral("--firmware"), QStringLiteral("1.5")}));
        // Here --json follows the command name. infoWithoutModule puts it first, so both positions
        // are exercised.
        const CliResult result = run({QStringLiteral("info"), QStringLiteral("--json")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        const QJsonObject &info = objects.first();
        QCOMPARE(info.value("command").toString(), QStringLiteral("info"));
        // The default -1 makes a missing "status" key fail instead of reading as 0.
        QCOMPARE(info.value("status").toInt(-1), 0);
        QCOMPARE(info.value("firmware").toString(), QStringLiteral("1.5"));
        QCOMPARE(info.value("type").toString(), QStringLiteral("PX-26C"));
        QCOMPARE(info.value("range").toString(), QStringLiteral("0 - 10 V"));
        QCOMPARE(info.value("outputs").toInt(), 6);
        QCOMPARE(info.value("adcBits").toInt(), 8);
        // JsonStrings turns the JSON value into a QStringList. A success carries an empty "codes"
        // list.
        QCOMPARE(JsonStrings(info.value("codes")), QStringList());
        // The log lines moved to standard error.
        QVERIFY2(result.err.contains(QStringLiteral("verze firmware: 1.5\n")),
                 qPrintable(result.err));
    }

    void infoWithoutModule()
    {
        // The silent fault keeps the simulator from answering, so the CLI must report the module
        // as unreachable.
        QVERIFY(m_sim.start({QStringLiteral("--fault"), QStringLiteral("silent")}));
        const CliResult result = run({QStringLiteral("--json"), QStringLiteral("info")});
        // The exit code and the object's "status" must agree: 2 in both.
        QCOMPARE(result.exitCode, 2);
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().value("status").toInt(), 2);
        QCOMPARE(JsonStrings(objects.first().value("codes")), QStringList{"E034"});
        // A result that never reached the module has no "firmware" key at all, not an empty one.
        QVERIFY(!objects.first().contains("firmware"));
        // The error carries its code and its text, as the message showed it.
        QCOMPARE(objects.first().value("messages").toArray(),
                 (QJsonArray{QJsonObject{
                     {"code", "E034"}, {"text", "E034: Chyba komunikace: zařízení neodpovídá!"}}}));
    }

    // show, read, write and calibrate: one object each, with what the command did.
    void show()
    {
        // show reads only the file, so no simulator is started and no --port is passed.
        const CliResult result =
            RunCli({QStringLiteral("show"), Example, QStringLiteral("--json")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        const QJsonObject &show = objects.first();
        QCOMPARE(show.value("command").toString(), QStringLiteral("show"));
        QCOMPARE(show.value("file").toString(), Example);
        // The default -2 keeps both a missing key and a -1 (as in showNotAProject) from passing.
        // The fixture must load with result 1.
        QCOMPARE(show.value("loadResult").toInt(-2), 1);
        QCOMPARE(show.value("type").toString(), QStringLiteral("PX-26C"));
        QCOMPARE(show.value("outputs").toInt(), 6);
        const QJsonArray columns = show.value("columns").toArray();
        QCOMPARE(columns.size(), 3);
        // Index 1 is the middle of the three columns: its limits 2.5 to 5.02 V and a six-character
        // output pattern, matching outputs 6.
        QCOMPARE(columns.at(1).toObject().value("from").toDouble(), 2.5);
        QCOMPARE(columns.at(1).toObject().value("to").toDouble(), 5.02);
        QCOMPARE(columns.at(1).toObject().value("outputs").toString(), QStringLiteral("000011"));
        QCOMPARE(show.value("calibration").toObject().value("hyst").toDouble(), 0.12);
        // A clean load leaves out the "messages" key entirely.
        QVERIFY(!show.contains("messages"));
        // The lines for people went to standard error.
        QVERIFY2(result.err.startsWith(QStringLiteral("výsledek načtení: 1\n")),
                 qPrintable(result.err));
    }

    void showNotAProject()
    {
        // An ini profile is not a project. The expected outcome is load result -1, exit 2, no
        // "columns", and one message E063 whose text starts with its own code.
        const CliResult result =
            RunCli({QStringLiteral("show"), Fixture("profile-lf.ini"), QStringLiteral("--json")},
                   m_environment);
        QCOMPARE(result.exitCode, 2);
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().value("loadResult").toInt(), -1);
        QVERIFY(!objects.first().contains("columns"));
        const QJsonArray messages = objects.first().value("messages").toArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).toObject().value("code").toString(), QStringLiteral("E063"));
        QVERIFY(messages.at(0).toObject().value("text").toString().startsWith("E063: "));
    }

    void moduleCommands_data()
    {
        // An empty "result" means the field is not compared. The read row has none.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("result");
        // The calibration checks only the firmware, without decoding the module's identity.
        QTest::addColumn<bool>("identity");
        // These are the codes the result must list exactly, in this order. The repaired file adds
        // E011.
        QTest::addColumn<QStringList>("codes");
        // "read.prj" is rewritten in moduleCommands to a path inside m_dir, so the read file lands
        // in the temporary directory.
        QTest::newRow("read") << QStringList{QStringLiteral("read"), QStringLiteral("read.prj")}
                              << QString() << true << QStringList();
        QTest::newRow("write") << QStringList{QStringLiteral("--yes"), QStringLiteral("write"),
                                              Example}
                               << QStringLiteral("written") << true << QStringList();
        // A project repaired as it was read is written as it was loaded; the result says so.
        QTest::newRow("write, repaired file")
            << QStringList{QStringLiteral("--yes"), QStringLiteral("write"),
                           QStringLiteral(VORLIX_FIXTURES_DIR "/no-description.prj")}
            << QStringLiteral("written") << true << QStringList{"E011"};
        // identity is false: firmware and outputs are not compared for calibrate.
        QTest::newRow("calibrate")
            << QStringList{QStringLiteral("--yes"), QStringLiteral("calibrate"), Example}
            << QStringLiteral("written") << false << QStringList();
    }
    void moduleCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, result);
        QFETCH(bool, identity);
        QFETCH(QStringList, codes);
        // Firmware 1.62 is the version verify_data accepts as compatible.
        QVERIFY(m_sim.start({QStringLiteral("--firmware"), QStringLiteral("1.62")}));
        // Only the literal "read.prj" argument is replaced. The loop takes each argument by
        // reference, so the change reaches the list passed to run.
        for (QString &argument : arguments)
            if (argument == QLatin1String("read.prj"))
                argument = m_dir.filePath(argument);
        // this-> is required. In its own initializer the name run already refers to the CliResult
        // being declared, which hides the member function.
        const CliResult run = this->run(arguments + QStringList{QStringLiteral("--json")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
        const QList<QJsonObject> objects = JsonLines(run);
        QVERIFY2(objects.size() == 1, qPrintable(run.describe()));
        const QJsonObject &object = objects.first();
        QCOMPARE(object.value("status").toInt(-1), 0);
        if (identity) {
            QCOMPARE(object.value("firmware").toString(), QStringLiteral("1.62"));
            QCOMPARE(object.value("outputs").toInt(), 6);
        }
        if (!result.isEmpty())
            QCOMPARE(object.value("result").toString(), result);
        QCOMPARE(JsonStrings(object.value("codes")), codes);
    }

    // A failure that has no message code still says what went wrong.
    void failureWithoutCode()
    {
        QVERIFY(m_sim.start());
        // The folder "missing-folder" is never created, so writing the report there fails without
        // a message code.
        const QString output = m_dir.filePath(QStringLiteral("missing-folder/report.txt"));
        const CliResult result =
            run({QStringLiteral("compare"), Example, QStringLiteral("--output"), output,
                 QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 2);
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonArray messages = objects.first().value("messages").toArray();
        QVERIFY2(!messages.isEmpty(), qPrintable(result.describe()));
        const QJsonObject last = messages.last().toObject();
        // An undefined QJsonValue also converts to an empty string. A message with no "code" key
        // passes as well as one with an empty code.
        QCOMPARE(last.value("code").toString(), QString());
        QVERIFY2(last.value("text").toString().contains(output), qPrintable(result.describe()));
    }

    // ports reads the Ports section of settings.ini, written here with CRLF line ends.
    void ports()
    {
        QFile settings(m_dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // Only COM2 is overridden. The expected object lists COM1, COM3 and COM4 with their
        // /dev/ttyS paths next to it.
        settings.write("[Ports]\r\nCOM2=/dev/serial/by-id/usb-Vorlix-if00\r\n");
        settings.close();
        const CliResult result =
            RunCli({QStringLiteral("ports"), QStringLiteral("--json")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        QVERIFY(objects.first().value("devices").isArray());
        QCOMPARE(objects.first().value("ports").toObject(),
                 (QJsonObject{{"COM1", "/dev/ttyS0"},
                              {"COM2", "/dev/serial/by-id/usb-Vorlix-if00"},
                              {"COM3", "/dev/ttyS2"},
                              {"COM4", "/dev/ttyS3"}}));
        // Every device entry must carry all seven keys. The devices list depends on the machine,
        // so an empty list checks nothing.
        for (const QJsonValue &device : objects.first().value("devices").toArray())
            for (const char *key : {"device", "byId", "description", "manufacturer", "vendorId",
                                    "productId", "serialNumber"})
                QVERIFY2(device.toObject().contains(QLatin1String(key)), key);
        // The file is removed because m_dir, and so this settings.ini, stays for the cases run
        // after this one.
        QVERIFY(settings.remove());
    }

    void verify_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("compatible") << "1.62" << 0 << "compatible" << QStringList{};
        // Firmware 1.63 is refused: status and exit code 1, with codes E013 and E023.
        QTest::newRow("unsupported firmware")
            << "1.63" << 1 << "incompatible" << QStringList{"E013", "E023"};
    }
    void verify()
    {
        QFETCH(QString, firmware);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(QStringList, codes);
        QVERIFY(m_sim.start({QStringLiteral("--firmware"), firmware}));
        const CliResult result = run({QStringLiteral("verify"), Example, QStringLiteral("--json")});
        QCOMPARE(result.exitCode, status);
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonObject &verify = objects.first();
        QCOMPARE(verify.value("command").toString(), QStringLiteral("verify"));
        QCOMPARE(verify.value("file").toString(), Example);
        QCOMPARE(verify.value("status").toInt(-1), status);
        QCOMPARE(verify.value("result").toString(), answer);
        QCOMPARE(JsonStrings(verify.value("codes")), codes);
        // The module answered: its identity is part of the result.
        QCOMPARE(verify.value("firmware").toString(), firmware);
        QCOMPARE(verify.value("type").toString(), QStringLiteral("PX-26C"));
        QCOMPARE(verify.value("adcBits").toInt(), 8);
        // Each message's text must begin with its own code followed by ": ".
        for (const QJsonValue &message : verify.value("messages").toArray())
            QVERIFY(message.toObject().value("text").toString().startsWith(
                message.toObject().value("code").toString() + QStringLiteral(": ")));
    }

    // A fresh module holds hysteresis 0, the project 0.12 V.
    void compareDiffers()
    {
        // The simulator starts with no options, so the project and a fresh module differ.
        QVERIFY(m_sim.start());
        const CliResult result =
            run({QStringLiteral("compare"), Example, QStringLiteral("--json")});
        // A difference is exit 1, not a failure (2).
        QCOMPARE(result.exitCode, 1);
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonObject &compare = objects.first();
        QCOMPARE(compare.value("command").toString(), QStringLiteral("compare"));
        QCOMPARE(compare.value("status").toInt(), 1);
        QCOMPARE(compare.value("result").toString(), QStringLiteral("differ"));
        // The differences as a list: what, the project's value, the module's.
        const QJsonArray differences = compare.value("differences").toArray();
        // The differences come in a fixed order: columns (3 against 1) first, then hyst. The
        // module's hyst is given as "0.00" while the project's is "0.12".
        QCOMPARE(differences.size(), 2);
        QCOMPARE(differences.at(0).toObject(),
                 (QJsonObject{{"what", "columns"}, {"project", "3"}, {"module", "1"}}));
        QCOMPARE(differences.at(1).toObject(),
                 (QJsonObject{{"what", "hyst"}, {"project", "0.12"}, {"module", "0.00"}}));
        // "report" holds the human report as a list of lines. The first names the project after
        // "projekt:" and two spaces; the last is the verdict sentence.
        const QStringList report = JsonStrings(compare.value("report"));
        QVERIFY(report.size() > 3);
        QCOMPARE(report.first(), "projekt:  " + Example);
        QCOMPARE(report.last(),
                 QStringLiteral("Nastavení modulu neodpovídá nastavením v právě otevřeném "
                                "projektu."));
    }

    void diff_data()
    {
        // "second" is compared against Example. An empty "result" means the object must have no
        // "result" key.
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QJsonArray>("differences");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("equal") << Example << 0 << "agree" << QJsonArray() << QStringList();
        // In the pattern difference, "column" is a JSON number while both patterns are strings of
        // six and eight characters.
        QTest::newRow("outputs and a pattern")
            << Fixture("pattern-eight-of-four.prj") << 1 << "differ"
            << QJsonArray{QJsonObject{{"what", "outputs"}, {"first", "6"}, {"second", "4"}},
                          QJsonObject{{"what", "pattern"},
                                      {"column", 1},
                                      {"first", "100000"},
                                      {"second", "111111"}}}
            << QStringList();
        // A repaired file still compares; its repair is a code of the result.
        QTest::newRow("columns, repaired file")
            << Fixture("limits-falling.prj") << 1 << "differ"
            << QJsonArray{QJsonObject{{"what", "columns"}, {"first", "3"}, {"second", "2"}}}
            << QStringList{"E011"};
        // Not a project: exit 2 and code E063, with no result. The differences column is not
        // checked for this row.
        QTest::newRow("not a project")
            << Fixture("profile-lf.ini") << 2 << QString() << QJsonArray() << QStringList{"E063"};
    }

    // diff needs no module: one object with both files, the result and the differences.
    void diff()
    {
        QFETCH(QString, second);
        QFETCH(int, status);
        QFETCH(QString, result);
        QFETCH(QJsonArray, differences);
        QFETCH(QStringList, codes);
        // No --port and no simulator: diff compares two files.
        const CliResult run = RunCli(
            {QStringLiteral("diff"), Example, second, QStringLiteral("--json")}, m_environment);
        QVERIFY2(run.exitCode == status, qPrintable(run.describe()));
        const QList<QJsonObject> objects = JsonLines(run);
        QCOMPARE(objects.size(), 1);
        const QJsonObject &diff = objects.first();
        QCOMPARE(diff.value("command").toString(), QStringLiteral("diff"));
        QCOMPARE(diff.value("status").toInt(-1), status);
        QCOMPARE(diff.value("file").toString(), Example);
        QCOMPARE(diff.value("second").toString(), second);
        QCOMPARE(JsonStrings(diff.value("codes")), codes);
        // Without an expected result, the case stops after checking that the key is absent.
        // Differences and the report are checked only when a result was produced.
        if (result.isEmpty()) {
            QVERIFY(!diff.contains("result"));
            return;
        }
        QCOMPARE(diff.value("result").toString(), result);
        QCOMPARE(diff.value("differences").toArray(), differences);
        const QStringList report = JsonStrings(diff.value("report"));
        QVERIFY(report.size() > 3);
        QCOMPARE(report.first(), "projekt:  " + Example);
        // The report went to standard error with the log, not beside the JSON.
        QVERIFY2(run.err.contains(QStringLiteral("Shrnutí:\n")), qPrintable(run.err));
    }

    void measure()
    {
        // The simulator is given an input of 200, the value each measurement must report in
        // "counts".
        QVERIFY(m_sim.start({QStringLiteral("--input"), QStringLiteral("200")}));
        // "before" is taken one second early. The upper bound later is one second late, so the
        // check tolerates a one-second margin on each side.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // -n 2 takes two measurements, one JSON object and one standard error line each.
        const CliResult result =
            run({QStringLiteral("measure"), QStringLiteral("-n"), "2", QStringLiteral("--json")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // Standard error must hold exactly the two human lines and nothing else.
        QCOMPARE(result.err, QStringLiteral("7.84 V (200)\n7.84 V (200)\n"));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 2);
        for (const QJsonObject &value : objects) {
            QCOMPARE(value.value("command").toString(), QStringLiteral("measure"));
            QCOMPARE(value.value("counts").toInt(), 200);
            QVERIFY(qAbs(value.value("volts").toDouble() - 7.843) < 0.001);
            // The "time" field must parse as ISO 8601 with milliseconds. Otherwise isValid fails
            // the check.
            const QDateTime time =
                QDateTime::fromString(value.value("time").toString(), Qt::ISODateWithMs);
            QVERIFY2(time.isValid() && time >= before &&
                         time <= QDateTime::currentDateTime().addSecs(1),
                     qPrintable(value.value("time").toString()));
        }
    }

private:
    // Prepends --port with the simulator's device path. It is used only by cases that start the
    // simulator first.
    CliResult run(const QStringList &arguments)
    {
        return RunCli(QStringList{QStringLiteral("--port"), m_sim.devicePath()} + arguments,
                      m_environment);
    }

    ModSim m_sim;
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliJson)
#include "tst_clijson.moc"
