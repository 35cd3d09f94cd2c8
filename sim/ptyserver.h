#pragma once

// vorlix-modsim's line: a new pseudo-terminal on which the simulated module answers.

#include "sim/modulesimulator.h"
#include "sim/simoptions.h"

namespace Vorlix {

// Opens the pseudo-terminal, prints its device path on the first line of standard output and
// serves the simulator until SIGTERM, SIGINT or SIGHUP, or until a reply closes the line.
// Returns the process exit code.
int RunPtyServer(ModuleSimulator &simulator, const SimConfig &config);

} // namespace Vorlix
