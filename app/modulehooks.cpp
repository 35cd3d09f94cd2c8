// The main window's module commands, parameter lists and live measurement: each hands over to
// the module session of the window's port (device/session/modulesession.h), which runs the flows
// of device/ guarded under these handlers' own labels (frmMain.cmdDownload_Click, ...). The window
// follows the session: its module controls wait while a command runs, the frame "Informace o
// modulu" shows the identity a command read.

#include "app/mainwindow.h"
#include "app/modulecommandshost.h"
#include "device/modulecommands.h"
#include "model/failure.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace Vorlix {

void frmMain::cmdMeasure_Click()
{
    m_modules->Measurement().toggle();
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
    m_lists->InitCombos();
}

void frmMain::SetCombos()
{
    m_lists->SetCombos();
}

void frmMain::NewProject()
{
    m_lifecycle->NewProject();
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

void frmMain::enableModuleCommands(bool enabled)
{
    m_cmdUpload->setEnabled(enabled);
    m_cmdDownload->setEnabled(enabled);
    for (QComboBox *list : {m_cboHWType, m_cboRange, m_cboOutputs})
        list->setEnabled(enabled);
    for (QAction *action : std::as_const(m_moduleActions))
        action->setEnabled(enabled);
}

void frmMain::SetDeviceInfoFrame(const Project &module)
{
    guardedVoid(QStringLiteral("frmMain.SetDeviceInfoFrame"), [&](Steps &at) {
        at(10);
        const DeviceInfoTexts texts = deviceInfoFrameTexts(module);
        at(20);
        ShowDeviceInfo(m_deviceInfo, texts);
    });
}

} // namespace Vorlix
