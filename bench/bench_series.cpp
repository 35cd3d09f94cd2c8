// One module of a series against vorlix-modsim paced at 1200 bit/s 8E1: the identity that finds
// it, the check, the copy of its contents, the configuration and calibration images and the
// read-back, as time against the wire time of the characters exchanged (500: three reads of
// "/C" and 124 bytes, "/I" with 98 bytes and "/i", "/S" with 16 bytes and "/s"). What lies
// beyond the wire time is the series' own overhead; waiting for a module adds at most one
// polling cycle, measured last: a silent line (one read time-out) and a missing port.
//
//     bench_series [rounds]

#include "device/flows/seriesprogramming.h"
#include "device/link/modulecontext.h"
#include "fakeserialport.h"
#include "model/project.h"
#include "modsim.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Vorlix;
using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {} // namespace

const ModuleContext &context(const QString &backupFolder = QString())
{
    static ModuleContext current;
    current = TestContext();
    current.transfers = nullptr;
    current.backupFolder = backupFolder;
    return current;
}

bool probeModule()
{
    return QCoro::waitFor(Vorlix::probeModule(context())).outcome == ProbeOutcome::Module;
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const Project project = seriesProject();
    QTemporaryDir backups;

    ModSim sim;
    if (!sim.start({QStringLiteral("--pace")}))
        return 1;
    sim.useAsPort();
    const double moduleMs = medianMs(rounds, [&] {
        return probeModule() &&
               QCoro::waitFor(programModule(project, context(backups.path()))).result ==
                   SeriesResult::Verified;
    });
    sim.stop();
    const double wireMs = SeriesModuleCharacters * CharacterMs;
    std::printf("one module (identity, check, backup, write, calibration, read-back): %.0f ms\n",
                moduleMs);
    std::printf("wire time of its %d characters: %.0f ms\n", SeriesModuleCharacters, wireMs);
    std::printf("overhead beyond the wire time: %.0f ms = %.2f %% (target <= 2 %% plus the "
                "polling period)\n",
                moduleMs - wireMs, 100.0 * (moduleMs - wireMs) / wireMs);

    ModSim silent;
    if (!silent.start({QStringLiteral("--fault"), QStringLiteral("silent")}))
        return 1;
    silent.useAsPort();
    const double silentMs = medianMs(1, [] { return !probeModule(); });
    silent.stop();
    std::printf("one identity on a silent line (the polling cycle while no module is there): "
                "%.0f ms\n",
                silentMs);
    TestSettings().portDevices.insert(QStringLiteral("COM1"),
                                      backups.filePath(QStringLiteral("no-such-port")));
    const double missingMs = medianMs(rounds, [] { return !probeModule(); });
    std::printf("one identity on a missing port (then the rest of the 1 s period): %.1f ms\n",
                missingMs);
    return 0;
}
