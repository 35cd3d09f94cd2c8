#pragma once

// A close of the main window (its close box, Alt+F4, "&Konec", a termination signal) while a
// module command runs is not dropped: it is remembered, and when the command has ended the
// window is closed the normal way, save question included. Closing in the middle of a transfer
// would pull the window from under the running command.

#include <QObject>

class QWidget;

namespace Vorlix {

class LiveMeasurement;

class PendingClose final : public QObject
{
    Q_OBJECT

public:
    // Watches the window's close events; `measurement` tells whether a command runs.
    PendingClose(QWidget &window, LiveMeasurement &measurement);

    bool closeRequested() const { return m_requested; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commandRunningChanged(bool running);

    QWidget &m_window;
    LiveMeasurement &m_measurement;
    bool m_requested = false;
};

} // namespace Vorlix
