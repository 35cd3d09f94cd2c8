// The main window's module commands, parameter lists and live measurement: each hands over to
// the module session of the window's port (device/session/modulesession.h), which runs the flows
// of device/ guarded under these handlers' own labels (MainWindow.writeToModule, ...). The window
// follows the session: its module controls wait while a command runs, the frame "Informace o
// modulu" shows the identity a command read.

#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "device/flows/modulecommands.h"
#include "model/failure.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace Vorlix {

void MainWindow::toggleMeasurement()
{
    m_modules->measurement().toggle();
}

void MainWindow::openCalibration()
{
    guardedEvent(QStringLiteral("frmMain.mnCalibration_Click"), [&](Steps &at) {
        at(10);
        m_modules->showCalibration();
    });
}

void MainWindow::initCombos()
{
    m_lists->initCombos();
}

void MainWindow::setCombos()
{
    m_lists->setCombos();
}

void MainWindow::newProject()
{
    m_lifecycle->newProject();
}

// The module-type list draws its entries through the item roles: there is nothing to hook.
void MainWindow::hookParameterFrame() {}
void MainWindow::unhookParameterFrame() {}

void MainWindow::setMeasureState(bool on)
{
    m_modules->measurement().setRunning(on);
}

bool MainWindow::exchangeBusy() const
{
    return m_modules->measurement().exchangeBusy();
}

void MainWindow::enableModuleCommands(bool enabled)
{
    m_readButton->setEnabled(enabled);
    m_writeButton->setEnabled(enabled);
    for (QComboBox *list : {m_hwTypeCombo, m_rangeCombo, m_outputsCombo})
        list->setEnabled(enabled);
    for (QAction *action : std::as_const(m_moduleActions))
        action->setEnabled(enabled);
}

void MainWindow::setDeviceInfoFrame(const Project &module)
{
    guardedVoid(QStringLiteral("frmMain.SetDeviceInfoFrame"), [&](Steps &at) {
        at(10);
        const DeviceInfoTexts texts = deviceInfoFrameTexts(module);
        at(20);
        showDeviceInfo(m_deviceInfo, texts);
    });
}

} // namespace Vorlix
