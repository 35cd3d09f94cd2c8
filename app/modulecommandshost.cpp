#include "app/modulecommandshost.h"

#include "app/frmcalibration.h"
#include "app/frmcomparelog.h"
#include "app/mainwindow.h"
#include "app/moduleframes.h"
#include "app/projectdocument.h"
#include "app/projectundo.h"
#include "device/comparison.h"
#include "device/modulecommands.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/settingslocation.h"
#include "model/userinterface.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmMain.");

// The toolbar keys that talk to the module.
const QStringList ModuleKeys = {QStringLiteral("Upload"), QStringLiteral("Download"),
                                QStringLiteral("Compare"), QStringLiteral("Verify"),
                                QStringLiteral("Device Info")};

} // namespace

ModuleCommandsHost::ModuleCommandsHost(frmMain &window, ProjectDocument &document)
    : m_window(window)
    , m_document(document)
    , m_controller(std::make_unique<ModuleController>(document, [this] { return windowContext(); }))
{
    m_lists = std::make_unique<ParameterLists>(window.cboHWType(), window.cboRange(),
                                               window.cboOutputs(), *this);
    m_measurementFrame = std::make_unique<MeasurementFrame>(
        Measurement(), window.cmdMeasure(),
        [&window](int picture) { window.setMeasurePicture(picture); }, window.lblMeasureU(),
        window.lblMeasureAD());
    connect(&Measurement(), &LiveMeasurement::commandRunningChanged, this,
            [this](bool running) { enableModuleCommands(!running); });
    connect(m_controller.get(), &ModuleController::identityRead, this,
            &ModuleCommandsHost::showIdentity);
    connect(m_controller.get(), &ModuleController::comparisonShown, this,
            &ModuleCommandsHost::showComparison);
}

ModuleCommandsHost::~ModuleCommandsHost()
{
    if (m_compareWindow)
        delete m_compareWindow.data();
}

ModuleContext ModuleCommandsHost::windowContext() const
{
    const ProgramSettings &settings = m_window.settings();
    const UserSide user = m_window.user();
    ModuleContext context;
    context.portName = Vorlix::portName(settings.port);
    context.portDevices = settings.portDevices;
    context.ui = &user.ui;
    context.log = &user.log;
    context.busy = &user.busy;
    context.compareAfterWrite = settings.compareAfterWrite != 0;
    context.backupFolder = backupFolderFor(m_window.settingsFilePath());
    context.backupsKept = settings.backupsKept;
    return context;
}

frmCompareLog *ModuleCommandsHost::compareWindow() const
{
    return m_compareWindow.data();
}

void ModuleCommandsHost::NewProject()
{
    m_window.lifecycle().NewProject();
}

void ModuleCommandsHost::showIdentity(const Project &module)
{
    guardedVoid(Module + QStringLiteral("SetDeviceInfoFrame"), [&](Steps &at) {
        at(10);
        const DeviceInfoTexts texts = deviceInfoFrameTexts(module);
        at(20);
        ShowDeviceInfo({m_window.lblVersion(), m_window.lblHWType(), m_window.lblRange(),
                        m_window.lblOutputs(), m_window.lblADCbits()},
                       texts);
    });
}

void ModuleCommandsHost::showComparison()
{
    guardedVoid(Module + QStringLiteral("ShowComparisonWindow"), [&](Steps &at) {
        at(10);
        if (!m_compareWindow)
            m_compareWindow = new frmCompareLog(CompareReport(), m_window.settings(),
                                                m_window.user().ui, &m_window);
        at(20);
        m_compareWindow->show();
        m_compareWindow->raise();
        m_compareWindow->activateWindow();
    });
}

void ModuleCommandsHost::ShowCalibration()
{
    frmCalibration dialog(*m_controller, &m_window);
    dialog.exec();
}

void ModuleCommandsHost::enableModuleCommands(bool enabled)
{
    m_window.cmdUpload()->setEnabled(enabled);
    m_window.cmdDownload()->setEnabled(enabled);
    // A choice in the lists changes the project the command is working on.
    for (QComboBox *list : {m_window.cboHWType(), m_window.cboRange(), m_window.cboOutputs()})
        list->setEnabled(enabled);
    for (const QString &key : ModuleKeys) {
        if (QAction *action = m_window.toolbarButton(key))
            action->setEnabled(enabled);
    }
}

} // namespace Vorlix
