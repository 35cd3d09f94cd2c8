#pragma once

// ModuleController: runs the module commands of one port, one at a time, and applies what they
// return to the project document: a Read replaces the project, a Write hands back the table as
// sent (equal neighbours merged), the calibration write its values. It owns what the commands
// share on that port: the live measurement, the transfer monitor, the comparison report and the
// command context. The window, the status bar and the calibration dialog connect to its signals;
// a command started while another runs does nothing.

#include "device/calibrationcommand.h"
#include "device/comparison.h"
#include "device/comparisonreport.h"
#include "device/compatibility.h"
#include "device/measurement.h"
#include "device/modulecommands.h"
#include "device/modulecontext.h"
#include "device/transfermonitor.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace Vorlix {

class Project;
class ProjectDocument;

class ModuleController final : public QObject
{
    Q_OBJECT

public:
    // The context of the next command, made when it starts (the port and options may have
    // changed since the last one); the controller adds its measurement and transfer monitor.
    using ContextSource = std::function<ModuleContext()>;

    ModuleController(ProjectDocument &document, ContextSource contextSource,
                     QObject *parent = nullptr);

    LiveMeasurement &measurement() { return m_measurement; }
    TransferMonitor &transfers() { return m_transfers; }
    ComparisonReport &report() { return m_report; }
    // The document's project.
    const Project &project() const;
    // A command of this controller is running.
    bool running() const { return m_running; }

    // The commands. Each returns at once; the command goes on in the event loop and ends with
    // commandFinished. askForSave is the question before a Read drops the current project.
    void write();
    void read(const std::function<bool()> &askForSave);
    void identity();
    void verify();
    // The toolbar's comparison: emits comparisonShown whatever the answer.
    void compare();
    // The calibration dialog's write; the result when it ends (Ignored while another runs).
    QCoro::Task<CalibrationWriteOutcome> writeCalibration(CalibrationValues values);

    // What the commands hand back, into the document as one undoable step each, marked
    // modified: the calibration dialog's values, the table a Write sent (equal neighbours
    // merged), the module's contents a Read brought (the file name stays).
    void applyCalibration(const CalibrationValues &values);
    void applyWrittenTable(const SwitchingTable &table);
    void applyReadModule(const Project &module);

Q_SIGNALS:
    void commandStarted();
    // The running transfer's characters.
    void progress(int done, int total);
    void commandFinished();
    // A module's identity has been read (a Read or the identity command).
    void identityRead(const Vorlix::Project &module);
    // The comparison report is to be shown (after Compare, or a Write whose check differs).
    void comparisonShown();

private:
    // Starts the command unless one runs; it is marked running until it ends.
    bool begin();
    void end();
    const ModuleContext &freshContext();

    QCoro::Task<void> runWrite();
    QCoro::Task<void> runRead();
    QCoro::Task<void> runIdentity();
    QCoro::Task<void> runVerify();
    QCoro::Task<void> runCompare();

    ProjectDocument &m_document;
    ContextSource m_contextSource;
    ModuleContext m_context;
    TransferMonitor m_transfers;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    bool m_running = false;
};

} // namespace Vorlix
