/*
 * Drives a simulator child process for a test. start() runs it with a frame log in the object's
 * temporary folder and takes the device path from its first output line. useAsPort() points
 * program settings at that path. frames(), frameLogLines() and control() read that log and write
 * the control FIFO in the same folder.
 */
#include "modsim.h"

#include "fakeserialport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace Vorlix::Testing {

namespace {

// start() waits this long for the process to run, and this long again for its first line.
constexpr int StartTimeoutMs = 10000;
constexpr int StopTimeoutMs = 5000;

} // namespace

ModSim::~ModSim()
{
    stop();
    if (m_savedSettings)
        TestSettings() = *m_savedSettings;
}

QString ModSim::program()
{
    const QString fromEnvironment = qEnvironmentVariable("VORLIX_MODSIM_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef VORLIX_MODSIM_PATH
    return QStringLiteral(VORLIX_MODSIM_PATH);
#else
    return QString();
#endif
}

QString ModSim::frameLogPath() const
{
    return m_dir.filePath(QStringLiteral("frames.log"));
}

bool ModSim::start(const QStringList &options)
{
    stop();
    m_device.clear();
    const QString simulator = program();
    if (simulator.isEmpty()) {
        qWarning("ModSim: VORLIX_MODSIM_PATH is not set");
        return false;
    }
    // Removing the log from an earlier run keeps frames() after this start from returning the old
    // commands.
    QFile::remove(frameLogPath());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(simulator,
                    options + QStringList{QStringLiteral("--frame-log"), frameLogPath()});
    if (!m_process.waitForStarted(StartTimeoutMs)) {
        qWarning("ModSim: cannot start %s: %s", qUtf8Printable(simulator),
                 qUtf8Printable(m_process.errorString()));
        return false;
    }
    // One deadline covers the whole wait, so partial output does not restart it. If bytes without
    // a newline arrive after 3 s, the next wait gets the remaining 7 s.
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    }
    if (!m_process.canReadLine()) {
        qWarning("ModSim: no device path from the simulator: %s", qUtf8Printable(errorOutput()));
        stop();
        return false;
    }
    // The first line is the device path. An empty one makes start() return false while the process
    // keeps running.
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_device.isEmpty();
}

void ModSim::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(StopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(StopTimeoutMs);
    }
}

void ModSim::useAsPort(int portIndex)
{
    ProgramSettings &settings = TestSettings();
    if (!m_savedSettings)
        m_savedSettings = settings;
    useAsPort(settings, portIndex);
}

void ModSim::useAsPort(ProgramSettings &settings, int portIndex) const
{
    settings.port = static_cast<quint8>(portIndex);
    settings.portDevices.insert(portName(portIndex), m_device);
}

QList<QByteArray> ModSim::frames() const
{
    QFile log(frameLogPath());
    QList<QByteArray> result;
    if (!log.open(QIODevice::ReadOnly))
        return result;
    // Each remaining line is hex; for example "2F49" becomes the two bytes "/I".
    for (const QByteArray &line : log.readAll().split('\n')) {
        // "# module 2", "# unplugged": the control FIFO's marks between the commands.
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            result.append(QByteArray::fromHex(line.trimmed()));
    }
    return result;
}

QString ModSim::controlPath() const
{
    return m_dir.filePath(QStringLiteral("control.fifo"));
}

bool ModSim::control(const QByteArray &lines)
{
    // The simulator holds the FIFO open for reading from its start: opening it does not wait.
    QFile fifo(controlPath());
    // Without the existence check, opening WriteOnly would create a plain file when the simulator
    // was started without --control.
    if (!QFileInfo(controlPath()).exists() || !fifo.open(QIODevice::WriteOnly))
        return false;
    return fifo.write(lines) == lines.size();
}

QList<QByteArray> ModSim::frameLogLines() const
{
    QFile log(frameLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = log.readAll().split('\n');
    // Drops the empty pieces, such as the one after the final newline. Unlike frames(), marks stay
    // and lines are not trimmed.
    lines.removeAll(QByteArray());
    return lines;
}

QString ModSim::errorOutput()
{
    // Reading drains the standard error buffer, so a later call returns only what was written
    // since.
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

int commandsOf(const QList<QByteArray> &frames, char letter)
{
    // Frames shorter than two bytes never count; {"/I", "/C", "/I1"} with 'I' gives 2.
    return int(std::count_if(frames.cbegin(), frames.cend(), [letter](const QByteArray &frame) {
        return frame.size() >= 2 && frame.at(0) == '/' && frame.at(1) == letter;
    }));
}

} // namespace Vorlix::Testing
