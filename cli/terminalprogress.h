#pragma once

// The module transfer's progress on a terminal: one line on standard error, rewritten in place
// ("Čtení modulu… 45 %"), and erased when the transfer ends or before anything else is printed.
// Only when standard error is a terminal: a redirected stderr gets no progress at all.

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

namespace Vorlix {

class TransferMonitor;

class TerminalProgress
{
public:
    // Writes raw text, without a line end of its own.
    using Writer = std::function<void(const QString &text)>;

    // An empty writer means standard error, and then only when it is a terminal.
    explicit TerminalProgress(TransferMonitor &monitor, Writer writer = {});
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    // Erases the progress line if one is shown (something else is about to be printed).
    void clear();

    // The line for a transfer at `done` of `total` characters: "Zápis do modulu… 40 %".
    static QString lineText(const QString &activity, int done, int total);

private:
    void show(int done, int total);

    TransferMonitor &m_monitor;
    Writer m_writer;
    QString m_shown; // the text on the terminal now; empty when none
    QList<QMetaObject::Connection> m_connections;
};

} // namespace Vorlix
