#include "app/mainwindow/projectfileopener.h"

#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace Vorlix {

namespace {

constexpr int RetryInterval = 250; // ms

} // namespace

ProjectFileOpener::ProjectFileOpener(MainWindow &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_retry.setInterval(RetryInterval);
    // Opening may ask whether to save: that box runs from the event loop, not inside the
    // timer's own handling.
    connect(&m_retry, &QTimer::timeout, this, &ProjectFileOpener::openPending,
            Qt::QueuedConnection);
}

void ProjectFileOpener::open(const QString &fileName)
{
    m_pending.append(fileName);
    openPending();
}

bool ProjectFileOpener::windowBusy() const
{
    // Loading and module commands show the busy pointer and process events while they work.
    return m_opening || QApplication::activeModalWidget() || QApplication::overrideCursor() ||
           m_window.modules().measurement().commandRunning();
}

void ProjectFileOpener::openPending()
{
    if (m_pending.isEmpty()) {
        m_retry.stop();
        return;
    }
    if (windowBusy()) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    const QScopedValueRollback opening(m_opening, true);
    if (m_window.isVisible()) {
        if (m_window.isMinimized())
            m_window.showNormal();
        m_window.raise();
        m_window.activateWindow();
    }
    while (!m_pending.isEmpty())
        m_window.lifecycle().loadRecent(m_pending.takeFirst());
}

} // namespace Vorlix
