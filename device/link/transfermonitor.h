#pragma once

// TransferMonitor: what the module transfer of the running command is doing, how many of its
// characters have gone out and come in against the count the exchange is known to take, and the
// user's request to stop it. The window's status bar and the command-line tool's progress line
// watch it; the transactions start and end each transfer, the link counts the characters.
//
// A stop ends a read or a wait for a reply at once (the link watching the monitor is cancelled);
// the command logs "Přerušeno uživatelem." and ends as cancelled, without a message about a
// silent module. Once the command frame of an image has gone out the transfer cannot be stopped
// until the acknowledgement has come or timed out: a half-sent image leaves the module in an
// unknown state. The window and vorlix-cli each own one monitor and give it to their commands.

#include "device/link/frame.h"

#include <QObject>
#include <QString>

#include <functional>

namespace Vorlix {

// What a transfer does, as the user sees it.
enum class TransferActivity {
    ReadModule,         // reading the module image (Read, identity, the check before a write)
    WriteConfiguration, // the configuration image
    WriteCalibration,   // the calibration image
    Verify,             // reading the module back after a write
    Compare             // reading the module for the comparison
};

// "Čtení modulu…", "Zápis do modulu…", ...
QString transferActivityText(TransferActivity activity);

// Characters of one exchange on the wire: the command frame, the image sent, the reply.
constexpr int exchangeSize(int payload, int reply)
{
    return Frame::CommandSize + payload + reply;
}

namespace TransferSize {
constexpr int ReadImage = exchangeSize(0, Frame::ModuleImageSize);
constexpr int Configuration = exchangeSize(Frame::ConfigurationSize, Frame::AcknowledgementSize);
constexpr int Calibration = exchangeSize(Frame::CalibrationSize, Frame::AcknowledgementSize);
} // namespace TransferSize

class TransferMonitor final : public QObject
{
    Q_OBJECT

public:
    inline static const QString StoppedText = QStringLiteral("Přerušeno uživatelem.");

    bool running() const { return m_running; }
    TransferActivity activity() const { return m_activity; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    bool cancellable() const { return m_running && m_cancellable; }
    // The running transfer has been asked to stop.
    bool stopRequested() const { return m_running && m_cancelRequested; }

    // The user asks to stop the transfer; ignored unless it may be stopped now. The link of the
    // transfer ends its wait at once (cancelRequested).
    void requestCancel();
    // The user asks to stop the whole command (Ctrl+C): the running transfer is stopped where it
    // may be, every later read stops as it starts, and no image goes out any more (the command
    // looks at commandStopped before its command frame). An image already on its way is
    // finished first.
    void stopCommand();
    bool commandStopped() const { return m_commandStopped || (m_stopSource && m_stopSource()); }
    // The command that was stopped has ended: the next one runs.
    void clearStop() { m_commandStopped = false; }
    // A stop that may have come before the event loop has carried it here (a signal handler's
    // flag), looked at with stopCommand's own wherever a command may stop.
    void setStopSource(std::function<bool()> source) { m_stopSource = std::move(source); }

    // For the transactions and the link. An image transfer may not be stopped (cancellable
    // false) from its command frame to the acknowledgement or its time-out.
    void begin(TransferActivity activity, int total, bool cancellable = true);
    void setDone(int done);
    void end();

signals:
    void started(Vorlix::TransferActivity activity, int total);
    void progressed(int done, int total);
    void cancellableChanged(bool cancellable);
    void cancelRequested();
    void finished();

private:
    bool m_running = false;
    bool m_cancellable = true;
    bool m_cancelRequested = false;
    bool m_commandStopped = false;
    std::function<bool()> m_stopSource;
    TransferActivity m_activity = TransferActivity::ReadModule;
    int m_done = 0;
    int m_total = 0;
};

} // namespace Vorlix
