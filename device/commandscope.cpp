/*
 * Brackets a module command. The step-aside member keeps live measurement off for the scope's
 * whole life, and the destructor closes a logged heading with an empty line unless an exception is
 * unwinding through the scope.
 */
#include "device/commandscope.h"

#include "device/flowsupport.h"
#include "model/userinterface.h"

#include <exception>

namespace Vorlix {

ModuleCommandScope::ModuleCommandScope(LiveMeasurement &measurement)
    : m_aside(measurement)
    , m_exceptions(std::uncaught_exceptions())
{}

ModuleCommandScope::ModuleCommandScope(LiveMeasurement &measurement, const QString &heading)
    : ModuleCommandScope(measurement)
{
    logHeading(heading);
}

ModuleCommandScope::~ModuleCommandScope()
{
    if (m_headingLogged && std::uncaught_exceptions() == m_exceptions)
        Log().addLine(QString(), HeadingIndent);
}

void ModuleCommandScope::logHeading(const QString &heading)
{
    Log().addLine(heading, HeadingIndent);
    m_headingLogged = true;
}

} // namespace Vorlix
