#pragma once

// vorlix-cli's side of the module commands: the project of the command line, the live
// measurement that only the measure command switches on, the transfer monitor that Ctrl+C stops,
// the comparison report kept for printing and the module identity, with the context the
// commands run on (the terminal's boxes and log, the port of settings.ini and --port, the
// backup folder beside settings.ini). It runs the command coroutines and keeps what they return.

#include "device/calibrationcommand.h"
#include "device/comparison.h"
#include "device/comparisonreport.h"
#include "device/compatibility.h"
#include "device/measurement.h"
#include "device/modulecommands.h"
#include "device/modulecontext.h"
#include "device/transfermonitor.h"
#include "model/project.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace Vorlix {

class CliModuleHost
{
public:
    // The context without its measurement and monitor, which the host adds.
    explicit CliModuleHost(ModuleContext context);

    const ModuleContext &context() const { return m_context; }
    // The command line's project, read from `fileName` by the session.
    Project &current() { return m_project; }
    const QString &projectFileName() const { return m_fileName; }
    void setProjectFileName(const QString &fileName) { m_fileName = fileName; }
    LiveMeasurement &Measurement() { return m_measurement; }
    ComparisonReport &CompareReport() { return m_report; }
    TransferMonitor &transfers() { return m_transfers; }

    // The commands; what they return goes into the project, the identity and the report.
    QCoro::Task<bool> identity();
    QCoro::Task<ReadOutcome> read();
    QCoro::Task<VerifyOutcome> verify();
    QCoro::Task<WriteOutcome> write();
    QCoro::Task<Comparison> compare();
    QCoro::Task<CalibrationWriteOutcome> calibrate();

    // The texts the frame "Informace o modulu" would show; nothing before an identity was read.
    const std::optional<DeviceInfoTexts> &deviceInfo() const { return m_deviceInfo; }
    // A Write found differences and would show the comparison window.
    bool comparisonShown() const { return m_comparisonShown; }

private:
    Project m_project;
    QString m_fileName;
    ModuleContext m_context;
    TransferMonitor m_transfers;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    std::optional<DeviceInfoTexts> m_deviceInfo;
    bool m_comparisonShown = false;
};

} // namespace Vorlix
