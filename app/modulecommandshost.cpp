#include "app/modulecommandshost.h"

#include "app/frmcalibration.h"
#include "app/frmcomparelog.h"
#include "app/mainwindow.h"
#include "app/moduleframes.h"
#include "device/comparison.h"
#include "device/modulecommands.h"
#include "model/failure.h"
#include "model/hardware.h"
#include "model/programsettings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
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

void TakeOverRecord(CHardware &current, const CHardware &replacement)
{
    current.setDataTable(replacement.DataTable());
    current.setADConvBits(replacement.ADConvBits());
    current.setMaxColumns(replacement.maxColumns());
    current.setOutputs(replacement.Outputs());
    current.setRangeMin(replacement.rangeMin());
    current.setRangeMax(replacement.rangeMax());
    current.setDescription(replacement.Description());
    current.setDateTime(replacement.DateTime());
    current.setFilename(replacement.Filename());
    current.setPeriod(replacement.Period());
    current.setGain(replacement.Gain());
    current.setZero(replacement.Zero());
    current.setHyst(replacement.Hyst());
    current.setFirmware(replacement.Version(), replacement.Subversion());
    current.setHWType(replacement.HWType());
    current.setRangeCode(replacement.rangeCode());
    current.setUpdated(replacement.Updated());
}

ModuleCommandsHost::ModuleCommandsHost(frmMain &window)
    : m_window(window)
    , m_measurement([&window]() -> const CHardware * { return window.m_project; })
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

CHardware &ModuleCommandsHost::CurrentProject()
{
    return m_window.udcCurrentProject();
}

void ModuleCommandsHost::ReplaceProject(std::unique_ptr<CHardware> project)
{
    TakeOverRecord(CurrentProject(), *project);
}

bool ModuleCommandsHost::AskForSave()
{
    return m_window.lifecycle().AskForSave();
}

void ModuleCommandsHost::ShowProject()
{
    m_window.ShowProject();
}

void ModuleCommandsHost::TinyViewRefresh()
{
    m_window.TinyViewRefresh();
}

void ModuleCommandsHost::SetCombos()
{
    m_lists->SetCombos();
}

void ModuleCommandsHost::NewProject()
{
    m_window.lifecycle().NewProject();
}

void ModuleCommandsHost::SetDeviceInfoFrame(const CHardware &module)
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

void ModuleCommandsHost::ShowComparisonWindow()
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
    return QFileInfo(m_window.settingsFilePath()).absoluteDir().filePath(QStringLiteral("backups"));
}

void ModuleCommandsHost::CompareAndShow()
{
    if (m_measurement.commandRunning())
        return;
    m_report.LogClear();
    Vorlix::compareWithModule(*this);
    ShowComparisonWindow();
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
