/*
 * While on, LiveMeasurement asks the module for a value every TickMs over its own ModuleLink,
 * which switchOn opens and switchOff closes. Each tick either stops on a failed command, counts a
 * missed reply, or decodes the value and emits it. Commands that need the port wrap themselves in
 * MeasurementStepAside. It counts them, stops measuring and waits until any running tick has
 * ended, and on destruction restarts measuring if it was on. m_exchangeBusy is the state shared
 * between ticks and that wait.
 */
#include "device/measurement.h"

#include "device/codecs.h"
#include "device/link.h"
#include "device/linkerror.h"
#include "device/transactions.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userinterface.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>

namespace Vorlix {

LiveMeasurement::LiveMeasurement(ProjectSource project, QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveMeasurement::tick);
}

LiveMeasurement::~LiveMeasurement()
{
    m_timer.stop();
    m_link.reset(); // closes the port
}

void LiveMeasurement::toggle()
{
    guardedVoid(QStringLiteral("frmMain.cmdMeasure_Click"), [&](Steps &at) {
        at(10);
        if (m_on)
            switchOff();
        else
            switchOn();
    });
}

void LiveMeasurement::switchOff()
{
    // Moving the link out leaves m_link empty even when close is never reached, and the link is
    // destroyed at the end of this statement.
    if (std::unique_ptr<ModuleLink> link = std::move(m_link))
        link->close();
    m_timer.stop();
    m_on = false;
    Q_EMIT runningChanged(false);
}

void LiveMeasurement::switchOn()
{
    // A command holds the port: measurement comes back when the command ends.
    if (commandRunning())
        return;
    auto link = ModuleLink::open(currentPortName(), showLinkError);
    if (!link)
        return; // the port message has been shown
    m_link = std::move(*link);
    m_on = true;
    m_timer.start();
    Q_EMIT runningChanged(true);
}

void LiveMeasurement::setRunning(bool wanted)
{
    guardedVoid(QStringLiteral("frmMain.SetMeasureState"), [&](Steps &at) {
        at(10);
        // Only a change of state toggles, so setRunning(false) while off does nothing.
        if (wanted != m_on)
            toggle();
    });
}

void LiveMeasurement::tick()
{
    guardedEvent(QStringLiteral("frmMain.Timer_Timer"), [&](Steps &at) {
        at(10);
        if (m_exchangeBusy)
            return; // the previous tick is still running (its message box may be open)
        // Cleared on every way out: a failure inside the tick must not leave every later command
        // waiting for it.
        const QScopedValueRollback<bool> busy(m_exchangeBusy, true);
        if (!m_link)
            return;
        at(20);
        const MeasurementReply measured = measure(*m_link);
        switch (measured.result) {
        // The command could not be sent: measuring stops at once and no miss is counted.
        case MeasurementResult::CommandFailed:
            at(30);
            setRunning(false);
            return;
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
        // Only a decoded reply sets m_missed back to zero, so the limit counts misses in a row.
        // After E033 the count is cleared, so the next switch-on starts from zero.
        if (m_missed >= MaxMissedReplies) {
            Ui().MsgBox(QStringLiteral("E033: Měření bylo přerušeno, zařízení neodpovídá!"),
                        MsgButtons::Ok, MsgIcon::Error);
            at(60);
            setRunning(false);
            m_missed = 0;
        }
    });
}

void LiveMeasurement::takeReply(const QByteArray &reply)
{
    // Cycles through 1..AnimationFrames: were it 4, index 4 becomes 1 and index 2 becomes 3.
    m_frameIndex = m_frameIndex + 1 > AnimationFrames ? 1 : m_frameIndex + 1;
    Q_EMIT frameChanged(m_frameIndex);
    const std::optional<quint8> value = decodeMeasurement(reply);
    if (!value) {
        ++m_missed;
        Q_EMIT missed();
        return;
    }
    const quint8 counts = *value;
    // Stays NaN without a project, and the raw counts are still emitted.
    double volts = qQNaN();
    if (const Project *current = project())
        volts = current->toHumanRange(Fixed4::fromInt(counts));
    m_missed = 0;
    Q_EMIT valueMeasured(volts, counts);
}

void LiveMeasurement::WaitWhileExchangeBusy()
{
    // Processing events lets a tick that is still running, and any message box it holds, come to
    // its end. The short sleep keeps this loop from spinning at full speed meanwhile.
    while (m_exchangeBusy) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (m_exchangeBusy)
            QThread::msleep(5);
    }
}

void LiveMeasurement::enterCommand()
{
    // Only the first enter and the last leave emit, so two nested commands give one true and one
    // false.
    if (m_commands++ == 0)
        Q_EMIT commandRunningChanged(true);
}

void LiveMeasurement::leaveCommand()
{
    if (--m_commands == 0)
        Q_EMIT commandRunningChanged(false);
}

MeasurementStepAside::MeasurementStepAside(LiveMeasurement &measurement)
    : m_measurement(measurement)
    , m_wasMeasuring(measurement.timer().isActive())
{
    m_measurement.enterCommand();
    // A constructor that throws gets no destructor call, so the command count is undone here
    // before the exception goes on.
    try {
        if (m_wasMeasuring)
            m_measurement.setRunning(false);
        m_measurement.WaitWhileExchangeBusy();
    } catch (...) {
        m_measurement.leaveCommand();
        throw;
    }
}

MeasurementStepAside::~MeasurementStepAside()
{
    // The count is lowered before restarting, because switchOn returns at once while
    // commandRunning() holds.
    m_measurement.leaveCommand();
    if (!m_wasMeasuring)
        return;
    try {
        m_measurement.setRunning(true);
    } catch (...) {
        // Reported by setRunning's own guard; a destructor must not pass it on.
    }
}

} // namespace Vorlix
