#pragma once

// The main window's status bar: while a module command runs, what its transfer does ("Čtení
// modulu…", "Zápis do modulu…", "Verifikace…"), a progress bar of the characters sent and
// received against those the exchange takes, and "Přerušit", which stops a read or a wait for a
// reply. The button is disabled while an image goes out and between transfers; between
// commands the bar is idle and empty.
//
// While a transfer runs the link lets window events through so that the window repaints and
// the button can be clicked; every other click and key press is held off then, as the old
// blocking transfer did, so that nothing is edited under the running command.

#include "device/link/transfermonitor.h"

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Vorlix {

class LiveMeasurement;

class TransferStatusBar final : public QStatusBar
{
    Q_OBJECT

public:
    TransferStatusBar(TransferMonitor &monitor, LiveMeasurement &measurement,
                      QWidget *parent = nullptr);

    QLabel *activityLabel() const { return m_activity; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commandRunningChanged(bool running);
    void transferStarted(TransferActivity activity, int total);
    void transferFinished();

    TransferMonitor &m_monitor;
    QLabel *m_activity = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace Vorlix
