#pragma once

// SeriesStation: one port of a series. It asks the module's identity quietly every poll period
// until a module answers, writes it as a single Write does (without the question), proves it by
// reading it back, hands its entry on to be kept, and waits until the module is unplugged before
// it waits for the next one. Its state, the progress of the module in hand, its counters and the
// last module are signals, for a terminal and for a window alike.
//
// Several stations run side by side in one event loop: the link is event-driven, so each port's
// cycle is a coroutine that suspends while its module is busy. A port that cannot be opened (its
// adapter unplugged) is asked again every poll period, and used again when it is back.

#include "device/link/modulecontext.h"
#include "device/link/transfermonitor.h"
#include "device/record/seriesrecord.h"
#include "model/project.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace Vorlix {

// What a station asks of the series it belongs to.
struct SeriesStationHooks
{
    // The number of the module found now, counted over every port of the series; none when the
    // series has taken as many modules as it may.
    std::function<std::optional<int>()> claim;
    // The number the next module would get, and whether the series still takes one.
    std::function<int()> nextNumber;
    std::function<bool()> moreWanted;
    // Keeps the module's entry (its line, its record); false when it could not be kept: the
    // station stops.
    std::function<QCoro::Task<bool>(SeriesEntry entry)> keep;
    // The message codes shown on this port since the last call; none: no codes kept.
    std::function<QStringList()> takeCodes;
    // A stop asked for from outside the event loop (Ctrl+C): looked at as stop() is.
    std::function<bool()> stopRequested;
};

class SeriesStation final : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,              // not started yet
        WaitingForModule,  // asking for a module every poll period
        Writing,           // a module is in hand: checked, its contents kept, the images sent
        Verifying,         // the module is read back
        WaitingForRemoval, // its result is known; waiting until it is unplugged
        Stopped            // the series has ended on this port
    };
    Q_ENUM(State)

    // The context names the port, the user interface and the log of this station; without a
    // transfer monitor in it the station watches its transfers with its own.
    SeriesStation(ModuleContext context, Project project, QObject *parent = nullptr);

    // How often the identity is asked while waiting (default 1000 ms).
    void setPollInterval(int ms) { m_pollMs = ms; }

    const ModuleContext &context() const { return m_context; }
    // The port name as the series shows it ("COM1" or a device path).
    const QString &portName() const { return m_context.portName; }
    // The device it opens, as the record names the port.
    QString device() const { return m_context.device(); }

    // The cycle, until stop(), the series' count or a module that could not be kept.
    QCoro::Task<void> run(SeriesStationHooks hooks);
    // No new module: a module in hand is finished and kept first; a wait ends at once.
    void stop();
    bool stopRequested() const
    {
        return m_stopRequested || (m_hooks.stopRequested && m_hooks.stopRequested());
    }
    // stop() came while the station waited for a module or for its removal.
    bool stoppedWaiting() const { return m_stoppedWaiting; }

    State state() const { return m_state; }
    // Of the module in hand, 0 to 100.
    int percent() const { return m_percent; }
    const SeriesSummary &summary() const { return m_summary; }
    const std::optional<SeriesEntry> &lastModule() const { return m_last; }

signals:
    void stateChanged(Vorlix::SeriesStation::State state);
    void progressChanged(int percent);
    // A module's result is known (the counters and the last module changed).
    void moduleFinished(const Vorlix::SeriesEntry &entry);
    // What the operator needs while waiting ("Čekám na modul č. 2 ..."), without a line end.
    void notice(const QString &text);
    // The port cannot be opened: said once per wait.
    void portUnavailable();
    void finished();

private:
    // The image of the module that answered; none after stop() or once the series has enough.
    QCoro::Task<std::optional<QByteArray>> waitForModule();
    // True once no module answers; false after stop() or once the series wants no more.
    QCoro::Task<bool> waitForRemoval();
    // Waits out the rest of the poll period; false after stop() or once the series wants no
    // more.
    QCoro::Task<bool> waitRestOf(qint64 startedMs);
    SeriesEntry describe(int number, const QByteArray &image, const SeriesWrite &written) const;

    void setState(State state);
    void setPercent(int percent);
    void transferStarted(TransferActivity activity, int total);

    ModuleContext m_context;
    Project m_project;
    TransferMonitor m_ownTransfers;
    SeriesStationHooks m_hooks;
    int m_pollMs = 1000;
    bool m_stopRequested = false;
    bool m_stoppedWaiting = false;
    State m_state = State::Idle;
    int m_percent = 0;
    // Characters of the module in hand in the transfers that have ended.
    int m_doneBefore = 0;
    int m_runningTotal = 0;
    SeriesSummary m_summary;
    std::optional<SeriesEntry> m_last;
};

} // namespace Vorlix
