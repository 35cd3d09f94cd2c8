/*
 * Frames a module command: a measurement step-aside held for the scope's life, and a count of
 * uncaught exceptions taken at construction.
 */
#include "device/flows/commandscope.h"

#include "device/flows/flowsupport.h"
#include "device/link/transfermonitor.h"
#include "model/userinterface.h"

#include <exception>

namespace Vorlix {

ModuleCommandScope::ModuleCommandScope(const ModuleContext &context)
    : m_context(context)
    , m_aside(context.measurement)
    , m_exceptions(std::uncaught_exceptions())
{}

ModuleCommandScope::~ModuleCommandScope()
{
    // The count taken at construction tells a normal end from unwinding, even when the scope
    // itself lives inside a catch block.
    if (m_headingLogged && std::uncaught_exceptions() == m_exceptions)
        m_context.messages().addLine(QString(), HeadingIndent);
    if (m_context.transfers)
        m_context.transfers->clearStop();
}

void ModuleCommandScope::logHeading(const QString &heading)
{
    m_context.messages().addLine(heading, HeadingIndent);
    m_headingLogged = true;
}

} // namespace Vorlix
