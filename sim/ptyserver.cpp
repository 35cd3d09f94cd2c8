#include "sim/ptyserver.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Vorlix {

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;

void requestStop(int)
{
    g_stop = 1;
}

// A command that stays incomplete this long is dropped: the master gave up on it.
constexpr auto AbandonAfter = std::chrono::seconds(2);
// How long a cut reply stays on the line before it goes dead.
constexpr auto CloseDelay = std::chrono::milliseconds(30);
constexpr int PollMs = 50;

Clock::duration characterTime()
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(SimCharacterMs));
}

// A module's own processor keeps its character times whatever the computer beside it does. A
// paced simulator therefore takes the highest scheduling priority it may have, so that a busy
// computer wakes it on time; without the privilege it runs as it is.
void takePriority()
{
    ::setpriority(PRIO_PROCESS, 0, -20);
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

class PtyServer
{
public:
    PtyServer(ModuleSimulator &simulator, const SimConfig &config)
        : m_simulator(simulator)
        , m_config(config)
    {}
    ~PtyServer() { shutDown(); }

    int run();

private:
    bool open();
    bool openControl();
    void readControl();
    void control(const QByteArray &line);
    void serve(const char *bytes, ssize_t count);
    void send(const SimReply &reply, Clock::time_point lastByteArrived);
    void logFrame(const QByteArray &received);
    void logLine(const QByteArray &line);
    void shutDown();

    ModuleSimulator &m_simulator;
    const SimConfig &m_config;
    int m_master = -1;
    int m_slave = -1; // held open, so the line stays up while the master program reopens it
    bool m_linked = false;
    bool m_lineClosed = false;
    // A module is plugged in and answers; the control FIFO takes it away and plugs in new ones.
    bool m_present = true;
    int m_moduleNumber = 1;
    int m_control = -1;
    QByteArray m_controlPending;
    QFile m_frameLog;
    Clock::time_point m_receiverFreeAt = Clock::now();
    Clock::time_point m_lastByteRead = Clock::now();
};

bool PtyServer::open()
{
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("vorlix-modsim: openpty");
        return false;
    }
    // Raw in both directions, or the line discipline would echo the replies back as input.
    for (const int fd : {m_master, m_slave}) {
        termios settings = {};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::cfsetispeed(&settings, B1200);
            ::cfsetospeed(&settings, B1200);
            ::tcsetattr(fd, TCSANOW, &settings);
        }
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    const char *device = ::ttyname(m_slave);
    if (!device) {
        std::perror("vorlix-modsim: ttyname");
        return false;
    }
    if (!m_config.linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(m_config.linkPath);
        struct stat existing = {};
        if (::lstat(link.constData(), &existing) == 0) {
            if (!S_ISLNK(existing.st_mode)) {
                std::fprintf(stderr, "vorlix-modsim: %s exists and is no link\n", link.constData());
                return false;
            }
            ::unlink(link.constData());
        }
        if (::symlink(device, link.constData()) != 0) {
            std::perror("vorlix-modsim: symlink");
            return false;
        }
        m_linked = true;
    }
    if (!m_config.frameLogPath.isEmpty()) {
        m_frameLog.setFileName(m_config.frameLogPath);
        if (!m_frameLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "vorlix-modsim: cannot write %s\n",
                         qUtf8Printable(m_config.frameLogPath));
            return false;
        }
    }
    if (!m_config.controlPath.isEmpty() && !openControl())
        return false;
    std::printf("%s\n", device);
    std::fflush(stdout);
    return true;
}

bool PtyServer::openControl()
{
    const QByteArray path = QFile::encodeName(m_config.controlPath);
    struct stat existing = {};
    if (::stat(path.constData(), &existing) != 0 && ::mkfifo(path.constData(), 0600) != 0) {
        std::perror("vorlix-modsim: mkfifo");
        return false;
    }
    // Read and write: the FIFO never reports the end of a writer, and opening does not wait.
    m_control = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_control < 0) {
        std::perror("vorlix-modsim: control");
        return false;
    }
    m_present = !m_config.unplugged;
    if (m_present)
        logLine("# module 1");
    return true;
}

void PtyServer::readControl()
{
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(m_control, buffer, sizeof buffer)) > 0)
        m_controlPending.append(buffer, count);
    qsizetype end = 0;
    while ((end = m_controlPending.indexOf('\n')) >= 0) {
        control(m_controlPending.left(end).trimmed());
        m_controlPending.remove(0, end + 1);
    }
}

void PtyServer::control(const QByteArray &line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &command = words.first();
    if (command == "unplug") {
        m_present = false;
        m_simulator.abandonPartialCommand();
        logLine("# unplugged");
    } else if (command == "plug") {
        QString error;
        if (!SetUpSimulator(m_simulator, m_config, ++m_moduleNumber, error))
            std::fprintf(stderr, "vorlix-modsim: %s\n", qUtf8Printable(error));
        m_present = true;
        logLine("# module " + QByteArray::number(m_moduleNumber));
    } else if ((command == "fault" || command == "clear") && words.size() == 2) {
        const std::optional<SimFault> fault = SimFaultFromName(QString::fromLatin1(words.at(1)));
        if (fault)
            m_simulator.setFault(*fault, command == "fault");
        else
            std::fprintf(stderr, "vorlix-modsim: unknown fault %s\n", words.at(1).constData());
    } else if (!command.isEmpty()) {
        std::fprintf(stderr, "vorlix-modsim: unknown control line %s\n", line.constData());
    }
}

void PtyServer::logFrame(const QByteArray &received)
{
    logLine(received.toHex());
}

void PtyServer::logLine(const QByteArray &line)
{
    if (!m_frameLog.isOpen())
        return;
    m_frameLog.write(line + '\n');
    m_frameLog.flush();
}

void PtyServer::send(const SimReply &reply, Clock::time_point lastByteArrived)
{
    // Every moment of the reply counts from when the command's last byte arrived, never from when
    // a sleep happened to end: woken late by a busy computer, the simulator catches up instead of
    // answering late.
    const Clock::time_point start = lastByteArrived + std::chrono::milliseconds(reply.startDelayMs);
    std::this_thread::sleep_until(start);
    const auto pause = std::chrono::milliseconds(reply.splitPauseMs);
    const qsizetype size = reply.bytes.size();
    if (m_config.pace) {
        // Byte i is complete on the wire (i + 1) character times after the start.
        for (qsizetype i = 0; i < size; ++i) {
            Clock::time_point due = start + characterTime() * (i + 1);
            if (reply.splitAfter > 0 && i >= reply.splitAfter)
                due += pause;
            std::this_thread::sleep_until(due);
            if (!writeAll(m_master, reply.bytes.constData() + i, 1))
                break;
        }
    } else if (reply.splitAfter > 0 && reply.splitAfter < size) {
        writeAll(m_master, reply.bytes.constData(), reply.splitAfter);
        std::this_thread::sleep_for(pause);
        writeAll(m_master, reply.bytes.constData() + reply.splitAfter, size - reply.splitAfter);
    } else {
        writeAll(m_master, reply.bytes.constData(), size);
    }
    m_receiverFreeAt = std::max(m_receiverFreeAt, Clock::now());
    if (reply.closeLine) {
        std::this_thread::sleep_for(CloseDelay);
        m_lineClosed = true;
    }
}

void PtyServer::serve(const char *bytes, ssize_t count)
{
    const Clock::time_point readAt = Clock::now();
    m_lastByteRead = readAt;
    if (!m_present)
        return; // no module on the line: the bytes go nowhere
    for (ssize_t i = 0; i < count && !m_lineClosed; ++i) {
        // Paced, each byte arrives one character time after the one before it.
        Clock::time_point arrived = readAt;
        if (m_config.pace) {
            arrived = std::max(readAt, m_receiverFreeAt) + characterTime();
            m_receiverFreeAt = arrived;
        }
        const std::optional<SimExchange> exchange =
            m_simulator.receiveByte(static_cast<quint8>(bytes[i]));
        if (!exchange)
            continue;
        logFrame(exchange->received);
        if (exchange->reply)
            send(*exchange->reply, arrived);
    }
}

int PtyServer::run()
{
    if (!open())
        return 1;
    if (m_config.pace)
        takePriority();
    struct sigaction action = {};
    action.sa_handler = requestStop;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    char buffer[256];
    while (!g_stop && !m_lineClosed) {
        pollfd watch[2] = {{m_master, POLLIN, 0}, {m_control, POLLIN, 0}};
        const int ready = ::poll(watch, m_control >= 0 ? 2 : 1, PollMs);
        // Control lines first: a line that came with the bytes of a command decides about them.
        if (ready > 0 && m_control >= 0 && (watch[1].revents & POLLIN))
            readControl();
        if (ready > 0 && (watch[0].revents & POLLIN)) {
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count > 0)
                serve(buffer, count);
            else if (count < 0 && errno != EINTR && errno != EAGAIN)
                std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
        }
        if (m_simulator.hasPartialCommand() && Clock::now() - m_lastByteRead > AbandonAfter)
            logFrame(m_simulator.abandonPartialCommand());
    }
    shutDown();
    return 0;
}

void PtyServer::shutDown()
{
    if (m_linked) {
        ::unlink(QFile::encodeName(m_config.linkPath).constData());
        m_linked = false;
    }
    if (m_control >= 0)
        ::close(m_control);
    m_control = -1;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_frameLog.close();
}

} // namespace

int RunPtyServer(ModuleSimulator &simulator, const SimConfig &config)
{
    PtyServer server(simulator, config);
    return server.run();
}

} // namespace Vorlix
