// vorlix-cli series on six ports at once, each a simulator paced at 1200 bit/s, while threads keep
// every core of the computer busy: round after round, every module is written, acknowledged and
// read back, and each received its configuration and its calibration exactly once. On a busy
// computer the program gets round to its ports late; a reply that arrived in time is still taken,
// and a write's time-out counts only once the bytes are with the driver.

#include "clirun.h"
#include "modsim.h"
#include "processorhog.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Vorlix::Testing;

namespace {

constexpr int Ports = 6;
constexpr int Rounds = 3;

} // namespace

class TestCliSeriesLoadFaults : public QObject
{
    Q_OBJECT

private slots:
    void sixPortsOnABusyComputer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QProcessEnvironment environment =
            CliEnvironment(dir.filePath(QStringLiteral("settings.ini")));
        std::vector<std::unique_ptr<ModSim>> sims;
        QStringList arguments;
        for (int i = 0; i < Ports; ++i) {
            sims.push_back(std::make_unique<ModSim>());
            QVERIFY2(sims.back()->start({QStringLiteral("--pace")}),
                     qPrintable(sims.back()->errorOutput()));
            arguments << QStringLiteral("--port") << sims.back()->devicePath();
        }
        arguments << QStringLiteral("series") << QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj")
                  << QStringLiteral("--count") << QString::number(Ports);

        const ProcessorHog hog;
        for (int round = 1; round <= Rounds; ++round) {
            const CliResult result = RunCli(arguments, environment, 120000);
            const QString failure =
                QStringLiteral("round %1 beside %2 busy threads\n").arg(round).arg(hog.threads()) +
                result.describe();
            QVERIFY2(result.finished && result.exitCode == 0, qPrintable(failure));
            const QStringList lines = result.outLines();
            QCOMPARE(lines.filter(QStringLiteral("  zapsáno a ověřeno")).size(), Ports);
            QCOMPARE(lines.mid(lines.size() - 3),
                     (QStringList{QStringLiteral("Modulů celkem: %1").arg(Ports),
                                  QStringLiteral("Zapsáno a ověřeno: %1").arg(Ports),
                                  QStringLiteral("Chyba: 0")}));
            QVERIFY2(!result.err.contains(QStringLiteral("E0")), qPrintable(failure));
            // Nothing was sent twice: no exchange was taken for a silent module and repeated.
            for (const auto &sim : sims) {
                const QList<QByteArray> frames = sim->frames();
                QCOMPARE(commandsOf(frames, 'I'), round);
                QCOMPARE(commandsOf(frames, 'S'), round);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCliSeriesLoadFaults)
#include "tst_cliseriesloadfaults.moc"
