// The main window's module commands, parameter lists and live measurement: each hands over to
// the flows of device/ through the window's module host (app/modulecommandshost.h). The flows
// are guarded under these handlers' own labels (frmMain.cmdDownload_Click, ...).

#include "app/mainwindow.h"
#include "app/modulecommandshost.h"
#include "device/compatibility.h"
#include "device/modulecommands.h"
#include "model/failure.h"

namespace Vorlix {

void frmMain::cmdDownload_Click()
{
    Vorlix::writeProject(*m_modules);
}

void frmMain::cmdUpload_Click()
{
    Vorlix::readModule(*m_modules);
}

void frmMain::cmdMeasure_Click()
{
    m_modules->Measurement().toggle();
}

void frmMain::Compare()
{
    m_modules->CompareAndShow();
}

void frmMain::Verify()
{
    Vorlix::verifyProject(*m_modules);
}

void frmMain::DeviceInfo()
{
    Vorlix::readIdentity(*m_modules);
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
