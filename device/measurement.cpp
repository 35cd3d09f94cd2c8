#include "device/measurement.h"

#include "device/comm.h"
#include "device/transactions.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userinterface.h"

#include <QCoreApplication>
#include <QThread>

namespace Vorlix {

namespace {

constexpr quint8 Slash = 0x2F;
constexpr quint8 MeasurementLetter = 0x6D; // "m"

const QString NoValue = QStringLiteral("-");

// Exchange busy for one tick, cleared on every way out: a failure inside the tick must not leave
// every later command waiting for it.
class ExchangeBusyScope
{
public:
    explicit ExchangeBusyScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ExchangeBusyScope() { m_flag = false; }
    ExchangeBusyScope(const ExchangeBusyScope &) = delete;
    ExchangeBusyScope &operator=(const ExchangeBusyScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

LiveMeasurement::LiveMeasurement(ProjectSource project, QObject *parent)
    : QObject(parent)
    , m_project(std::move(project))
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveMeasurement::Timer_Timer);
}

LiveMeasurement::~LiveMeasurement()
{
    m_timer.stop();
    if (m_port >= 0) {
        try {
            Com_Close(m_port);
        } catch (...) {
            // Going away: nothing left to tell.
        }
    }
}

void LiveMeasurement::cmdMeasure_Click()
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
    if (m_port >= 0) {
        const qint32 port = m_port;
        m_port = -1;
        Com_Close(port);
    }
    m_port = -1;
    m_timer.stop();
    setCaption(QStringLiteral("Zapnout"));
    m_on = false;
    setPicture(StoppedPicture);
    showValues(NoValue, NoValue);
    Q_EMIT measuringChanged(false);
}

void LiveMeasurement::switchOn()
{
    // A command holds the port: measurement comes back when the command ends.
    if (commandRunning())
        return;
    const qint32 handle = Com_Init(CurrentPortName());
    if (handle < 0)
        return; // the port message has been shown
    m_port = handle;
    m_on = true;
    m_timer.start();
    setCaption(QStringLiteral("Vypnout"));
    setPicture(AnimationFrames);
    Q_EMIT measuringChanged(true);
}

void LiveMeasurement::SetMeasureState(bool wanted)
{
    guardedVoid(QStringLiteral("frmMain.SetMeasureState"), [&](Steps &at) {
        at(10);
        if (wanted != m_on)
            cmdMeasure_Click();
    });
}

void LiveMeasurement::Timer_Timer()
{
    guardedEvent(QStringLiteral("frmMain.Timer_Timer"), [&](Steps &at) {
        at(10);
        if (m_exchangeBusy)
            return; // the previous tick is still running (its message box may be open)
        ExchangeBusyScope busy(m_exchangeBusy);
        if (m_port < 0)
            return;
        at(20);
        switch (MeasurementExchange(m_port)) {
        case MeasurementResult::CommandFailed:
            at(30);
            SetMeasureState(false);
            return;
        case MeasurementResult::Missed:
            // Also a read that failed: the module may come back, and E033 ends it otherwise.
            ++m_missed;
            break;
        case MeasurementResult::Complete:
            at(40);
            takeReply();
            break;
        }
        at(50);
        if (m_missed >= MaxMissedReplies) {
            Ui().MsgBox(QStringLiteral("E033: Měření bylo přerušeno, zařízení neodpovídá!"),
                        MsgButtons::Ok, MsgIcon::Error);
            at(60);
            SetMeasureState(false);
            m_missed = 0;
        }
    });
}

void LiveMeasurement::takeReply()
{
    m_frameIndex = m_frameIndex + 1 > AnimationFrames ? 1 : m_frameIndex + 1;
    setPicture(m_frameIndex);
    const ReceiveBufferBytes &reply = ReceiveBuffer();
    if (reply[1] != Slash || reply[2] != MeasurementLetter) {
        ++m_missed;
        return;
    }
    const quint8 counts = reply[3];
    QString technical = m_technical;
    if (const Project *project = m_project ? m_project() : nullptr) {
        const double value = project->toHumanRange(Fixed4::fromInt(counts));
        technical = FixedText(value, 2) + QLatin1Char(' ') + HWList()(project->hwType()).Unit;
    }
    showValues(technical, QLatin1Char('(') + QString::number(counts) + QLatin1Char(')'));
    m_missed = 0;
}

void LiveMeasurement::WaitWhileExchangeBusy()
{
    while (m_exchangeBusy) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (m_exchangeBusy)
            QThread::msleep(5);
    }
}

void LiveMeasurement::showValues(const QString &technical, const QString &counts)
{
    m_technical = technical;
    m_counts = counts;
    Q_EMIT valuesChanged(m_technical, m_counts);
}

void LiveMeasurement::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT captionChanged(m_caption);
}

void LiveMeasurement::setPicture(int index)
{
    m_picture = index;
    Q_EMIT pictureChanged(m_picture);
}

void LiveMeasurement::enterCommand()
{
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
    try {
        if (m_wasMeasuring)
            m_measurement.SetMeasureState(false);
        m_measurement.WaitWhileExchangeBusy();
    } catch (...) {
        m_measurement.leaveCommand();
        throw;
    }
}

MeasurementStepAside::~MeasurementStepAside()
{
    m_measurement.leaveCommand();
    if (!m_wasMeasuring)
        return;
    try {
        m_measurement.SetMeasureState(true);
    } catch (...) {
        // Reported by SetMeasureState's own guard; a destructor must not pass it on.
    }
}

} // namespace Vorlix
