/*
 * Owns the module session for the main window's document and gives its commands a context built
 * from the settings plus the user's boxes, log and busy pointer. The session reads the project and
 * file name through lambdas on the document, so it sees them as they are when it asks.
 * comparisonReady opens the one comparison window, or brings it forward if it is already open. The
 * calibration dialog runs modally on the same session and document.
 */
#include "app/mainwindow/modulecommandshost.h"

#include "app/dialogs/calibrationdialog.h"
#include "app/dialogs/comparisonwindow.h"
#include "app/document/projectdocument.h"
#include "app/document/sessiondocument.h"
#include "model/failure.h"
#include "model/programsettings.h"

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmMain.");

} // namespace

// The members that the context lambda reads are declared before m_session, so they are already set
// when the session is built.
ModuleCommandsHost::ModuleCommandsHost(ProjectDocument &document, ProgramSettings &settings,
                                       const QString &settingsFile, UserSide user, QWidget &window)
    : m_document(document)
    , m_settings(settings)
    , m_settingsFile(settingsFile)
    , m_user(user)
    , m_window(window)
    , m_session(std::make_unique<ModuleSession>(
          ModuleSession::ProjectSource{
              [&document]() -> const Project & { return document.project(); },
              [&document] { return document.fileName(); }},
          [this] { return windowContext(); }))
{
    applySessionResults(*m_session, document);
    connect(m_session.get(), &ModuleSession::comparisonReady, this,
            &ModuleCommandsHost::showComparison);
}

ModuleCommandsHost::~ModuleCommandsHost()
{
    // The window is parented to m_window, so it may already be gone. QPointer is null then, and
    // nothing is deleted twice.
    if (m_compareWindow)
        delete m_compareWindow.data();
}

ModuleContext ModuleCommandsHost::windowContext() const
{
    // Built anew at each call, so a command sees the port and options that the settings hold when
    // it starts.
    ModuleContext context = moduleContextFromSettings(m_settings, m_settingsFile);
    context.ui = &m_user.ui;
    context.log = &m_user.log;
    context.busy = &m_user.busy;
    return context;
}

ComparisonWindow *ModuleCommandsHost::compareWindow() const
{
    return m_compareWindow.data();
}

void ModuleCommandsHost::showComparison()
{
    guardedVoid(Module + QStringLiteral("ShowComparisonWindow"), [&](Steps &at) {
        at(10);
        // Created only while no window exists; later calls reuse it and just show, raise and
        // activate it.
        if (!m_compareWindow)
            m_compareWindow =
                new ComparisonWindow(comparisonReport(), m_settings, m_user.ui, &m_window);
        at(20);
        m_compareWindow->show();
        m_compareWindow->raise();
        m_compareWindow->activateWindow();
    });
}

void ModuleCommandsHost::showCalibration()
{
    // Lives on the stack and blocks in exec until closed, then is destroyed on return.
    CalibrationDialog dialog(*m_session, m_document, &m_window);
    dialog.exec();
}

} // namespace Vorlix
