#pragma once

// The application object: its event dispatch is the last line of defence, so that no failure
// ever crosses the Qt event loop. It also turns the system's termination signals into an
// ordinary close of the main window (the same path as closing it from its title bar).

#include <QApplication>
#include <QPointer>

class QSocketNotifier;

namespace Vorlix {

// The name ("Vorlix", which also names the settings folders) and the version.
void setApplicationIdentity();

class VorlixApplication final : public QApplication
{
    Q_OBJECT

public:
    VorlixApplication(int &argc, char **argv);
    ~VorlixApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // SIGTERM, SIGINT and SIGHUP close the active window (a modal box first, else the main
    // window) instead of killing the program, so the settings are written as on a normal exit.
    void closeOnTerminationSignals(QWidget *mainWindow);

private:
    void onTerminationSignal();

    QSocketNotifier *m_signalNotifier = nullptr;
    QPointer<QWidget> m_mainWindow;
};

} // namespace Vorlix
