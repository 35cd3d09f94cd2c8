/*
 * Provides the awaited error box that module commands share, and the test for a switching table
 * with at least one column.
 */
#include "device/flows/flowsupport.h"

#include "device/link/modulecontext.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

QCoro::Task<void> showError(const ModuleContext &context, QString text)
{
    co_await askUser(context.user(), text, MsgButtons::Ok, MsgIcon::Error);
}

bool hasSwitchingTable(const Project &project)
{
    // A missing table and an empty one both count as none.
    return project.table() && !project.table()->isEmpty();
}

} // namespace Vorlix
