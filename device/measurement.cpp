#include "device/measurement.h"

#include "device/codecs.h"
#include "device/link.h"
#include "device/linkerror.h"
#include "device/transactions.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/hardware.h"
#include "model/userinterface.h"

#include <QCoreApplication>
#include <QThread>

namespace Vorlix {

namespace {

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
    m_link.reset(); // closes the port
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
    if (std::unique_ptr<ModuleLink> link = std::move(m_link))
        link->close();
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
    auto link = ModuleLink::open(currentPortName(), showLinkError);
    if (!link)
        return; // the port message has been shown
    m_link = std::move(*link);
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
        if (!m_link)
            return;
        at(20);
        const MeasurementReply measured = measure(*m_link);
        switch (measured.result) {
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
            takeReply(measured.reply);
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

void LiveMeasurement::takeReply(const QByteArray &reply)
{
    m_frameIndex = m_frameIndex + 1 > AnimationFrames ? 1 : m_frameIndex + 1;
    setPicture(m_frameIndex);
    const std::optional<quint8> value = decodeMeasurement(reply);
    if (!value) {
        ++m_missed;
        return;
    }
    const quint8 counts = *value;
    QString technical = m_technical;
    if (const CHardware *project = m_project ? m_project() : nullptr) {
        const double value = project->GetHumanCompRange(Fixed4::fromInt(counts));
        technical = FixedText(value, 2) + QLatin1Char(' ') + HWList()(project->HWType()).Unit;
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
