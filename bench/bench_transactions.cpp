// ReadDevice and WriteDevice against vorlix-modsim paced at 1200 bit/s 8E1, as time divided by
// the wire time of the characters exchanged (126 for a read: "/C" and 124 bytes; 102 for a
// write: "/I", 98 bytes and "/i"). The simulator's own answer latency is measured against the
// unpaced simulator (a read's time less the wire time of its two command bytes).
//
//     bench_transactions [rounds]

#include "device/flows/transactions.h"
#include "device/link/modulecontext.h"
#include "fakeserialport.h"
#include "modsim.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Vorlix;
using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {

std::unique_ptr<Project> fullProject()
{
    auto project = std::make_unique<Project>();
    project->setOutputs(8);
    project->initTable();
    for (int k = 1; k <= 48; ++k)
        project->table()->add(TableColumn(k % 2 ? 0x55 : 0xAA, k == 48 ? 10.0 : k * 0.2));
    return project;
}

const ModuleContext &context()
{
    static ModuleContext current;
    current = TestContext();
    return current;
}

bool readImage()
{
    return QCoro::waitFor(Vorlix::readImage(context())).read();
}

bool sendConfiguration(Project &project)
{
    return QCoro::waitFor(Vorlix::sendConfiguration(project, context())) ==
           SendOutcome::Acknowledged;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    auto project = fullProject();

    double latencyMs = 0.0;
    {
        ModSim sim;
        if (!sim.start())
            return 1;
        sim.useAsPort();
        const double unpaced = medianMs(rounds, [] { return readImage(); });
        latencyMs = unpaced - 2 * CharacterMs;
        std::printf("unpaced ReadDevice      %8.1f ms  (simulator latency ~%.1f ms)\n", unpaced,
                    latencyMs);
    }

    ModSim sim;
    if (!sim.start({QStringLiteral("--pace")}))
        return 1;
    sim.useAsPort();
    const double readWire = 126 * CharacterMs;
    const double writeWire = 102 * CharacterMs;
    const double read = medianMs(rounds, [] { return readImage(); });
    const double write = medianMs(rounds, [&] { return sendConfiguration(*project); });
    if (read < 0 || write < 0)
        return 1;
    std::printf("paced ReadDevice        %8.1f ms  wire %7.1f ms  ratio %.4f  (target %.4f)\n",
                read, readWire, read / readWire, 1.02 + latencyMs / readWire);
    std::printf("paced WriteDevice       %8.1f ms  wire %7.1f ms  ratio %.4f  (target %.4f)\n",
                write, writeWire, write / writeWire, 1.02 + latencyMs / writeWire);
    std::printf("median of %d rounds each\n", rounds);
    return 0;
}
