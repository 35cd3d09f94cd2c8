/*
 * Carries out the guarded-procedure scheme: runGuarded runs a body, turns anything thrown into a
 * number and description, shows a report box, and then either ends the failure or rethrows it as a
 * reported Failure. Boxes travel as a FailureReportEvent sent synchronously to the application,
 * where a FailureReportFilter shows them; otherwise the text goes to standard error. Two
 * thread-local counters, guard depth and open guarded coroutines, decide whether a level with no
 * enclosing guard ends the failure. catchAtEventLoop catches what still escapes.
 */
#include "model/failure.h"

#include "model/guardedtask.h"
#include "model/userinterface.h"

#include <QCoreApplication>
#include <QHash>

#include <cstdio>

#include <new>

namespace Vorlix {

namespace {

// Depth of the guarded procedures now running; an outermost level restarts the count so that a
// guarded event handler running inside a nested event loop never passes failures into that loop.
thread_local int g_guardDepth = 0;
// Guarded coroutines started and not yet finished.
thread_local int g_openGuardedTasks = 0;

const QString ReportTitle = QStringLiteral("Chyba");

QString formatReport(const QString &label, int number, const QString &description, int line,
                     const QString &stepWord)
{
    QString first = QStringLiteral("Chyba v proceduře: <") + label;
    if (line != 0)
        first += QStringLiteral("> ") + stepWord + QString::number(line) + QLatin1Char('.');
    else
        first += QStringLiteral(">.");
    return first + QStringLiteral("\r\n\r\nProsím poznamenejte si:\r\n") + QString::number(number) +
           QStringLiteral(" - ") + description;
}

void showReportBox(const QString &text)
{
    FailureReportEvent report(text);
    // The event starts ignored and sendEvent delivers it before returning, so isAccepted
    // afterwards tells whether a filter took it; with no application instance the text goes to
    // standard error.
    report.ignore();
    if (QCoreApplication *application = QCoreApplication::instance())
        QCoreApplication::sendEvent(application, &report);
    if (!report.isAccepted())
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

FailureReportEvent::FailureReportEvent(QString text)
    : QEvent(eventType())
    , m_text(std::move(text))
{}

QEvent::Type FailureReportEvent::eventType()
{
    // Registered once on the first call, so every report and every filter compare against the same
    // type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

FailureReportFilter::FailureReportFilter(IUserInterface &ui)
    : m_ui(ui)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

FailureReportFilter::~FailureReportFilter()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool FailureReportFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Only reports sent to the application object itself are taken; all other events pass on
    // untouched.
    if (event->type() != FailureReportEvent::eventType() || watched != QCoreApplication::instance())
        return false;
    auto *report = static_cast<FailureReportEvent *>(event);
    // Accepting tells showReportBox not to print the text to standard error as well.
    report->accept();
    m_ui.msgBox(report->text(), MsgButtons::Ok, MsgIcon::Error, ReportTitle);
    return true;
}

QString standardErrorDescription(int number)
{
    static const QHash<int, QString> descriptions = {
        {ErrNo::InvalidCall, QStringLiteral("Neplatné volání procedury nebo argument")},
        {ErrNo::Overflow, QStringLiteral("Přetečení")},
        {ErrNo::OutOfMemory, QStringLiteral("Nedostatek paměti")},
        {ErrNo::SubscriptOutOfRange, QStringLiteral("Index mimo rozsah")},
        {ErrNo::DivisionByZero, QStringLiteral("Dělení nulou")},
        {ErrNo::TypeMismatch, QStringLiteral("Neshoda typů")},
        {ErrNo::InternalError, QStringLiteral("Vnitřní chyba")},
        {ErrNo::BadFileName, QStringLiteral("Chybný název nebo číslo souboru")},
        {ErrNo::FileNotFound, QStringLiteral("Soubor nenalezen")},
        {ErrNo::DeviceIoError, QStringLiteral("Chyba vstupu nebo výstupu zařízení")},
        {ErrNo::DiskFull, QStringLiteral("Disk je plný")},
        {ErrNo::PermissionDenied, QStringLiteral("Přístup odepřen")},
        {ErrNo::PathFileAccessError, QStringLiteral("Chyba přístupu k cestě nebo souboru")},
        {ErrNo::ObjectNotSet, QStringLiteral("Objektová proměnná není nastavena")},
    };
    // A number missing from the table gets the generic application-defined text.
    return descriptions.value(number, QStringLiteral("Chyba definovaná aplikací nebo objektem"));
}

// A null description takes the standard text, while an empty non-null one is kept; m_what can use
// m_description because m_description is declared first.
Failure::Failure(int number, QString description)
    : m_number(number)
    , m_description(description.isNull() ? standardErrorDescription(number)
                                         : std::move(description))
    , m_what(QString::number(number).toUtf8() + " - " + m_description.toUtf8())
{}

const char *Failure::what() const noexcept
{
    return m_what.constData();
}

void raiseFailure(int number)
{
    throw Failure(number);
}

QString errFormat(const QString &label, int number, const QString &description, int line)
{
    try {
        return formatReport(label, number, description, line, QStringLiteral("řádek "));
    } catch (const std::exception &e) {
        // Composing failed: report that at once in the colon form and give the caller an empty
        // text, so its own box shows an empty message.
        const int failure =
            dynamic_cast<const std::bad_alloc *>(&e) ? ErrNo::OutOfMemory : ErrNo::InternalError;
        try {
            showReportBox(formatReport(QStringLiteral("Shared.ErrFormat"), failure,
                                       standardErrorDescription(failure), 0,
                                       QStringLiteral("řádek: ")));
        } catch (...) {
        }
        return QString();
    }
}

void errShow(const QString &label, int number, const QString &description, int line, bool stopHere)
{
    try {
        showReportBox(errFormat(label, number, description, static_cast<qint16>(line)));
    } catch (const Failure &shown) {
        showReportBox(
            errFormat(QStringLiteral("Shared.ErrShow"), shown.number(), shown.description(), 0));
    } catch (const std::exception &) {
        showReportBox(errFormat(QStringLiteral("Shared.ErrShow"), ErrNo::InternalError,
                                standardErrorDescription(ErrNo::InternalError), 0));
    }
    // Otherwise a fresh Failure with only the number, and so the standard description, is thrown
    // and marked reported, so that catchAtEventLoop does not show it again.
    if (stopHere)
        return;
    Failure passedOn(number);
    passedOn.markReported();
    throw passedOn;
}

namespace Detail {

OpenGuardedTask::OpenGuardedTask()
    : m_nested(g_openGuardedTasks++ > 0)
{}

OpenGuardedTask::~OpenGuardedTask()
{
    --g_openGuardedTasks;
}

bool OpenGuardedTask::anyOpen()
{
    return g_openGuardedTasks > 0;
}

namespace {

struct CaughtFailure
{
    int number = ErrNo::InternalError;
    QString description;
};

// The number and description a report gives for whatever a guarded step threw.
CaughtFailure caughtFailure(std::exception_ptr error)
{
    // Rethrowing sorts the stored exception by type: a Failure keeps its number and text,
    // bad_alloc becomes OutOfMemory, another std::exception becomes InternalError with its what()
    // text, and anything else becomes InternalError with the standard text.
    try {
        std::rethrow_exception(error);
    } catch (const Failure &failure) {
        return {failure.number(), failure.description()};
    } catch (const std::bad_alloc &) {
        return {ErrNo::OutOfMemory, standardErrorDescription(ErrNo::OutOfMemory)};
    } catch (const std::exception &e) {
        return {ErrNo::InternalError, QString::fromLocal8Bit(e.what())};
    } catch (...) {
    }
    return {ErrNo::InternalError, standardErrorDescription(ErrNo::InternalError)};
}

} // namespace

void reportGuarded(const QString &label, int step, std::exception_ptr error, bool endsHere)
{
    const CaughtFailure caught = caughtFailure(error);
    errShow(label, caught.number, caught.description, step, endsHere);
}

bool runGuarded(const QString &label, bool stopHere, GuardLevel level,
                const std::function<void(Steps &)> &body)
{
    Steps steps;
    const int enclosingDepth = g_guardDepth;
    // Example: an inner guard under two enclosing guards runs at depth 3, while an outermost one
    // runs at 1 whatever the enclosing depth.
    g_guardDepth = level == GuardLevel::Outermost ? 1 : enclosingDepth + 1;

    std::exception_ptr error;
    try {
        body(steps);
        g_guardDepth = enclosingDepth;
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // The depth is restored on both paths before reporting, so the report and any rethrow happen
    // at the enclosing level.
    g_guardDepth = enclosingDepth;

    // A failure ends here when asked to, at an outermost level, or when no guard encloses this one
    // and no guarded coroutine is open; otherwise errShow rethrows it to the enclosing level.
    const bool endsHere = stopHere || level == GuardLevel::Outermost ||
                          (enclosingDepth == 0 && !OpenGuardedTask::anyOpen());
    // The last step the body recorded; 0 when it recorded none, which drops the step part of the
    // report.
    reportGuarded(label, steps.current(), error, endsHere);
    return false;
}

} // namespace Detail

bool catchAtEventLoop(const std::function<bool()> &fn)
{
    try {
        return fn();
    } catch (const Failure &failure) {
        // A failure already shown while being passed on is not shown a second time.
        if (!failure.reported())
            errShow(AppTitle, failure.number(), failure.description(), 0, true);
    } catch (const std::exception &e) {
        errShow(AppTitle, ErrNo::InternalError, QString::fromLocal8Bit(e.what()), 0, true);
    } catch (...) {
        errShow(AppTitle, ErrNo::InternalError, standardErrorDescription(ErrNo::InternalError), 0,
                true);
    }
    return false;
}

} // namespace Vorlix
