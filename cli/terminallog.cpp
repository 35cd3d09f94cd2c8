#include "cli/terminallog.h"

#include <cstdio>

namespace Vorlix {

TerminalLogLines::TerminalLogLines(LineWriter writer)
    : m_writer(std::move(writer))
{}

void TerminalLogLines::insertLine(int index, const QString &text)
{
    m_lines.insert(index, text);
    // A line put in above what is on the terminal cannot go where it belongs: it is printed now.
    if (index < m_printed) {
        if (m_writer)
            m_writer(text);
        ++m_printed;
    }
}

void TerminalLogLines::setLine(int index, const QString &text)
{
    m_lines[index] = text;
    // Lines on the terminal cannot change; the changed line is shown again rather than lost.
    if (index < m_printed && m_writer)
        m_writer(text);
}

bool TerminalLogLines::awaitsResult(const QString &line)
{
    return line.endsWith(QLatin1String(" ... "));
}

void TerminalLogLines::printComplete(bool lastLineToo)
{
    const int last = static_cast<int>(m_lines.size()) - 1;
    while (m_printed <= last) {
        const QString &line = m_lines.at(m_printed);
        if (awaitsResult(line) || (m_printed == last && !lastLineToo))
            break;
        if (m_writer)
            m_writer(line);
        ++m_printed;
    }
}

void TerminalLogLines::flushAll()
{
    while (m_printed < m_lines.size()) {
        if (m_writer)
            m_writer(m_lines.at(m_printed));
        ++m_printed;
    }
}

void writeStandardOutputLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace Vorlix
