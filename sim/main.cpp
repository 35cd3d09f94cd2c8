// vorlix-modsim: a switching module on a pseudo-terminal, for tests, benchmarks and trying the
// program without hardware.

#include "model/filesizesignal.h"
#include "sim/modulesimulator.h"
#include "sim/ptyserver.h"
#include "sim/simoptions.h"

#include <QCoreApplication>

#include <cstdio>

// Exits with 2 on bad arguments or a failed set-up and with 0 after printing the help; otherwise
// it serves the simulator on a pseudo-terminal and returns that server's result.
int main(int argc, char *argv[])
{
    using namespace Vorlix;
    ignoreFileSizeSignal();
    QCoreApplication application(argc, argv);

    SimConfig config;
    QString error;
    bool wantsHelp = false;
    QString help;
    if (!ParseSimArguments(QCoreApplication::arguments(), config, error, &wantsHelp, &help)) {
        std::fprintf(stderr, "vorlix-modsim: %s\n", qUtf8Printable(error));
        return 2;
    }
    // Help is printed only after the arguments have parsed without error.
    if (wantsHelp) {
        std::printf("%s", qUtf8Printable(help));
        return 0;
    }
    ModuleSimulator simulator;
    if (!SetUpSimulator(simulator, config, 1, error)) {
        std::fprintf(stderr, "vorlix-modsim: %s\n", qUtf8Printable(error));
        return 2;
    }
    return RunPtyServer(simulator, config);
}
