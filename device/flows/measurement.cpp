/*
 * The timer drives tick(), which measures through the held link and hands each reply to takeReply.
 * takeReply decodes the reply, converts it with the current project and emits both values.
 * m_exchangeBusy marks a running tick: releaseLink leaves the link alone while it is set. When the
 * tick ends, its guard closes the link if measurement went off meanwhile and emits exchangeIdle,
 * which waitWhileExchangeBusy waits for. MeasurementStepAside keeps a count of running commands
 * through enterCommand and leaveCommand, switches an active measurement off and restores it in its
 * destructor.
 */
#include "device/flows/measurement.h"

#include "device/flows/transactions.h"
#include "device/link/codecs.h"
#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/project.h"
#include "model/userinterface.h"

#include "device/link/modulecontext.h"

#include <QScopeGuard>

#include <QCoro/QCoroSignal>

namespace Vorlix {

LiveMeasurement::LiveMeasurement(ProjectSource project, QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

LiveMeasurement::~LiveMeasurement()
{
    m_timer.stop();
    // Destroying the link closes the port.
    m_link.reset(); // closes the port
}

void LiveMeasurement::switchOff()
{
    m_timer.stop();
    // m_on is cleared before releaseLink, so a tick still running sees measurement off and closes
    // the link itself when it ends.
    m_on = false;
    releaseLink();
    Q_EMIT runningChanged(false);
}

void LiveMeasurement::releaseLink()
{
    if (m_exchangeBusy || !m_link)
        return;
    // Closing shows its message (E046) without holding up the caller.
    [](std::unique_ptr<ModuleLink> link) -> QCoro::Task<void> {
        co_await link->close();
    }(std::move(m_link));
}

QCoro::Task<void> LiveMeasurement::switchOn()
{
    // A command holds the port: measurement comes back when the command ends.
    if (commandRunning() || m_link)
        co_return;
    static const ModuleContext standalone;
    const ModuleContext &context = m_contextSource ? m_contextSource() : standalone;
    m_context = &context;
    // Opening may wait. A failure shows its port message through the callback and yields no link.
    auto link = co_await ModuleLink::open(context, context.portName, [&context](LinkError error) {
        return showLinkError(context, error);
    });
    if (!link)
        co_return; // the port message has been shown
    // This is checked again after the wait, because a command or another switch-on may have
    // started meanwhile. The fresh link is then closed instead of replacing the held one.
    if (commandRunning() || m_on) {
        co_await (*link)->close();
        co_return;
    }
    m_link = std::move(*link);
    m_on = true;
    m_timer.start();
    Q_EMIT runningChanged(true);
}

void LiveMeasurement::toggle()
{
    guardedVoid(QStringLiteral("frmMain.cmdMeasure_Click"), [&](Steps &at) {
        at(10);
        // The task from switchOn is not awaited. It runs until its first wait and then continues
        // on its own.
        if (m_on)
            switchOff();
        else
            switchOn();
    });
}

void LiveMeasurement::setRunning(bool wanted)
{
    guardedVoid(QStringLiteral("frmMain.SetMeasureState"), [&](Steps &at) {
        at(10);
        // Toggling only on a real change makes repeated calls with the same wish harmless.
        if (wanted != m_on)
            toggle();
    });
}

QCoro::Task<void> LiveMeasurement::tick()
{
    // This is checked outside the guard, so an overlapping tick leaves the running one's state
    // untouched.
    if (m_exchangeBusy)
        co_return; // the previous tick is still running (its message box may be open)
    co_await guardedTask(
        QStringLiteral("frmMain.Timer_Timer"), true,
        [this](Steps &at) -> QCoro::Task<bool> {
            at(10);
            if (!m_link)
                co_return true;
            // Cleared on every way out: a failure inside the tick must not leave every later
            // command waiting for it.
            m_exchangeBusy = true;
            const auto done = qScopeGuard([this] {
                m_exchangeBusy = false;
                if (!m_on)
                    releaseLink();
                Q_EMIT exchangeIdle();
            });
            at(20);
            const MeasurementReply measured = co_await measure(*m_link);
            // switchOff may have run during the exchange, so the flag is read after the await.
            if (!m_on)
                co_return true; // switched off meanwhile: the reply no longer counts
            switch (measured.result) {
            case MeasurementResult::CommandFailed:
                at(30);
                // A failed command ends measurement at once, without the E033 box.
                setRunning(false);
                co_return true;
            case MeasurementResult::Missed:
                // Also a read that failed: the module may come back, and E033 ends it otherwise.
                ++m_missed;
                Q_EMIT missed();
                break;
            case MeasurementResult::Complete:
                at(40);
                takeReply(measured.reply);
                break;
            }
            at(50);
            // Misses pile up across ticks until a valid reply resets them. When the 16th is
            // counted, the box is shown, measurement stops and the count starts again at 0.
            if (m_missed >= MaxMissedReplies) {
                static const ModuleContext standalone;
                const ModuleContext &context = m_context ? *m_context : standalone;
                co_await askUser(
                    context.user(),
                    QStringLiteral("E033: Měření bylo přerušeno, zařízení neodpovídá!"),
                    MsgButtons::Ok, MsgIcon::Error);
                at(60);
                setRunning(false);
                m_missed = 0;
            }
            co_return true;
        },
        GuardLevel::Outermost);
}

void LiveMeasurement::takeReply(const QByteArray &reply)
{
    // The frame runs 1, 2, 3, 4, 1, and the first reply after 0 gives 1. An invalid reply also
    // advances it.
    m_frameIndex = m_frameIndex + 1 > AnimationFrames ? 1 : m_frameIndex + 1;
    Q_EMIT frameChanged(m_frameIndex);
    const std::optional<quint8> value = decodeMeasurement(reply);
    if (!value) {
        ++m_missed;
        Q_EMIT missed();
        return;
    }
    const quint8 counts = *value;
    double volts = qQNaN();
    if (const Project *current = project())
        volts = current->toHumanRange(Fixed4::fromInt(counts));
    m_missed = 0;
    Q_EMIT valueMeasured(volts, counts);
}

QCoro::Task<void> LiveMeasurement::waitWhileExchangeBusy()
{
    // The loop checks again after each signal, because a new tick may have set the flag before
    // this resumes.
    while (m_exchangeBusy)
        co_await qCoro(this, &LiveMeasurement::exchangeIdle);
}

void LiveMeasurement::enterCommand()
{
    // The signal fires only when the count goes from 0 to 1 or from 1 to 0, so nested commands do
    // not repeat it.
    if (m_commands++ == 0)
        Q_EMIT commandRunningChanged(true);
}

void LiveMeasurement::leaveCommand()
{
    if (--m_commands == 0)
        Q_EMIT commandRunningChanged(false);
}

MeasurementStepAside::MeasurementStepAside(LiveMeasurement *measurement)
    : m_measurement(measurement)
    , m_wasMeasuring(measurement && measurement->timer().isActive())
{
    if (!m_measurement)
        return;
    m_measurement->enterCommand();
    // The destructor does not run when a constructor throws, so the count is undone here to keep
    // it balanced.
    try {
        if (m_wasMeasuring)
            m_measurement->setRunning(false);
    } catch (...) {
        m_measurement->leaveCommand();
        throw;
    }
}

QCoro::Task<void> MeasurementStepAside::settle()
{
    if (m_measurement)
        co_await m_measurement->waitWhileExchangeBusy();
}

MeasurementStepAside::~MeasurementStepAside()
{
    if (!m_measurement)
        return;
    // The count drops first because switchOn refuses while a command is running.
    m_measurement->leaveCommand();
    if (!m_wasMeasuring)
        return;
    try {
        m_measurement->setRunning(true);
    } catch (...) {
        // Reported by setRunning's own guard; a destructor must not pass it on.
    }
}

} // namespace Vorlix
