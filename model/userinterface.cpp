#include "model/userinterface.h"

#include <cstdio>

namespace Vorlix {

namespace {

class ConsoleUserInterface final : public IUserInterface
{
public:
    MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Cancel;
        }
        return MsgAnswer::Cancel;
    }
};

class NullMessageLog final : public IMessageLog
{
public:
    int LogAddMessage(const QString &, int &position, int, int) override { return position; }
};

class NullBusyPointer final : public IBusyPointer
{
public:
    void pushBusy() override {}
    void popBusy() override {}
};

ConsoleUserInterface g_consoleUi;
NullMessageLog g_nullLog;
NullBusyPointer g_nullBusy;

IUserInterface *g_ui = nullptr;
IMessageLog *g_log = nullptr;
IBusyPointer *g_busy = nullptr;

template <typename T>
T *exchange(T *&slot, T *value)
{
    T *previous = slot;
    slot = value;
    return previous;
}

} // namespace

IUserInterface &Ui()
{
    return g_ui ? *g_ui : g_consoleUi;
}
IMessageLog &Log()
{
    return g_log ? *g_log : g_nullLog;
}
IBusyPointer &Busy()
{
    return g_busy ? *g_busy : g_nullBusy;
}

IUserInterface *SetUserInterface(IUserInterface *ui)
{
    return exchange(g_ui, ui);
}
IMessageLog *SetMessageLog(IMessageLog *log)
{
    return exchange(g_log, log);
}
IBusyPointer *SetBusyPointer(IBusyPointer *busy)
{
    return exchange(g_busy, busy);
}

} // namespace Vorlix
