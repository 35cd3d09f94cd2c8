/*
 * Turns the program's message boxes into terminal output. A plain notice is written through the
 * writer and answered OK. A question goes through ask, which answers yes at once under assumeYes,
 * otherwise reads a line through the reader and judges it with isYes. Pending log lines are
 * flushed first so the box follows them on screen. The constructor supplies writeStandardError and
 * readTerminalAnswer unless other functions are passed in, and answerFor maps the yes or no onto
 * the answer that the box's button set expects.
 */
#include "cli/terminalui.h"

#include "cli/terminallog.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace Vorlix {

namespace {

// YesWord is echoed after a question answered by assumeYes and is also one of the answers isYes
// accepts; NoWord is echoed when there is nobody to ask.
const QString YesWord = QStringLiteral("ano");
const QString NoWord = QStringLiteral("ne");

// Only a box with just an OK button is a notice; every other button set needs a yes or no.
bool isQuestion(MsgButtons buttons)
{
    return buttons != MsgButtons::Ok;
}

MsgAnswer answerFor(MsgButtons buttons, bool yes)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        // With OK and Cancel, yes maps to Ok and no to Cancel; the three yes/no sets map to Yes or
        // No.
        return yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNoDefaultNo:
        return yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    // Reached only for a button value outside the listed cases.
    return MsgAnswer::Cancel;
}

} // namespace

// An empty writer or reader is replaced by the standard functions, so m_writer and m_reader can
// always be called.
TerminalUserInterface::TerminalUserInterface(bool assumeYes, TerminalLogLines *log,
                                             TextWriter writer, AnswerReader reader)
    : m_assumeYes(assumeYes)
    , m_log(log)
    , m_writer(writer ? std::move(writer) : TextWriter(writeStandardError))
    , m_reader(reader ? std::move(reader) : AnswerReader(readTerminalAnswer))
{}

MsgAnswer TerminalUserInterface::msgBox(const QString &text, MsgButtons buttons, MsgIcon,
                                        const QString &)
{
    // The log lines written before the box belong before it on the terminal too.
    if (m_log)
        m_log->flushBeforeOtherOutput();
    QString shown = text;
    // CR LF pairs become single newlines so the terminal shows no stray carriage returns.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!isQuestion(buttons)) {
        m_writer(shown + QLatin1Char('\n'));
        return MsgAnswer::Ok;
    }
    return answerFor(buttons, ask(shown));
}

bool TerminalUserInterface::ask(const QString &question)
{
    if (m_assumeYes) {
        // The question is echoed with the yes word, so the output records the answer that was
        // assumed.
        m_writer(question + QLatin1Char(' ') + YesWord + QLatin1Char('\n'));
        return true;
    }
    m_writer(question + QStringLiteral(" [a/n] "));
    const std::optional<QString> answer = m_reader();
    if (!answer) {
        // Nobody to ask: the careful answer.
        m_writer(NoWord + QLatin1Char('\n'));
        return false;
    }
    // Any typed answer that isYes rejects, an empty line included, counts as no; nothing is
    // echoed, because the typed text is already on the terminal.
    return isYes(*answer);
}

bool TerminalUserInterface::isYes(const QString &answer)
{
    // Example: " Yes " trims and lowers to "yes" and is accepted; "ano!" is not.
    const QString word = answer.trimmed().toLower();
    return word == QLatin1String("a") || word == YesWord || word == QLatin1String("y") ||
           word == QLatin1String("yes");
}

void writeStandardError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The UTF-8 bytes go straight to stderr and are flushed, so the text keeps its place among
    // other stderr output.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void ringTerminalBell()
{
    if (isatty(STDERR_FILENO))
        writeStandardError(QStringLiteral("\a"));
}

std::optional<QString> readTerminalAnswer()
{
    // Piped or redirected input is never consumed as an answer.
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::string line;
    int c;
    // Collects bytes up to a newline or end of input; the newline itself is not kept.
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // End of input with no bytes means no answer, while a last line without a newline still
    // counts.
    if (c == EOF && line.empty())
        return std::nullopt;
    return QString::fromLocal8Bit(line.c_str());
}

} // namespace Vorlix
