#pragma once

// Live measurement: while it is on, one port stays open and every 500 ms tick asks the module for
// its input ("M") and shows it in technical and in device units. The object also owns the
// application-wide flag exchange busy (a tick is talking to the module) and the bookkeeping of the
// rule every module command follows: switch measurement off, wait while exchange busy, work with
// its own port, switch measurement on again (MeasurementStepAside below).
//
// The main window owns one instance, shows its state in the frame "Online měření" (the button's
// caption and picture and the two values, see app/measurementpresenter.h) and connects the button
// to toggle() (through toggleMeasurement); the command-line tool owns one for its measure command.

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace Vorlix {

class Project;
class ModuleLink;
struct ModuleContext;

class LiveMeasurement : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 500;
    // Ticks in a row without a valid reply before measurement gives up (E033).
    static constexpr int MaxMissedReplies = 16;
    // Replies move an animation through frames 1 to AnimationFrames (0 before the first reply).
    static constexpr int AnimationFrames = 4;

    // The project whose range, resolution and unit turn counts into technical units (the main
    // window's current project; it may be replaced, so it is asked for on every reply).
    using ProjectSource = std::function<const Project *()>;

    explicit LiveMeasurement(ProjectSource project = {}, QObject *parent = nullptr);
    ~LiveMeasurement() override;

    // The port measurement opens and where its messages go, asked for each time measurement is
    // switched on (none: the system's port COM1 and the console). The context it gives must
    // stay while measurement is on.
    using ContextSource = std::function<const ModuleContext &()>;
    void setContextSource(ContextSource source) { m_contextSource = std::move(source); }

    bool isOn() const { return m_on; }
    // The link held open while measuring.
    bool isLinkOpen() const { return m_link != nullptr; }
    bool exchangeBusy() const { return m_exchangeBusy; }
    int missedReplies() const { return m_missed; }
    int frameIndex() const { return m_frameIndex; }
    // The project the values are converted with, or none.
    const Project *project() const { return m_project ? m_project() : nullptr; }

    // The measurement timer: 500 ms, stopped while measurement is off.
    QTimer &timer() { return m_timer; }

    // True while a module command has stepped aside for measurement and not yet finished. Module
    // commands started meanwhile (from a nested event loop) do nothing, and measurement cannot be
    // switched on, so that the port is never open twice and the current project not replaced
    // under a running command.
    bool commandRunning() const { return m_commands > 0; }

    // The measurement button: switches measurement on (opens the port of the context) or off.
    void toggle();
    // Switches measurement on or off unless it already is.
    void setRunning(bool wanted);
    // One tick; the timer calls it, tests may too. It ends when the module has answered or the
    // reads have timed out (a running tick makes a new one do nothing).
    QCoro::Task<void> tick();

    // Waits while exchange busy is true (lets a running tick finish).
    QCoro::Task<void> waitWhileExchangeBusy();

Q_SIGNALS:
    void runningChanged(bool on);
    // A valid reply: the input in technical units (NaN without a project to convert it) and in
    // device units.
    void valueMeasured(double volts, int counts);
    // A tick without a valid reply.
    void missed();
    // A reply arrived (valid or not): the animation moved on to frame index.
    void frameChanged(int index);
    void commandRunningChanged(bool running);
    // A tick's exchange has ended.
    void exchangeIdle();

private:
    friend class MeasurementStepAside;

    void switchOff();
    QCoro::Task<void> switchOn();
    // Closes the held link, unless a tick still uses it (the tick closes it then).
    void releaseLink();
    void takeReply(const QByteArray &reply);
    void enterCommand();
    void leaveCommand();

    ProjectSource m_project;
    ContextSource m_contextSource;
    // The context measurement was switched on with.
    const ModuleContext *m_context = nullptr;
    QTimer m_timer;
    bool m_on = false;
    std::unique_ptr<ModuleLink> m_link;
    bool m_exchangeBusy = false;
    int m_missed = 0;
    int m_frameIndex = 0;
    int m_commands = 0;
};

// Steps 1, 2 and 4 of the rule every module command follows, for the lifetime of the object:
// switches measurement off (noting whether it ran); settle() waits while exchange busy; the
// destructor switches it on again if it ran. Nested use (a comparison inside a write) is
// harmless: the inner one finds measurement off and leaves it so. Without a measurement
// (nullptr) it does nothing.
class MeasurementStepAside
{
public:
    explicit MeasurementStepAside(LiveMeasurement *measurement);
    ~MeasurementStepAside();
    MeasurementStepAside(const MeasurementStepAside &) = delete;
    MeasurementStepAside &operator=(const MeasurementStepAside &) = delete;

    QCoro::Task<void> settle();
    bool wasMeasuring() const { return m_wasMeasuring; }
    // Measurement stays off when the command ends (Verify refusing a project without a table).
    void keepOff() { m_wasMeasuring = false; }

private:
    LiveMeasurement *m_measurement;
    bool m_wasMeasuring;
};

} // namespace Vorlix
