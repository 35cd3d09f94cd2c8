// vorlix-cli series on six ports against six simulators paced at 1200 bit/s 8E1, round after
// round, on a busy computer (threads that keep every core busy) and, interleaved with it, on the
// computer as it is: the modules that failed per hundred modules in each (goal under load: 0),
// with the median time of a round and the load average. Given another vorlix-cli (an earlier
// build, say), it runs the same rounds beside this one's, in alternating order.
//
//     bench_series_load [rounds] [other vorlix-cli]

#include "modsim.h"
#include "processorhog.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {

constexpr int Ports = 6;

struct Tally
{
    int modules = 0;
    int failed = 0;
    QList<double> roundMs;
    QList<double> load;

    void print(const char *program, const char *computer) const
    {
        std::printf("%-5s %-6s %3d modules  %3d failed  %6.2f per hundred  round %7.1f ms  "
                    "load %5.1f\n",
                    program, computer, modules, failed, modules ? 100.0 * failed / modules : 0.0,
                    medianOf(roundMs), medianOf(load));
    }
};

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0.0;
}

// One series of one module per port; the modules written and verified go into the tally, the
// rest are failures (all of them when the program did not end well).
void runRound(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment, Tally &tally)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(180000);
    tally.roundMs.append(double(clock.nsecsElapsed()) / 1e6);
    tally.load.append(loadAverage());
    if (!finished)
        process.kill();
    process.waitForFinished();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression verified(QStringLiteral("^Zapsáno a ověřeno: (\\d+)$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = verified.match(out);
    const int good = finished && match.hasMatch() ? std::min(Ports, match.captured(1).toInt()) : 0;
    tally.modules += Ports;
    tally.failed += Ports - good;
    if (good < Ports) {
        const QStringList errors = QString::fromUtf8(process.readAllStandardError())
                                       .split(QLatin1Char('\n'))
                                       .filter(QRegularExpression(QStringLiteral("E0\\d\\d")));
        std::fprintf(stderr, "%d of %d failed: %s\n", Ports - good, Ports,
                     qUtf8Printable(errors.join(QStringLiteral(" | "))));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("VORLIX_SETTINGS"),
                       dir.filePath(QStringLiteral("settings.ini")));

    std::vector<std::unique_ptr<ModSim>> sims;
    QStringList arguments;
    for (int i = 0; i < Ports; ++i) {
        sims.push_back(std::make_unique<ModSim>());
        if (!sims.back()->start({QStringLiteral("--pace")}))
            return 1;
        arguments << QStringLiteral("--port") << sims.back()->devicePath();
    }
    arguments << QStringLiteral("series") << QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj")
              << QStringLiteral("--count") << QString::number(Ports);

    const QStringList programs = other.isEmpty()
                                     ? QStringList{QStringLiteral(VORLIX_CLI_PATH)}
                                     : QStringList{QStringLiteral(VORLIX_CLI_PATH), other};
    // [program][busy]
    Tally tallies[2][2];
    int hogThreads = 0;
    for (int round = 0; round < rounds; ++round) {
        // The plain computer and the busy one, and the programs, take turns at going first.
        for (int turn = 0; turn < 2; ++turn) {
            const bool busy = (turn == 0) == (round % 2 == 0);
            std::optional<ProcessorHog> hog;
            if (busy) {
                hog.emplace();
                hogThreads = hog->threads();
            }
            for (int i = 0; i < programs.size(); ++i) {
                const int index = (i + round) % int(programs.size());
                runRound(programs.at(index), arguments, environment, tallies[index][busy]);
            }
        }
    }
    std::printf("%d rounds of %d modules on %d ports; busy: %d spinning threads\n", rounds, Ports,
                Ports, hogThreads);
    for (int i = 0; i < programs.size(); ++i) {
        const char *name = i == 0 ? "this" : "other";
        tallies[i][1].print(name, "busy");
        tallies[i][0].print(name, "plain");
    }
    std::printf("goal: 0 failed per hundred modules on the busy computer\n");
    return 0;
}
