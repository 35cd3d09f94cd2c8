#pragma once

// TransferMonitor: what the module transfer of the running command is doing, how many of its
// characters have gone out and come in against the count the exchange is known to take, and the
// user's request to stop it. The window's status bar and the command-line tool's progress line
// watch it; the transactions start and end each transfer, the link counts the characters.
//
// The link stays blocking: between short slices of its waits it asks stopNow(), which lets
// pending events run (the window repaints and its stop button can be clicked) and tells whether
// to stop. A stop ends a read or a wait for a reply at once, as if the module had not answered,
// so the command shows its usual message; the log gets "Přerušeno uživatelem." first. Once the
// command frame of an image has gone out the transfer cannot be stopped until the
// acknowledgement has come or timed out: a half-sent image leaves the module in an unknown state.

#include "device/frame.h"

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
QString TransferActivityText(TransferActivity activity);

// Characters of one exchange on the wire: the command frame, the image sent, the reply.
constexpr int ExchangeSize(int payload, int reply)
{
    return Frame::CommandSize + payload + reply;
}

namespace TransferSize {
constexpr int ReadImage = ExchangeSize(0, Frame::ModuleImageSize);
constexpr int Configuration = ExchangeSize(Frame::ConfigurationSize, Frame::AcknowledgementSize);
constexpr int Calibration = ExchangeSize(Frame::CalibrationSize, Frame::AcknowledgementSize);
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

    // The user asks to stop the transfer; ignored unless it may be stopped now.
    void requestCancel();
    // A further source of stop requests, asked at every slice (the command-line tool's Ctrl+C).
    void setCancelSource(std::function<bool()> source) { m_cancelSource = std::move(source); }
    const std::function<bool()> &cancelSource() const { return m_cancelSource; }

    // For the transactions and the link. An image transfer may not be stopped (cancellable
    // false) from its command frame to the acknowledgement or its time-out.
    void begin(TransferActivity activity, int total, bool cancellable = true);
    void setDone(int done);
    void end();
    // Between the slices of a wait: lets pending events run; true when the transfer is to stop
    // now (the first time, after logging "Přerušeno uživatelem.").
    bool stopNow();
    // Whether the running transfer has been stopped.
    bool stopped() const { return m_stopped; }

    // Reads of the module image count as `activity` while the object lives (the verification
    // after a write, the comparison).
    class ReadPurpose
    {
    public:
        explicit ReadPurpose(TransferActivity activity);
        ~ReadPurpose();
        ReadPurpose(const ReadPurpose &) = delete;
        ReadPurpose &operator=(const ReadPurpose &) = delete;

    private:
        TransferActivity m_previous;
    };
    TransferActivity readActivity() const { return m_readActivity; }

signals:
    void started(Vorlix::TransferActivity activity, int total);
    void progressed(int done, int total);
    void cancellableChanged(bool cancellable);
    void finished();

private:
    bool m_running = false;
    bool m_cancellable = true;
    bool m_cancelRequested = false;
    bool m_stopped = false;
    TransferActivity m_activity = TransferActivity::ReadModule;
    TransferActivity m_readActivity = TransferActivity::ReadModule;
    int m_done = 0;
    int m_total = 0;
    std::function<bool()> m_cancelSource;
};

// The one monitor of the program's module transfers.
TransferMonitor &Transfers();

} // namespace Vorlix
