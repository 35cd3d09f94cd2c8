// The main window's module commands, parameter lists and live measurement: each hands over to
// the controller of the window's port (app/modulecontroller.h), which runs the flows of device/
// guarded under these handlers' own labels (frmMain.cmdDownload_Click, ...).

#include "app/mainwindow.h"
#include "app/modulecommandshost.h"
#include "model/failure.h"

namespace Vorlix {

void frmMain::cmdDownload_Click()
{
    m_modules->controller().write();
}

void frmMain::cmdUpload_Click()
{
    m_modules->controller().read([this] { return lifecycle().AskForSave(); });
}

void frmMain::cmdMeasure_Click()
{
    m_modules->Measurement().toggle();
}

void frmMain::Compare()
{
    m_modules->controller().compare();
}

void frmMain::Verify()
{
    m_modules->controller().verify();
}

void frmMain::DeviceInfo()
{
    m_modules->controller().identity();
}

void frmMain::mnCalibration_Click()
{
    guardedEvent(QStringLiteral("frmMain.mnCalibration_Click"), [&](Steps &at) {
        at(10);
        m_modules->ShowCalibration();
    });
}

void frmMain::InitCombos()
{
    m_modules->lists().InitCombos();
}

void frmMain::SetCombos()
{
    m_modules->lists().SetCombos();
}

// The module-type list draws its entries through the item roles: there is nothing to hook.
void frmMain::HookParameterFrame() {}
void frmMain::UnhookParameterFrame() {}

void frmMain::SetMeasureState(bool on)
{
    m_modules->Measurement().setRunning(on);
}

bool frmMain::ExchangeBusy() const
{
    return m_modules->Measurement().exchangeBusy();
}

} // namespace Vorlix
