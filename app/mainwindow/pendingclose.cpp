/*
 * Defers closing the window while the measurement runs a command: the event filter swallows each
 * such close and remembers it, and once the command-running signal reports false the window is
 * closed again.
 */
#include "app/mainwindow/pendingclose.h"

#include "device/flows/measurement.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace Vorlix {

PendingClose::PendingClose(QWidget &window, LiveMeasurement &measurement)
    : QObject(&window)
    , m_window(window)
    , m_measurement(measurement)
{
    window.installEventFilter(this);
    connect(&measurement, &LiveMeasurement::commandRunningChanged, this,
            &PendingClose::commandRunningChanged);
}

bool PendingClose::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Close && m_measurement.commandRunning()) {
        m_requested = true;
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PendingClose::commandRunningChanged(bool running)
{
    if (running || !m_requested)
        return;
    // Cleared first, so a later false signal does not close the window a second time.
    m_requested = false;
    // Once the command's own code has returned to the event loop.
    QTimer::singleShot(0, &m_window, [window = &m_window] { window->close(); });
}

} // namespace Vorlix
