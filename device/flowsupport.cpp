/*
 * Shows an error in a message box with one Ok button, and tells whether a project has a non-empty
 * switching table.
 */
#include "device/flowsupport.h"

#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

void ShowError(const QString &text)
{
    Ui().MsgBox(text, MsgButtons::Ok, MsgIcon::Error);
}

bool HasSwitchingTable(const Project &project)
{
    return project.table() && !project.table()->isEmpty();
}

} // namespace Vorlix
