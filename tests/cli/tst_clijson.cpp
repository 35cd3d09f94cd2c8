// vorlix-cli --json against the module simulator: one JSON object per result on standard output,
// parsed back field by field; the log lines go to standard error.

#include "clirun.h"
#include "modsim.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

namespace {

const QString Example = QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj");

// Every line of standard output is one JSON object.
QList<QJsonObject> jsonLines(const CliResult &result)
{
    QList<QJsonObject> objects;
    for (const QString &line : result.outLines()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {};
        objects.append(document.object());
    }
    return objects;
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

class TestCliJson : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_environment.insert(QStringLiteral("VORLIX_SETTINGS"),
                             m_dir.filePath(QStringLiteral("settings.ini")));
    }
    void cleanup() { m_sim.stop(); }

    void info()
    {
        QVERIFY(m_sim.start({QStringLiteral("--firmware"), QStringLiteral("1.5")}));
        const CliResult result = run({QStringLiteral("info"), QStringLiteral("--json")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = jsonLines(result);
        QCOMPARE(objects.size(), 1);
        const QJsonObject &info = objects.first();
        QCOMPARE(info.value("command").toString(), QStringLiteral("info"));
        QCOMPARE(info.value("status").toInt(-1), 0);
        QCOMPARE(info.value("firmware").toString(), QStringLiteral("1.5"));
        QCOMPARE(info.value("type").toString(), QStringLiteral("PX-26C"));
        QCOMPARE(info.value("range").toString(), QStringLiteral("0 - 10 V"));
        QCOMPARE(info.value("outputs").toInt(), 6);
        QCOMPARE(info.value("adcBits").toInt(), 8);
        QCOMPARE(strings(info.value("codes")), QStringList());
        // The log lines moved to standard error.
        QVERIFY2(result.err.contains(QStringLiteral("verze firmware: 1.5\n")),
                 qPrintable(result.err));
    }

    void infoWithoutModule()
    {
        QVERIFY(m_sim.start({QStringLiteral("--fault"), QStringLiteral("silent")}));
        const CliResult result = run({QStringLiteral("--json"), QStringLiteral("info")});
        QCOMPARE(result.exitCode, 2);
        const QList<QJsonObject> objects = jsonLines(result);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().value("status").toInt(), 2);
        QCOMPARE(strings(objects.first().value("codes")), QStringList{"E034"});
        QVERIFY(!objects.first().contains("firmware"));
    }

    void verify_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("compatible") << "1.62" << 0 << "compatible" << QStringList{};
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
        const QList<QJsonObject> objects = jsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonObject &verify = objects.first();
        QCOMPARE(verify.value("command").toString(), QStringLiteral("verify"));
        QCOMPARE(verify.value("file").toString(), Example);
        QCOMPARE(verify.value("status").toInt(-1), status);
        QCOMPARE(verify.value("result").toString(), answer);
        QCOMPARE(strings(verify.value("codes")), codes);
    }

    // A fresh module holds hysteresis 0, the project 0.12 V.
    void compareDiffers()
    {
        QVERIFY(m_sim.start());
        const CliResult result =
            run({QStringLiteral("compare"), Example, QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 1);
        const QList<QJsonObject> objects = jsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        const QJsonObject &compare = objects.first();
        QCOMPARE(compare.value("command").toString(), QStringLiteral("compare"));
        QCOMPARE(compare.value("status").toInt(), 1);
        QCOMPARE(compare.value("result").toString(), QStringLiteral("differ"));
        const QStringList report = strings(compare.value("report"));
        QVERIFY(report.size() > 3);
        QCOMPARE(report.first(), "projekt:  " + Example);
        QCOMPARE(report.last(),
                 QStringLiteral("Nastavení modulu neodpovídá nastavením v právě otevřeném "
                                "projektu."));
    }

    void measure()
    {
        QVERIFY(m_sim.start({QStringLiteral("--input"), QStringLiteral("200")}));
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const CliResult result =
            run({QStringLiteral("measure"), QStringLiteral("-n"), "2", QStringLiteral("--json")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QStringLiteral("7.84 V (200)\n7.84 V (200)\n"));
        const QList<QJsonObject> objects = jsonLines(result);
        QCOMPARE(objects.size(), 2);
        for (const QJsonObject &value : objects) {
            QCOMPARE(value.value("command").toString(), QStringLiteral("measure"));
            QCOMPARE(value.value("counts").toInt(), 200);
            QVERIFY(qAbs(value.value("volts").toDouble() - 7.843) < 0.001);
            const QDateTime time =
                QDateTime::fromString(value.value("time").toString(), Qt::ISODateWithMs);
            QVERIFY2(time.isValid() && time >= before &&
                         time <= QDateTime::currentDateTime().addSecs(1),
                     qPrintable(value.value("time").toString()));
        }
    }

private:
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
