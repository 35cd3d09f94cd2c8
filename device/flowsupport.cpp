#include "device/flowsupport.h"

#include "model/hardware.h"
#include "model/userinterface.h"

namespace Vorlix {

void ShowError(const QString &text)
{
    Ui().MsgBox(text, MsgButtons::Ok, MsgIcon::Error);
}

bool HasSwitchingTable(const CHardware &project)
{
    return project.DataTable() && !project.DataTable()->isEmpty();
}

} // namespace Vorlix
