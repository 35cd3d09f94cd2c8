#pragma once

// What the lower layers need from the user: message boxes, the message log and the busy pointer.
// The application implements these with widgets, the command-line tool with the terminal, and the
// tests with scripted fakes. Whoever owns them hands them to the work that needs them (UserSide
// below, ModuleContext for the module commands); failure reports find them through the
// application object (failure.h).

#include <QString>

namespace Vorlix {

enum class MsgIcon { None, Error, Warning, Question, Information };
// YesNoDefaultNo: Yes and No with No as the default button (a question whose safe answer is no).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The application title shown on boxes that pass no title of their own.
inline const QString AppTitle = QStringLiteral("Vorlix");

class IUserInterface
{
public:
    virtual ~IUserInterface() = default;
    // Shows a modal message box and returns the button chosen. An empty title shows the
    // application's own title.
    virtual MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                             const QString &title = QString()) = 0;
};

// The message log of the main window. Modes: 0 insert a new line, 1 replace the line at position,
// 2 append to the line at position, 3 only change the indent. Position -1 means a new line at the
// end; it is updated to the position written, which is also returned. An indent of 0 or more sets
// the log indent (that many blanks) first; a negative indent keeps it.
class IMessageLog
{
public:
    virtual ~IMessageLog() = default;
    virtual int logAddMessage(const QString &text, int &position, int mode, int indent) = 0;

    // Convenience for the common cases; position -1, the indent kept unless named.
    int addLine(const QString &text, int indent = -1)
    {
        int position = -1;
        return logAddMessage(text, position, 0, indent);
    }
    void appendTo(int position, const QString &text) { logAddMessage(text, position, 2, -1); }
    void setIndent(int indent)
    {
        int position = -1;
        logAddMessage(QString(), position, 3, indent);
    }
};

// The busy mouse pointer; calls nest.
class IBusyPointer
{
public:
    virtual ~IBusyPointer() = default;
    virtual void pushBusy() = 0;
    virtual void popBusy() = 0;
};

// The user's side of a window or a session, handed to the work it starts: its boxes, its message
// log and its busy pointer. The owner keeps them alive while the work runs.
struct UserSide
{
    IUserInterface &ui;
    IMessageLog &log;
    IBusyPointer &busy;
};

} // namespace Vorlix
