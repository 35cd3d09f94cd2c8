// The main window's module commands, parameter lists and live measurement. They do nothing yet:
// the module commands replace these bodies.

#include "app/mainwindow.h"

namespace Vorlix {

void frmMain::cmdDownload_Click() {}
void frmMain::cmdUpload_Click() {}
void frmMain::cmdMeasure_Click() {}
void frmMain::Compare() {}
void frmMain::Verify() {}
void frmMain::DeviceInfo() {}
void frmMain::mnCalibration_Click() {}

void frmMain::InitCombos() {}
void frmMain::SetCombos() {}
void frmMain::HookParameterFrame() {}
void frmMain::UnhookParameterFrame() {}

void frmMain::SetMeasureState(bool) {}
bool frmMain::ExchangeBusy() const
{
    return false;
}

} // namespace Vorlix
