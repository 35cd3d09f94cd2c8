/*
 * Connects the module controller to the main window. The controller gets a context source that
 * reads the current settings each time a command starts. Its comparisonShown signal opens a single
 * comparison window that is then kept and reused. The calibration dialog runs modally over the
 * same controller.
 */
#include "app/modulecommandshost.h"

#include "app/frmcalibration.h"
#include "app/frmcomparelog.h"
#include "app/projectdocument.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/settingslocation.h"

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmMain.");

} // namespace

ModuleCommandsHost::ModuleCommandsHost(ProjectDocument &document, ProgramSettings &settings,
                                       const QString &settingsFile, UserSide user, QWidget &window)
    : m_settings(settings)
    , m_settingsFile(settingsFile)
    , m_user(user)
    , m_window(window)
    , m_controller(std::make_unique<ModuleController>(document, [this] { return windowContext(); }))
{
    connect(m_controller.get(), &ModuleController::comparisonShown, this,
            &ModuleCommandsHost::showComparison);
}

ModuleCommandsHost::~ModuleCommandsHost()
{
    // The comparison window is parented to the main window rather than to the host, so the host
    // deletes it itself; the QPointer is null if the window is already gone.
    if (m_compareWindow)
        delete m_compareWindow.data();
}

ModuleContext ModuleCommandsHost::windowContext() const
{
    ModuleContext context;
    context.portName = Vorlix::portName(m_settings.port);
    context.portDevices = m_settings.portDevices;
    context.ui = &m_user.ui;
    context.log = &m_user.log;
    context.busy = &m_user.busy;
    // Any nonzero setting turns the comparison after writing on.
    context.compareAfterWrite = m_settings.compareAfterWrite != 0;
    // The backup folder is derived from the settings file's location.
    context.backupFolder = backupFolderFor(m_settingsFile);
    context.backupsKept = m_settings.backupsKept;
    return context;
}

frmCompareLog *ModuleCommandsHost::compareWindow() const
{
    return m_compareWindow.data();
}

void ModuleCommandsHost::showComparison()
{
    guardedVoid(Module + QStringLiteral("ShowComparisonWindow"), [&](Steps &at) {
        at(10);
        // The window is created with the report on first use; later calls show and raise the same
        // window.
        if (!m_compareWindow)
            m_compareWindow = new frmCompareLog(CompareReport(), m_settings, m_user.ui, &m_window);
        at(20);
        m_compareWindow->show();
        m_compareWindow->raise();
        m_compareWindow->activateWindow();
    });
}

void ModuleCommandsHost::ShowCalibration()
{
    // exec blocks in its own event loop, and the dialog on the stack is destroyed when it returns.
    frmCalibration dialog(*m_controller, &m_window);
    dialog.exec();
}

} // namespace Vorlix
