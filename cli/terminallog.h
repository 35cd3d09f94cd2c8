#pragma once

// The message log on a terminal: holds the lines the window's log list would hold and prints each
// one, in order, once it is complete. A step line (ending in " ... ") waits for its result word,
// which may come after lines below it (the findings of a check), so it holds back the lines after
// it too; any other line is complete once a later line starts, or before a message goes to
// standard error, or at the end.

#include "model/messagelog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Vorlix {

class TerminalLogLines : public LogLines
{
public:
    // Receives every printed line, without its line end.
    using LineWriter = std::function<void(const QString &line)>;

    explicit TerminalLogLines(LineWriter writer);

    int count() const override { return static_cast<int>(m_lines.size()); }
    QString line(int index) const override { return m_lines.value(index); }
    void insertLine(int index, const QString &text) override;
    void setLine(int index, const QString &text) override;
    int selectedIndex() const override { return m_selected; }
    void select(int index) override { m_selected = index; }
    void endChange() override { printComplete(false); }

    // Prints what is complete also when it is the last line: something else is about to appear
    // on the terminal.
    void flushBeforeOtherOutput() { printComplete(true); }
    // Prints everything not printed yet: the command has ended.
    void flushAll();

    const QStringList &lines() const { return m_lines; }

private:
    static bool awaitsResult(const QString &line);
    void printComplete(bool lastLineToo);

    LineWriter m_writer;
    QStringList m_lines;
    int m_selected = -1;
    int m_printed = 0; // lines 0 .. m_printed - 1 are on the terminal
};

// Writes lines to standard output as UTF-8, each followed by a line feed, flushed at once.
void writeStandardOutputLine(const QString &line);

// A message log whose lines go to standard output (or to `writer`).
class TerminalMessageLog : public MessageLog
{
public:
    explicit TerminalMessageLog(TerminalLogLines::LineWriter writer = writeStandardOutputLine)
        : MessageLog(m_lines)
        , m_lines(std::move(writer))
    {}
    TerminalLogLines &lines() { return m_lines; }

private:
    TerminalLogLines m_lines;
};

} // namespace Vorlix
