/*
 * Writes one message into a LogLines list under the guard label frmMain.LogAddMessage and returns
 * the position used, so a caller can replace or extend that line later.
 */
#include "model/messagelog.h"

#include "model/failure.h"

namespace Vorlix {

int MessageLog::logAddMessage(const QString &text, int &position, int mode, int indent)
{
    guardedVoid(QStringLiteral("frmMain.LogAddMessage"), [&](Steps &at) {
        at(10);
        if (indent >= 0)
            m_indent = QString(indent, QLatin1Char(' '));
        at(20);
        // Mode 3 only sets the indent and leaves position unchanged.
        if (mode == 3)
            return;
        at(30);
        QString line = text;
        if (mode == 0 || mode == 1)
            line = m_indent + text;
        at(40);
        // Modes 1 and 2 past the last line append instead: with 5 lines, position 7 becomes 5.
        if ((mode == 1 || mode == 2) && position >= m_lines.count())
            position = -1;
        if (position < 0 || position > m_lines.count())
            position = m_lines.count();
        at(50);
        m_lines.beginChange();
        const int selected = m_lines.selectedIndex();
        at(60);
        if (mode == 0 || position >= m_lines.count())
            m_lines.insertLine(position, line);
        else if (mode == 1)
            m_lines.setLine(position, line);
        else
            m_lines.setLine(position, m_lines.line(position) + line);
        at(70);
        // With exactly one line after the old selection, the selection moves to the new last line.
        if (m_lines.count() == selected + 2)
            m_lines.select(m_lines.count() - 1);
        at(80);
        m_lines.endChange();
    });
    return position;
}

} // namespace Vorlix
