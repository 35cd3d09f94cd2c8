// A Write with compare after write against the module simulator paced at 1200 bit/s, as a ratio
// to its time on the wire: "C" (2 + 124 characters), "I" with the image (2 + 98) and "/i" (2),
// "C" again (2 + 124): 354 characters of 11 bits, 354 x 9.167 ms = 3245 ms.
//   build/bench/bench_writecompare [runs]        (default 5 runs)
// Progress is on as in the window: every transfer is watched, its waits sliced with events let
// through, and each change of the count is delivered to a receiver here.
// Also measures the simulator's own latency: one "M" exchange (5 characters) against its wire time.

#include "device/flows/modulecommands.h"
#include "device/flows/transactions.h"
#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "device/link/transfermonitor.h"
#include "fakemodulehost.h"
#include "model/strings.h"
#include "modsim.h"
#include "scripteduserinterface.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace Vorlix;
using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {

constexpr int WriteCharacters = (2 + 124) + (2 + 98 + 2) + (2 + 124);
constexpr int MeasurementCharacters = 2 + 3;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    setDecimalSeparator(QStringLiteral(","));

    ModSim sim;
    if (!sim.start({QStringLiteral("--pace")})) {
        std::fprintf(stderr, "cannot start the simulator (VORLIX_MODSIM_PATH)\n");
        return 1;
    }
    sim.useAsPort(0);
    UiFixture ui;
    FakeModuleHost host;
    host.compareAfterWrite = true;
    host.current->initTable();
    for (int i = 1; i <= 12; ++i)
        host.current->table()->add(TableColumn(i % 2 ? 0x15 : 0x2A, 20.0 * i / 255.0));
    host.current->table()->add(TableColumn(0x3F, 10.0));

    // Latency of the simulator: "M" exchanges on one open port.
    QList<double> measurement;
    const ModuleContext &context = host.commandContext();
    if (auto link = RunToEnd(ModuleLink::open(context, context.portName))) {
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer clock;
            clock.start();
            RunToEnd(measure(**link));
            measurement << clock.nsecsElapsed() / 1e6;
        }
    }

    static_assert(WriteCharacters == 2 * TransferSize::ReadImage + TransferSize::Configuration);
    int progressUpdates = 0;
    QObject::connect(&TestTransfers(), &TransferMonitor::progressed,
                     [&](int, int) { ++progressUpdates; });
    const double wireMs = WriteCharacters * CharacterMs;
    QList<double> writes;
    for (int run = 0; run < runs; ++run) {
        ui.ui.expect(MsgAnswer::Ok);
        QElapsedTimer clock;
        clock.start();
        const WriteOutcome outcome = host.write();
        writes << clock.nsecsElapsed() / 1e6;
        if (outcome != WriteOutcome::Verified) {
            std::fprintf(stderr, "run %d: the write did not verify (%d)\n%s\n", run + 1,
                         int(outcome), qPrintable(ui.ui.texts().join(QLatin1Char('\n'))));
            return 1;
        }
    }
    const double measurementWire = MeasurementCharacters * CharacterMs;
    std::printf("simulator latency: \"M\" exchange median %.1f ms against %.1f ms on the wire "
                "(%.1f ms over)\n",
                medianOf(measurement), measurementWire, medianOf(measurement) - measurementWire);
    std::printf("write + compare: %d runs, median %.0f ms, best %.0f ms, wire %.0f ms\n", runs,
                medianOf(writes), *std::min_element(writes.begin(), writes.end()), wireMs);
    std::printf("ratio to wire time: median %.3f, best %.3f\n", medianOf(writes) / wireMs,
                *std::min_element(writes.begin(), writes.end()) / wireMs);
    std::printf("progress updates: %d per write\n", progressUpdates / runs);
    return 0;
}
