// vorlix-cli series on several ports at once, each a simulator on its own pseudo-terminal reached
// through a link that the test can take away and put back (an adapter unplugged and plugged in
// again): every line starts with its port, the count is over all ports, one summary per port and
// in total, a port that vanishes is used again when it returns, a port that cannot be opened is
// said once while the others go on, and Ctrl+C during writes on two ports finishes and records
// both modules.

#include "clirun.h"
#include "modsim.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Vorlix::Testing;

namespace {

const QString Example = QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj");

int linesStartingWith(const QStringList &lines, const QString &start)
{
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [&](const QString &line) { return line.startsWith(start); }));
}

} // namespace

class TestCliSeriesPorts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
        m_record = m_dir.filePath(QStringLiteral("záznam.csv"));
        QFile::remove(m_record);
        m_sims.clear();
    }
    void cleanup() { m_sims.clear(); }

    // Two ports, four modules: two at once, then port A's adapter is unplugged while port B
    // takes the third module; A comes back with a new module and takes the fourth.
    void vanishingPortReturns()
    {
        QVERIFY(startSims(2, {}));
        CliProcess cli = start(
            {QStringLiteral("--record"), m_record, QStringLiteral("--count"), QStringLiteral("4")});
        const QString a = port(0);
        const QString b = port(1);
        for (const QString &p : {a, b})
            QVERIFY2(cli.waitForError(p + QStringLiteral("  Odpojte modul č.")),
                     qPrintable(cli.sofar().describe()));
        // A's adapter goes: its module is taken for unplugged, and the port cannot be opened.
        QVERIFY(QFile::rename(a, a + QStringLiteral(".pryč")));
        QVERIFY2(cli.waitForError(a + QStringLiteral("  Port %1 nelze otevřít").arg(a)),
                 qPrintable(cli.sofar().describe()));
        // B takes the third module.
        QVERIFY(m_sims.at(1)->control("unplug\n"));
        QVERIFY(cli.waitForError(b + QStringLiteral("  Čekám na modul č. 3")));
        QVERIFY(m_sims.at(1)->control("plug\n"));
        QVERIFY2(cli.waitForError(b + QStringLiteral("  Odpojte modul č. 3")),
                 qPrintable(cli.sofar().describe()));
        // A comes back with a new module, which is the fourth.
        QVERIFY(m_sims.at(0)->control("unplug\nplug\n"));
        QVERIFY(QFile::rename(a + QStringLiteral(".pryč"), a));
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err.count(QStringLiteral("nelze otevřít")), 1);

        const QStringList lines = result.outLines();
        const QRegularExpression moduleLine(QStringLiteral("^(\\S+)  (\\d)  fw 1\\.62  PX-26C  "));
        QList<int> numbers;
        int onA = 0;
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = moduleLine.match(line);
            if (!match.hasMatch())
                continue;
            numbers.append(match.captured(2).toInt());
            onA += match.captured(1) == a;
        }
        std::sort(numbers.begin(), numbers.end());
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(onA, 2);
        // One summary per port, then the total.
        QVERIFY(lines.contains(a + QStringLiteral("  Modulů celkem: 2")));
        QVERIFY(lines.contains(b + QStringLiteral("  Modulů celkem: 2")));
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{"Modulů celkem: 4", "Zapsáno a ověřeno: 4", "Chyba: 0"}));
        QCOMPARE(linesStartingWith(lines, a) + linesStartingWith(lines, b), 4 + 2 * 3);

        // Each port's record lines name its device; no module was written twice.
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + 4);
        QCOMPARE(rows.filter(QStringLiteral(",") + a + QStringLiteral(",")).size(), 2);
        QCOMPARE(rows.filter(QStringLiteral(",") + b + QStringLiteral(",")).size(), 2);
        for (const auto &sim : m_sims)
            QCOMPARE(commandsOf(sim->frames(), 'I'), 2);
    }

    // A port that cannot be opened is said once; the other port takes the modules.
    void portThatCannotBeOpened()
    {
        QVERIFY(startSims(1, {}));
        const QString missing = m_dir.filePath(QStringLiteral("ttyNikde"));
        CliProcess cli(QStringList{QStringLiteral("--port"), missing, QStringLiteral("--port"),
                                   port(0), QStringLiteral("series"), Example,
                                   QStringLiteral("--count"), QStringLiteral("1")},
                       m_environment);
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err.count(missing + QStringLiteral("  Port %1 nelze otevřít").arg(missing)),
                 1);
        const QStringList lines = result.outLines();
        QVERIFY2(lines.first().startsWith(port(0) + QStringLiteral("  1  fw 1.62")),
                 qPrintable(result.describe()));
        QVERIFY(lines.contains(missing + QStringLiteral("  Modulů celkem: 0")));
        QCOMPARE(lines.last(), QStringLiteral("Chyba: 0"));
    }

    // Ctrl+C while modules are being written on two ports: both are finished, printed and
    // recorded whole, no further module is started, and the series ends with its summaries.
    void interruptDuringWritesOnTwoPorts()
    {
        QVERIFY(startSims(2, {QStringLiteral("--pace")}));
        CliProcess cli = start({QStringLiteral("--record"), m_record, QStringLiteral("--json")});
        for (int i = 0; i < 2; ++i)
            QVERIFY2(cli.waitForError(port(i) + QStringLiteral("       Zapisuji do spínače")),
                     qPrintable(cli.sofar().describe()));
        cli.interrupt();
        const CliResult result = cli.finish();
        // Both modules ended in hand, none while waiting: the status is that of their results.
        QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 3);
        QStringList portsWritten;
        for (int i = 0; i < 2; ++i)
            portsWritten.append(objects.at(i).value("port").toString());
        std::sort(portsWritten.begin(), portsWritten.end());
        QCOMPARE(portsWritten, (QStringList{port(0), port(1)}));
        const QJsonObject summary = objects.last();
        QCOMPARE(summary.value("modules").toInt(), 2);
        QCOMPARE(summary.value("ports").toObject().size(), 2);
        QCOMPARE(summary.value("ports").toObject().value(port(1)).toObject().value("modules"),
                 QJsonValue(1));
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), 1 + 2);
        // Each module got its configuration once, and nothing after its module was asked.
        for (const auto &sim : m_sims)
            QCOMPARE(commandsOf(sim->frames(), 'I'), 1);
    }

private:
    // Simulators with their control FIFOs, each reached through a link in the test's folder.
    bool startSims(int count, const QStringList &options)
    {
        for (int i = 0; i < count; ++i) {
            auto sim = std::make_unique<ModSim>();
            if (!sim->start(QStringList{QStringLiteral("--control"), sim->controlPath(),
                                        QStringLiteral("--link"), port(i)} +
                            options))
                return false;
            m_sims.push_back(std::move(sim));
        }
        return true;
    }
    QString port(int index) const
    {
        return m_dir.filePath(QStringLiteral("port%1").arg(QChar(u'A' + index)));
    }
    CliProcess start(const QStringList &options)
    {
        QStringList arguments;
        for (int i = 0; i < int(m_sims.size()); ++i)
            arguments << QStringLiteral("--port") << port(i);
        return CliProcess(arguments + QStringList{QStringLiteral("series"), Example} + options,
                          m_environment);
    }

    std::vector<std::unique_ptr<ModSim>> m_sims;
    QTemporaryDir m_dir;
    QString m_record;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliSeriesPorts)
#include "tst_cliseriesports.moc"
