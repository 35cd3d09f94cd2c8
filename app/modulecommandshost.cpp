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
    , m_measurement([&document]() -> const Project * { return &document.project(); })
{
    m_lists = std::make_unique<ParameterLists>(window.cboHWType(), window.cboRange(),
                                               window.cboOutputs(), *this);
    m_measurementFrame = std::make_unique<MeasurementFrame>(
        m_measurement, window.cmdMeasure(),
        [&window](int picture) { window.setMeasurePicture(picture); }, window.lblMeasureU(),
        window.lblMeasureAD());
    connect(&m_measurement, &LiveMeasurement::commandRunningChanged, this,
            [this](bool running) { enableModuleCommands(!running); });
}

ModuleCommandsHost::~ModuleCommandsHost()
{
    if (m_compareWindow)
        delete m_compareWindow.data();
}

frmCompareLog *ModuleCommandsHost::compareWindow() const
{
    return m_compareWindow.data();
}

Project ModuleCommandsHost::project() const
{
    return m_document.project();
}

QString ModuleCommandsHost::projectFileName() const
{
    return m_document.fileName();
}

void ModuleCommandsHost::replaceProject(const Project &module)
{
    m_document.replace(module);
}

void ModuleCommandsHost::setProjectTable(const SwitchingTable &table)
{
    // Only a Write hands a table over: the merge of equal neighbours its encoding made.
    const ProjectDocument::EditStep step(m_document, UndoText::WriteMerge);
    m_document.setTable(table);
}

void ModuleCommandsHost::setProjectCalibration(const CalibrationValues &values)
{
    const ProjectDocument::EditStep step(m_document, UndoText::Calibration);
    Project calibrated = m_document.project();
    ApplyCalibration(calibrated, values);
    m_document.setCalibration(calibrated.period(), calibrated.gain(), calibrated.zero(),
                              calibrated.hyst());
}

void ModuleCommandsHost::setProjectModified()
{
    m_document.setModified(true);
}

bool ModuleCommandsHost::AskForSave()
{
    return m_window.lifecycle().AskForSave();
}

void ModuleCommandsHost::NewProject()
{
    m_window.lifecycle().NewProject();
}

void ModuleCommandsHost::showIdentity(const Project &module)
{
    guardedVoid(Module + QStringLiteral("SetDeviceInfoFrame"), [&](Steps &at) {
        at(10);
        const DeviceInfoTexts texts = DeviceInfoFrameTexts(module);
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
            m_compareWindow = new frmCompareLog(m_report, ProgramSettingsRecord(), &m_window);
        at(20);
        m_compareWindow->show();
        m_compareWindow->raise();
        m_compareWindow->activateWindow();
    });
}

QString ModuleCommandsHost::BackupFolder() const
{
    return BackupFolderFor(m_window.settingsFilePath());
}

void ModuleCommandsHost::CompareAndShow()
{
    if (m_measurement.commandRunning())
        return;
    m_report.LogClear();
    Vorlix::compareWithModule(*this);
    showComparison();
}

void ModuleCommandsHost::ShowCalibration()
{
    frmCalibration dialog(*this, &m_window);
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
