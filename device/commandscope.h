#pragma once

// The frame every module command shares: it does nothing while another command runs, steps aside
// for live measurement for its whole length, opens its log block with a heading and closes it with
// an empty line.

#include "device/measurement.h"

#include <QString>

#include <optional>

namespace Vorlix {

class ModuleCommandScope
{
public:
    // Another module command is running (a nested event loop started this one): the command
    // returns its "ignored" result without touching anything.
    static bool busy(const LiveMeasurement &measurement) { return measurement.commandRunning(); }

    // Steps aside for live measurement until the scope ends.
    explicit ModuleCommandScope(LiveMeasurement &measurement);
    // The same, then logs the heading.
    ModuleCommandScope(LiveMeasurement &measurement, const QString &heading);
    // Logs the closing empty line when a heading was logged, then lets measurement run again. A
    // failure travelling through leaves the log as it stands.
    ~ModuleCommandScope();

    ModuleCommandScope(const ModuleCommandScope &) = delete;
    ModuleCommandScope &operator=(const ModuleCommandScope &) = delete;

    // Logs the heading of a command that had to check something first.
    void logHeading(const QString &heading);
    // Measurement stays off when the command ends.
    void keepMeasurementOff() { m_aside.keepOff(); }

private:
    MeasurementStepAside m_aside;
    bool m_headingLogged = false;
    int m_exceptions;
};

} // namespace Vorlix
