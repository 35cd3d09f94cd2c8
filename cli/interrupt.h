#pragma once
// Ctrl+C for vorlix-cli. The signal handler counts the signal and writes a byte into a pipe; an
// InterruptNotifier turns that byte into the signal interrupted() in the event loop, so a command
// learns of Ctrl+C the moment it comes, also between two of its steps. The command stops where it
// can without leaving anything half-done (a module image on its way out is finished first), so a
// record or a backup is never cut in the middle. A second Ctrl+C ends the program at once.
#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace Vorlix {

namespace CliExit {
constexpr int Interrupted = 128 + SIGINT; // the shell's status for a program ended by Ctrl+C
}

// Installs the handler for SIGINT and SIGTERM; call once at start-up.
void installInterruptHandler();

// Whether Ctrl+C (or SIGTERM) has arrived since start-up.
bool interruptRequested();

// For tests: forget an earlier Ctrl+C.
void resetInterrupt();

// Emits interrupted() in the event loop for every Ctrl+C after installInterruptHandler.
class InterruptNotifier final : public QObject
{
    Q_OBJECT

public:
    explicit InterruptNotifier(QObject *parent = nullptr);
    ~InterruptNotifier() override;

signals:
    void interrupted();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Vorlix
