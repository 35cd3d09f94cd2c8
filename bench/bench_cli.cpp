// vorlix-cli end to end against vorlix-modsim paced at 1200 bit/s 8E1: the whole process (start,
// the command, exit) as time divided by the wire time of the characters exchanged. info and read
// move 126 characters ("/C" and 124 bytes); a write checks the module first (126) and then sends
// its image and takes the acknowledgement (102). The simulator's own answer latency is measured
// against the unpaced simulator (with the process's own start and end: a run of info less the wire
// time of its command) and the ratio to wire time and that latency is shown as well. Given
// another vorlix-cli (an earlier build, say), its runs are interleaved with this one's and the
// ratio of the two is shown as well.
//
//     bench_cli [rounds] [other vorlix-cli]

#include "modsim.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {

struct Command
{
    const char *name;
    QStringList arguments;
    int characters;
};

// One vorlix-cli run in ms, or -1 when it failed.
double runMs(const QString &program, const QString &device, const QStringList &arguments,
             const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("--port"), device} + arguments);
    QElapsedTimer clock;
    clock.start();
    process.start();
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// The medians of this vorlix-cli's runs and of the other one's (none when there is none), in
// alternating order; -1 when a run failed.
std::pair<double, double> medianMs(int rounds, const QString &other, const QString &device,
                                   const QStringList &arguments,
                                   const QProcessEnvironment &environment)
{
    const QString program = QStringLiteral(VORLIX_CLI_PATH);
    QList<double> times;
    QList<double> otherTimes;
    for (int i = 0; i < rounds; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool mine = (turn == 0) == (i % 2 == 0);
            if (!mine && other.isEmpty())
                continue;
            const double ms = runMs(mine ? program : other, device, arguments, environment);
            if (ms < 0)
                return {-1, -1};
            (mine ? times : otherTimes).append(ms);
        }
    }
    return {medianOf(times), otherTimes.isEmpty() ? 0.0 : medianOf(otherTimes)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("VORLIX_SETTINGS"),
                       dir.filePath(QStringLiteral("settings.ini")));
    const QString project = QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj");
    const QList<Command> commands = {
        {"info", {QStringLiteral("info")}, 126},
        {"read",
         {QStringLiteral("--yes"), QStringLiteral("read"), dir.filePath(QStringLiteral("out.prj"))},
         126},
        {"write", {QStringLiteral("--yes"), QStringLiteral("write"), project}, 126 + 102},
    };

    double latencyMs = 0.0;
    {
        ModSim sim;
        if (!sim.start())
            return 1;
        const double unpaced =
            medianMs(rounds, QString(), sim.devicePath(), {QStringLiteral("info")}, environment)
                .first;
        if (unpaced < 0)
            return 1;
        latencyMs = unpaced - 2 * CharacterMs;
        std::printf("unpaced info  %8.1f ms  (process and simulator latency ~%.1f ms)\n", unpaced,
                    latencyMs);
    }

    ModSim sim;
    if (!sim.start({QStringLiteral("--pace")}))
        return 1;
    for (const Command &command : commands) {
        const auto [ms, otherMs] =
            medianMs(rounds, other, sim.devicePath(), command.arguments, environment);
        if (ms < 0)
            return 1;
        const double wire = command.characters * CharacterMs;
        std::printf("paced %-6s %8.1f ms  wire %7.1f ms  ratio %.4f  to wire and latency %.4f",
                    command.name, ms, wire, ms / wire, ms / (wire + latencyMs));
        if (otherMs > 0)
            std::printf("  other %8.1f ms  ratio %.4f  this / other %.4f", otherMs, otherMs / wire,
                        ms / otherMs);
        std::printf("\n");
    }
    std::printf("median of %d rounds each\n", rounds);
    return 0;
}
