#include "app/startup.h"

#include "app/application.h"
#include "app/filehandover.h"
#include "app/mainwindow.h"
#include "app/projectfileopener.h"
#include "app/qtuserinterface.h"
#include "app/singleinstance.h"
#include "app/translations.h"

namespace Vorlix {

int RunVorlix(VorlixApplication &app)
{
    const QString projectFile = ProjectFileArgument(app.arguments());
    InstallQtTranslation(app);
    // Wayland and the task bars find the icon and the name through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.vorlix.Vorlix"));
    QtUserInterfaceScope userInterface;
    frmMain window;
    userInterface.setMainWindow(&window);
    // With a project file, a second start hands it to the running instance and ends; without one
    // (or when nobody answers) the start-up refuses the second instance as always (E061).
    const QString serverName = HandOverServerName(InstanceLockPath(window.settingsFilePath()));
    if (!projectFile.isEmpty() && HandFileToRunningInstance(serverName, projectFile))
        return 0;
    app.setWindowIcon(window.windowIcon()); // message boxes and every other window
    // From here on a termination signal closes the window the normal way.
    app.closeOnTerminationSignals(&window);
    if (!window.Form_Load())
        return window.isSecondInstance() ? 0 : 1;
    ProjectFileOpener opener(window);
    FileHandOverServer server;
    QObject::connect(&server, &FileHandOverServer::fileReceived, &opener, &ProjectFileOpener::open);
    server.listen(serverName);
    window.show();
    if (!projectFile.isEmpty())
        opener.open(projectFile);
    return app.exec();
}

} // namespace Vorlix
