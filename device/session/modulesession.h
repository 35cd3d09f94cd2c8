#pragma once

// ModuleSession: the module commands of one port, one at a time, and what they share there: the
// command context (made afresh from its source when a command starts, as the port and options may
// have changed), the transfer monitor, the live measurement, the comparison report and the
// identity of the module last heard from. The window, vorlix-cli and the calibration dialog run
// their commands through it; what a command hands back comes out as signals (a Read's module, a
// Write's merged table, the calibration values taken), which each user applies to its own project.
// A command started while another runs does nothing and returns its "ignored" result.

#include "device/flows/calibrationcommand.h"
#include "device/flows/comparison.h"
#include "device/flows/comparisonreport.h"
#include "device/flows/compatibility.h"
#include "device/flows/measurement.h"
#include "device/flows/modulecommands.h"
#include "device/link/modulecontext.h"
#include "device/link/transfermonitor.h"
#include "model/project.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace Vorlix {

class ModuleSession final : public QObject
{
    Q_OBJECT

public:
    // The project the commands work on and the file it came from.
    struct ProjectSource
    {
        std::function<const Project &()> project;
        std::function<QString()> fileName;
    };
    // The context of the next command; the session adds its monitor and measurement.
    using ContextSource = std::function<ModuleContext()>;

    ModuleSession(ProjectSource project, ContextSource context, QObject *parent = nullptr);

    const ModuleContext &context() const { return m_context; }
    LiveMeasurement &measurement() { return m_measurement; }
    TransferMonitor &transfers() { return m_transfers; }
    ComparisonReport &report() { return m_report; }
    // A command of this session, or of another user of its measurement, is running.
    bool busy() const { return m_running || m_measurement.commandRunning(); }
    // The module as its last image showed it (a Read, the identity, a Verify or a Write's check).
    const std::optional<Project> &identity() const { return m_identity; }

    // What a Read asks before the module's contents replace the project (whether to save it
    // first); false leaves everything as it is. None: nothing to ask.
    void setReplaceQuestion(std::function<bool()> ask) { m_askForSave = std::move(ask); }

    // The commands; each ends with its outcome. A Read asks askForSave first (none: the replace
    // question) and does nothing when it answers false.
    QCoro::Task<WriteOutcome> write();
    QCoro::Task<ReadOutcome> read(std::function<bool()> askForSave = {});
    QCoro::Task<ReadOutcome> readIdentity();
    QCoro::Task<VerifyOutcome> verify();
    QCoro::Task<Comparison> compare();
    QCoro::Task<CalibrationWriteOutcome> writeCalibration(CalibrationValues values);

Q_SIGNALS:
    void commandStarted();
    // The running transfer's characters.
    void progress(int done, int total);
    void commandFinished();
    // A Read or the identity command has read the module's identity.
    void identityRead(const Vorlix::Project &module);
    // A Read brought the module's contents: they become the project (the file name stays).
    void moduleRead(const Vorlix::Project &module);
    // A Write sent the table with equal neighbours merged: the project takes it.
    void tableSent(const Vorlix::SwitchingTable &table);
    // The calibration write took these values into the project.
    void calibrationTaken(const Vorlix::CalibrationValues &values);
    // The comparison report is to be shown (after Compare, or a Write whose check differs).
    void comparisonReady();

private:
    // Starts a command unless one runs; it counts as running until end().
    bool begin();
    void end();
    const ModuleContext &freshContext();
    const Project &project() const { return m_project.project(); }
    QString fileName() const { return m_project.fileName ? m_project.fileName() : QString(); }
    void noteIdentity(const std::optional<Project> &module);

    ProjectSource m_project;
    ContextSource m_contextSource;
    ModuleContext m_context;
    TransferMonitor m_transfers;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    std::optional<Project> m_identity;
    std::function<bool()> m_askForSave;
    bool m_running = false;
};

} // namespace Vorlix
