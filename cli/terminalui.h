#pragma once

// Message boxes on a terminal: the text goes to standard error. A question (a box with OK and
// Cancel, or Yes and No) is answered yes by --yes, asked on the terminal when standard input is
// one, and answered no otherwise; the question and its answer go to standard error too.

#include "model/userinterface.h"

#include <QString>

#include <functional>
#include <optional>

namespace Vorlix {

class TerminalLogLines;

class TerminalUserInterface : public IUserInterface
{
public:
    // Writes text to standard error (or to the test's recorder); the text carries its line ends.
    using TextWriter = std::function<void(const QString &text)>;
    // Reads the user's answer from the terminal; nothing when there is no terminal to ask.
    using AnswerReader = std::function<std::optional<QString>()>;

    explicit TerminalUserInterface(bool assumeYes, TerminalLogLines *log = nullptr,
                                   TextWriter writer = {}, AnswerReader reader = {});

    MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                     const QString &title = QString()) override;

    // "a", "ano", "y" or "yes" in any letter case, blanks around it ignored.
    static bool isYes(const QString &answer);

private:
    bool ask(const QString &question);

    bool m_assumeYes;
    TerminalLogLines *m_log;
    TextWriter m_writer;
    AnswerReader m_reader;
};

// Standard error, UTF-8, flushed at once.
void writeStandardError(const QString &text);
// The bell, on standard error when that is a terminal: never a control character in a file.
void ringTerminalBell();
// One line from standard input when it is a terminal; nothing otherwise or at its end.
std::optional<QString> readTerminalAnswer();

} // namespace Vorlix
