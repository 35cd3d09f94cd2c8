/*
 * Shows a transfer's progress on one rewritten line: the constructor connects the monitor's
 * progressed and finished signals to show and clear. show writes an erase sequence and new text
 * only when the text changed. clear erases once, and only if something is shown. With no writer
 * given and stderr not a terminal, no connection is made, so nothing is ever written.
 */
#include "cli/terminalprogress.h"

#include "cli/terminalui.h"
#include "device/link/transfermonitor.h"

#include <unistd.h>

namespace Vorlix {

namespace {

// Back to the start of the line and erase it.
const QString EraseLine = QStringLiteral("\r\033[K");

} // namespace

TerminalProgress::TerminalProgress(TransferMonitor &monitor, Writer writer)
    : m_monitor(monitor)
    , m_writer(std::move(writer))
{
    if (!m_writer) {
        if (!::isatty(STDERR_FILENO))
            return;
        m_writer = writeStandardError;
    }
    m_connections << QObject::connect(&monitor, &TransferMonitor::progressed,
                                      [this](int done, int total) { show(done, total); });
    m_connections << QObject::connect(&monitor, &TransferMonitor::finished, [this] { clear(); });
}

TerminalProgress::~TerminalProgress()
{
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
    clear();
}

QString TerminalProgress::lineText(const QString &activity, int done, int total)
{
    // For example, 45 of 100 gives 45 %. A total of 0 gives 0, and qBound keeps an overshoot at
    // 100.
    const int percent = total > 0 ? qBound(0, done * 100 / total, 100) : 0;
    return activity + QStringLiteral(" %1 %").arg(percent);
}

void TerminalProgress::show(int done, int total)
{
    const QString text = lineText(transferActivityText(m_monitor.activity()), done, total);
    // Repeated signals with the same percentage write nothing, which avoids redrawing the line for
    // every character.
    if (text == m_shown)
        return;
    m_shown = text;
    m_writer(EraseLine + text);
}

void TerminalProgress::clear()
{
    // Skipping when nothing is shown keeps the destructor and the finished signal from erasing
    // someone else's line.
    if (m_shown.isEmpty())
        return;
    m_shown.clear();
    m_writer(EraseLine);
}

} // namespace Vorlix
