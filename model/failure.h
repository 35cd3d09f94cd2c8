#pragma once

// Failure reports of guarded procedures.
//
// Every procedure that does real work runs its body through guarded(): the body records the step
// it has reached (10, 20, 30, ...), and an unexpected failure inside it is shown as a report box
// (errShow) under the procedure's label and then passed on to the calling guarded procedure, which
// reports it again under its own label. The user so sees one report per level, innermost first,
// all with the same number. The outermost guarded level (an event handler, start-up, or any guarded
// call that no guarded procedure encloses) ends the failure after its report and returns its
// fallback value, so that a failure never ends the application nor crosses the Qt event loop.
//
// A report box reaches the user through the application object: the report is sent to it as a
// FailureReportEvent, and whoever shows the program's boxes (the main window, the command-line
// session, a test's fixture) watches for it with a FailureReportFilter. A report nobody takes
// goes to standard error.

#include <QEvent>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace Vorlix {

// Error numbers of the failures the system raises itself.
namespace ErrNo {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int InternalError = 51;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int ObjectNotSet = 91;
} // namespace ErrNo

// The standard description of an error number (the text a passed-on failure carries).
QString standardErrorDescription(int number);

// An unexpected failure travelling up the chain of guarded procedures.
class Failure : public std::exception
{
public:
    explicit Failure(int number, QString description = QString());

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override;

    // True once a report box has shown this failure (it is being passed on).
    bool reported() const { return m_reported; }
    void markReported() { m_reported = true; }

private:
    int m_number;
    bool m_reported = false;
    QString m_description;
    QByteArray m_what;
};

class IUserInterface;

// A failure report on its way to the user (sent to the application object).
class FailureReportEvent final : public QEvent
{
public:
    explicit FailureReportEvent(QString text);
    static QEvent::Type eventType();
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Shows the failure reports sent to the application object in `ui` (error icon, OK, title
// "Chyba") for its lifetime. The filter made last takes them first.
class FailureReportFilter final : public QObject
{
public:
    explicit FailureReportFilter(IUserInterface &ui);
    ~FailureReportFilter() override;
    FailureReportFilter(const FailureReportFilter &) = delete;
    FailureReportFilter &operator=(const FailureReportFilter &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IUserInterface &m_ui;
};

// Raise a failure with the standard description of its number.
[[noreturn]] void raiseFailure(int number);

// The report text: four lines joined by CR LF.
QString errFormat(const QString &label, int number, const QString &description, int line);

// Shows the report box (error icon, OK, title "Chyba"). With stopHere false the failure is passed
// on: errShow throws Failure(number) with the standard description.
void errShow(const QString &label, int number, const QString &description, int line, bool stopHere);

// The step a guarded procedure has reached.
class Steps
{
public:
    void operator()(int step) { m_step = step; }
    int current() const { return m_step; }

private:
    int m_step = 0;
};

enum class GuardLevel {
    Inner,    // passes failures on to an enclosing guarded procedure
    Outermost // an event handler or start-up: ends the failure after its report
};

namespace Detail {
// Runs body; returns true when it finished, false when a failure was reported and ended here.
// Rethrows when the failure is to travel on.
bool runGuarded(const QString &label, bool stopHere, GuardLevel level,
                const std::function<void(Steps &)> &body);
} // namespace Detail

// Runs body as the guarded procedure `label`; returns its result, or fallback when a failure was
// reported and ended at this level.
template <typename R, typename F>
R guarded(const QString &label, R fallback, F &&body, GuardLevel level = GuardLevel::Inner,
          bool stopHere = false)
{
    R result = std::move(fallback);
    Detail::runGuarded(label, stopHere, level, [&](Steps &at) { result = body(at); });
    return result;
}

// The same for procedures without a result; returns false when a failure ended here.
template <typename F>
bool guardedVoid(const QString &label, F &&body, GuardLevel level = GuardLevel::Inner,
                 bool stopHere = false)
{
    return Detail::runGuarded(label, stopHere, level, [&](Steps &at) { body(at); });
}

// Handler of a window or control event: the outermost level of a guarded chain.
template <typename F>
bool guardedEvent(const QString &label, F &&body)
{
    return guardedVoid(label, std::forward<F>(body), GuardLevel::Outermost);
}

// Last line of defence for the event loop: runs fn and swallows any failure that escaped every
// guarded level, reporting it once. Used by the application's notify().
bool catchAtEventLoop(const std::function<bool()> &fn);

} // namespace Vorlix
