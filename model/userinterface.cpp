/*
 * Provides the terminal and do-nothing implementations of the user-side interfaces, each one
 * stateless object shared by every caller, and askUser, which awaits a box when the interface
 * supports that.
 */
#include "model/userinterface.h"

#include "model/collectedboxes.h"
#include "model/commandui.h"

#include <cstdio>

namespace Vorlix {

namespace {

class ConsoleBoxes final : public IUserInterface
{
public:
    MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        // Nobody can answer on the terminal, so the box gives the cancelling answer for its
        // buttons.
        return cancellingAnswer(buttons);
    }
};

class NoLog final : public IMessageLog
{
public:
    // Nothing is written; the position comes back unchanged, -1 for a requested new line.
    int logAddMessage(const QString &, int &position, int, int) override { return position; }
};

class NoBusyPointer final : public IBusyPointer
{
public:
    void pushBusy() override {}
    void popBusy() override {}
};

// Stateless stand-ins.
ConsoleBoxes g_consoleUi;
NoLog g_nullLog;
NoBusyPointer g_nullBusy;

} // namespace

QCoro::Task<MsgAnswer> askUser(IUserInterface &ui, QString text, MsgButtons buttons, MsgIcon icon,
                               QString title)
{
    // An interface that can be awaited is asked without blocking; any other gets the blocking
    // msgBox. text and title are taken by value so they outlive the suspension.
    if (auto *awaitable = dynamic_cast<IAwaitableUserInterface *>(&ui))
        co_return co_await awaitable->ask(std::move(text), buttons, icon, std::move(title));
    co_return ui.msgBox(text, buttons, icon, title);
}

IUserInterface &consoleUserInterface()
{
    return g_consoleUi;
}
IMessageLog &nullMessageLog()
{
    return g_nullLog;
}
IBusyPointer &nullBusyPointer()
{
    return g_nullBusy;
}

} // namespace Vorlix
