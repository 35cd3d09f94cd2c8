/*
 * Sets the program's name and version, sends every event dispatch through catchAtEventLoop, and
 * turns SIGTERM, SIGINT and SIGHUP into closing a window. The signal handler only writes one byte
 * into a socket pair. A socket notifier on the other end wakes the event loop, which closes the
 * active modal box or else the main window. The destructor removes the handlers and closes the
 * socket pair when they were set up.
 */
#include "app/application.h"

#include "model/failure.h"
#include "model/version.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorlix {

namespace {

// The self-pipe: the signal handler may only write a byte; the event loop does the rest.
int g_signalPipe[2] = {-1, -1};

void writeSignalByte(int)
{
    const char byte = 1;
    // write may be called inside a signal handler; if it fails, only this one close is lost.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Vorlix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORLIX_VERSION));
}

VorlixApplication::VorlixApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationIdentity();
}

VorlixApplication::~VorlixApplication()
{
    if (m_signalNotifier) {
        // The handlers go back to their default before the sockets close, so a late signal never
        // writes into a closed descriptor.
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            std::signal(sig, SIG_DFL);
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
}

bool VorlixApplication::notify(QObject *receiver, QEvent *event)
{
    return catchAtEventLoop([&] { return QApplication::notify(receiver, event); });
}

void VorlixApplication::closeOnTerminationSignals(QWidget *mainWindow)
{
    m_mainWindow = mainWindow;
    // A second call only replaces the main window. When socketpair fails, the signals keep their
    // default action.
    if (m_signalNotifier || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this,
            &VorlixApplication::onTerminationSignal);
    struct sigaction action = {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupted resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

void VorlixApplication::onTerminationSignal()
{
    char byte = 0;
    // Reading the byte keeps the notifier from firing again for the same signal, so each signal
    // closes exactly one window.
    [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
    // A modal box first (it answers as if cancelled), then the window beneath it.
    if (QWidget *modal = activeModalWidget()) {
        modal->close();
        return;
    }
    if (m_mainWindow)
        m_mainWindow->close();
}

} // namespace Vorlix
