#include "cli/interrupt.h"

#include <atomic>

namespace Vorlix {

namespace {

// A signal handler may only touch lock-free atomics.
std::atomic<int> interruptCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onInterrupt(int signalNumber)
{
    if (interruptCount.fetch_add(1) > 0) {
        // The second Ctrl+C: the user does not want to wait for the command to stop.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
}

} // namespace

void InstallInterruptHandler()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns with EINTR and the command looks at the flag.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested()
{
    return interruptCount.load() > 0;
}

void ResetInterrupt()
{
    interruptCount.store(0);
}

} // namespace Vorlix
