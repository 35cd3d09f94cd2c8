#pragma once
// Ctrl+C for vorlix-cli. The signal handler only sets a flag; the command polls it where it can
// stop without leaving anything half-done (a module image on its way out is finished first), so
// a record or a backup is never cut in the middle. A second Ctrl+C ends the program at once.
#include <csignal>

namespace Vorlix {

namespace CliExit {
constexpr int Interrupted = 128 + SIGINT; // the shell's status for a program ended by Ctrl+C
}

// Installs the handler for SIGINT and SIGTERM; call once at start-up.
void InstallInterruptHandler();

// Whether Ctrl+C (or SIGTERM) has arrived since start-up.
bool InterruptRequested();

// For tests: forget an earlier Ctrl+C.
void ResetInterrupt();

} // namespace Vorlix
