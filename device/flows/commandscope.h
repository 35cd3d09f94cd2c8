#pragma once

// The frame every module command shares: it does nothing while another command runs, steps aside
// for live measurement for its whole length, opens its log block with a heading and closes it with
// an empty line.

#include "device/flows/measurement.h"
#include "device/link/modulecontext.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

class ModuleCommandScope
{
public:
    // Another module command is running on the context's port: the command returns its
    // "ignored" result without touching anything.
    static bool busy(const ModuleContext &context)
    {
        return context.measurement && context.measurement->commandRunning();
    }

    // Switches live measurement off until the scope ends; stepAside() then waits for a
    // measurement exchange still on the line.
    explicit ModuleCommandScope(const ModuleContext &context);
    // Logs the closing empty line when a heading was logged, then lets measurement run again and
    // forgets a stop of the command (TransferMonitor::stopCommand). A failure travelling through
    // leaves the log as it stands.
    ~ModuleCommandScope();

    ModuleCommandScope(const ModuleCommandScope &) = delete;
    ModuleCommandScope &operator=(const ModuleCommandScope &) = delete;

    QCoro::Task<void> stepAside() { return m_aside.settle(); }
    // Logs the heading of the command.
    void logHeading(const QString &heading);
    // Measurement stays off when the command ends.
    void keepMeasurementOff() { m_aside.keepOff(); }

private:
    const ModuleContext &m_context;
    MeasurementStepAside m_aside;
    bool m_headingLogged = false;
    int m_exceptions;
};

} // namespace Vorlix
