#include "cli/interrupt.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Vorlix {

namespace {

// A signal handler may only touch lock-free atomics and call async-signal-safe functions (write).
std::atomic<int> interruptCount{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The pipe from the handler to the event loop: [0] read by the notifier, [1] written by the
// handler. -1 until the handler is installed.
int interruptPipe[2] = {-1, -1};

extern "C" void onInterrupt(int signalNumber)
{
    if (interruptCount.fetch_add(1) > 0) {
        // The second Ctrl+C: the user does not want to wait for the command to stop.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void installInterruptHandler()
{
    if (interruptPipe[0] < 0 && ::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        interruptPipe[0] = interruptPipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns with EINTR and the command looks at the flag.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested()
{
    return interruptCount.load() > 0;
}

void resetInterrupt()
{
    interruptCount.store(0);
}

InterruptNotifier::InterruptNotifier(QObject *parent)
    : QObject(parent)
{
    if (interruptPipe[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(interruptPipe[0], bytes, sizeof bytes) > 0) {
        }
        emit interrupted();
    });
}

InterruptNotifier::~InterruptNotifier() = default;

} // namespace Vorlix
