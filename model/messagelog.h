#pragma once

// logAddMessage over any list of lines: the main window's list box, the command-line tool's
// terminal and the tests' recorder all run this one algorithm.

#include "model/userinterface.h"

#include <QStringList>

namespace Vorlix {

// The lines a message log writes into, with the list's selected line.
class LogLines
{
public:
    virtual ~LogLines() = default;
    virtual int count() const = 0;
    virtual QString line(int index) const = 0;
    virtual void insertLine(int index, const QString &text) = 0;
    virtual void setLine(int index, const QString &text) = 0;
    virtual int selectedIndex() const = 0; // -1 when none
    virtual void select(int index) = 0;
    // Around every change (the list box hides itself meanwhile).
    virtual void beginChange() {}
    // After every change: a window repaints and processes pending events here.
    virtual void endChange() {}
};

class MessageLog : public IMessageLog
{
public:
    explicit MessageLog(LogLines &lines)
        : m_lines(lines)
    {}

    int logAddMessage(const QString &text, int &position, int mode, int indent) override;

    const QString &indent() const { return m_indent; }

private:
    LogLines &m_lines;
    QString m_indent;
};

// Lines kept in memory: for the tests and the command-line tool.
class StringListLines : public LogLines
{
public:
    int count() const override { return static_cast<int>(m_lines.size()); }
    QString line(int index) const override { return m_lines.value(index); }
    void insertLine(int index, const QString &text) override { m_lines.insert(index, text); }
    void setLine(int index, const QString &text) override { m_lines[index] = text; }
    int selectedIndex() const override { return m_selected; }
    void select(int index) override { m_selected = index; }

    const QStringList &lines() const { return m_lines; }
    void clear()
    {
        m_lines.clear();
        m_selected = -1;
    }

private:
    QStringList m_lines;
    int m_selected = -1;
};

// A message log that keeps its lines in memory.
class MemoryMessageLog : public MessageLog
{
public:
    MemoryMessageLog()
        : MessageLog(m_store)
    {}
    const QStringList &lines() const { return m_store.lines(); }
    int selectedIndex() const { return m_store.selectedIndex(); }
    void clear() { m_store.clear(); }

private:
    StringListLines m_store;
};

} // namespace Vorlix
