#include "app/startup.h"

#include "app/application.h"
#include "app/commandline.h"
#include "app/handover/filehandover.h"
#include "app/handover/singleinstance.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/projectfileopener.h"
#include "app/translations.h"
#include "model/settingslocation.h"

#include <QEvent>
#include <QTimer>

#include <functional>

namespace Vorlix {

namespace {

// Runs `work` once, after the first paint of the watched window has been handled (or after
// two seconds, should no paint come: a window started minimised).
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> work)
        : QObject(window)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] { run(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run()
    {
        if (m_work)
            std::exchange(m_work, nullptr)();
    }

    std::function<void()> m_work;
};

} // namespace

struct VorlixSession
{
    explicit VorlixSession(const QString &settingsFile)
        : window(settingsFile)
        , opener(window)
    {}

    MainWindow window;
    ProjectFileOpener opener;
    FileHandOverServer server;
};

void VorlixSessionDeleter::operator()(VorlixSession *session) const
{
    delete session;
}

MainWindow &mainWindowOf(VorlixSession &session)
{
    return session.window;
}

VorlixSessionPointer startVorlix(VorlixApplication &app, int *exitCode, const QString &settingsFile)
{
    const QString projectFile = projectFileArgument(app.arguments());
    // Qt's dialogs are translated before any can open: at once when a file is opened during the
    // start (its boxes may ask), otherwise after the first paint.
    if (!projectFile.isEmpty())
        installQtTranslation(app);
    // Wayland and the task bars find the icon and the name through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.vorlix.Vorlix"));
    VorlixSessionPointer session(new VorlixSession(settingsFile));
    MainWindow &window = session->window;
    // With a project file, a second start hands it to the running instance and ends; without one
    // (or when nobody answers) the start-up refuses the second instance as always (E061).
    const QString serviceName = handOverServiceName(instanceLockPath(window.settingsFilePath()),
                                                    instanceLockPath(defaultSettingsFilePath()));
    if (!projectFile.isEmpty() && handFileToRunningInstance(serviceName, projectFile)) {
        *exitCode = 0;
        return nullptr;
    }
    app.setWindowIcon(window.windowIcon()); // message boxes and every other window
    // From here on a termination signal closes the window the normal way.
    app.closeOnTerminationSignals(&window);
    if (!window.setUpContents()) {
        *exitCode = window.isSecondInstance() ? 0 : 1;
        return nullptr;
    }
    QObject::connect(&session->server, &FileHandOverServer::fileReceived, &session->opener,
                     &ProjectFileOpener::open);
    QObject::connect(&session->server, &FileHandOverServer::activated, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    const bool translated = !projectFile.isEmpty();
    new AfterFirstPaint(&window, [&app, server = &session->server, serviceName, translated] {
        if (!translated)
            installQtTranslation(app);
        server->listen(serviceName);
    });
    window.show();
    if (!projectFile.isEmpty())
        session->opener.open(projectFile);
    *exitCode = 0;
    return session;
}

int runVorlix(VorlixApplication &app)
{
    int exitCode = 0;
    const VorlixSessionPointer session = startVorlix(app, &exitCode);
    if (!session)
        return exitCode;
    return app.exec();
}

} // namespace Vorlix
