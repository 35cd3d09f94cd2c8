// A series on N ports at once against N simulators paced at 1200 bit/s 8E1, one module on each
// (N = 1, 2, 4): the time until the series has all N, against one module on one port. The ports'
// cycles run side by side in one event loop, so N modules should take about as long as one
// (target: at most 1.05 times). The modules go into a CSV record on its own thread; the record's
// cost per module is measured apart, against the module's wire time.
//
//     bench_series_ports [rounds]

#include "device/record/recordthread.h"
#include "device/series/seriesrun.h"
#include "model/clock.h"
#include "model/project.h"
#include "modsim.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Vorlix;
using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {

// One series of one module per port; its time in ms, or a negative one when a module failed.
double seriesMs(const std::vector<std::unique_ptr<ModSim>> &sims, const Project &project,
                const QString &folder, int round)
{
    SeriesRunOptions options;
    options.count = int(sims.size());
    options.recordFile = folder + QStringLiteral("/record-%1-%2.csv").arg(sims.size()).arg(round);
    SeriesRun run(options);
    for (const auto &sim : sims) {
        ModuleContext context;
        context.portName = sim->devicePath();
        context.backupFolder = folder;
        run.addStation(context, project);
    }
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(run.run());
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const bool passed = run.summary().verified == int(sims.size());
    return passed ? ms : -ms;
}

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const Project project = seriesProject();
    QTemporaryDir folder;
    double oneMs = 0;
    for (const int ports : {1, 2, 4}) {
        std::vector<std::unique_ptr<ModSim>> sims;
        for (int i = 0; i < ports; ++i) {
            sims.push_back(std::make_unique<ModSim>());
            if (!sims.back()->start({QStringLiteral("--pace")}))
                return 1;
        }
        QList<double> times;
        for (int round = 0; round < rounds; ++round) {
            const double ms = seriesMs(sims, project, folder.path(), round);
            if (ms < 0) {
                std::fprintf(stderr, "a module failed on %d ports\n", ports);
                return 1;
            }
            times.append(ms);
        }
        const double ms = median(times);
        if (ports == 1)
            oneMs = ms;
        std::printf("%d module(s) on %d paced port(s) at once: %.0f ms = %.3f x one on one "
                    "(target <= 1.05)\n",
                    ports, ports, ms, ms / oneMs);
    }

    // The record's own cost per module, on its thread, as a share of a module's wire time.
    RecordThread record(folder.filePath(QStringLiteral("cost.csv")), QString());
    if (!record.open().result().ok)
        return 1;
    RecordEntry entry;
    entry.time = currentDateTime();
    entry.port = QStringLiteral("/dev/ttyUSB0");
    entry.resultCode = QStringLiteral("verified");
    entry.resultText = QStringLiteral("zapsáno a ověřeno");
    constexpr int Entries = 50;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Entries; ++i) {
        if (!record.append(entry).result().ok)
            return 1;
    }
    const double perModuleMs = double(clock.nsecsElapsed()) / 1e6 / Entries;
    const double wireMs = SeriesModuleCharacters * CharacterMs;
    std::printf("CSV record per module (written and synced, on its thread): %.2f ms = %.3f %% of "
                "the module's %.0f ms wire time\n",
                perModuleMs, 100.0 * perModuleMs / wireMs, wireMs);
    return 0;
}
