/*
 * Tracks one transfer at a time. begin resets the count and any cancel request, then emits
 * started, cancellableChanged and progressed(0, total). setDone reports clamped progress only
 * while running, and end emits finished once. A command stop stays set across transfers until
 * clearStop, so every later begin cancels its own transfer at once where it may.
 */
#include "device/link/transfermonitor.h"

namespace Vorlix {

QString transferActivityText(TransferActivity activity)
{
    switch (activity) {
    case TransferActivity::ReadModule:
        return QStringLiteral("Čtení modulu…");
    case TransferActivity::WriteConfiguration:
        return QStringLiteral("Zápis do modulu…");
    case TransferActivity::WriteCalibration:
        return QStringLiteral("Zápis kalibračních dat…");
    case TransferActivity::Verify:
        return QStringLiteral("Verifikace…");
    case TransferActivity::Compare:
        return QStringLiteral("Porovnání s modulem…");
    }
    return QString();
}

void TransferMonitor::requestCancel()
{
    // A repeated request within one transfer emits nothing, so cancelRequested comes at most once
    // per transfer; begin and end reset the flag.
    if (!cancellable() || m_cancelRequested)
        return;
    m_cancelRequested = true;
    emit cancelRequested();
}

void TransferMonitor::stopCommand()
{
    m_commandStopped = true;
    requestCancel();
}

void TransferMonitor::begin(TransferActivity activity, int total, bool cancellable)
{
    m_running = true;
    m_activity = activity;
    m_total = total;
    m_done = 0;
    m_cancelRequested = false;
    m_cancellable = cancellable;
    emit started(activity, total);
    emit cancellableChanged(cancellable);
    emit progressed(0, total);
    // The command was stopped between two transfers: this one ends as it starts.
    if (commandStopped())
        requestCancel();
}

void TransferMonitor::setDone(int done)
{
    // Clamped to 0..total, so with total 100, setDone(120) reports 100. An unchanged count or a
    // monitor that is not running emits nothing.
    done = qBound(0, done, m_total);
    if (!m_running || done == m_done)
        return;
    m_done = done;
    emit progressed(done, m_total);
}

void TransferMonitor::end()
{
    if (!m_running)
        return;
    m_running = false;
    m_cancelRequested = false;
    emit finished();
}

} // namespace Vorlix
