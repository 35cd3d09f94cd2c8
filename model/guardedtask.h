#pragma once

// Guarded procedures that wait for the module or the user (failure.h): coroutines whose
// unexpected failures are reported under their label as guarded() reports them.

#include "model/failure.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

namespace Vorlix {

namespace Detail {
// Reports the failure `error` of the guarded procedure `label` at `step`: ends it there (endsHere)
// or passes it on as a reported Failure.
void reportGuarded(const QString &label, int step, std::exception_ptr error, bool endsHere);

// Guarded coroutines under way (started and not finished) in this thread: a guarded procedure
// started while one is under way passes its failures on.
class OpenGuardedTask
{
public:
    OpenGuardedTask();
    ~OpenGuardedTask();
    OpenGuardedTask(const OpenGuardedTask &) = delete;
    OpenGuardedTask &operator=(const OpenGuardedTask &) = delete;
    // Another guarded coroutine was under way when this one started.
    bool nested() const { return m_nested; }
    static bool anyOpen();

private:
    bool m_nested;
};
} // namespace Detail

// A guarded procedure that waits for the module or the user: body(at) is a coroutine. An inner
// level reports a failure and passes it on to the coroutine awaiting it (when one is under way);
// the outermost level (a command started by the user) ends it after its report and returns
// fallback.
template <typename R, typename F>
QCoro::Task<R> guardedTask(QString label, R fallback, F body, GuardLevel level = GuardLevel::Inner)
{
    const Detail::OpenGuardedTask open;
    Steps at;
    std::exception_ptr error;
    try {
        co_return co_await body(at);
    } catch (...) {
        error = std::current_exception();
    }
    Detail::reportGuarded(label, at.current(), error,
                          level == GuardLevel::Outermost || !open.nested());
    co_return fallback;
}

} // namespace Vorlix
