#pragma once

// Starts vorlix-cli for a test and collects what it printed and its exit status; reads back its
// --json lines.

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

#include <csignal>

namespace Vorlix::Testing {

struct CliResult
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;

    QStringList outLines() const
    {
        QStringList lines = out.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast(); // after the last line end
        return lines;
    }
    QString describe() const
    {
        return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3").arg(exitCode).arg(out, err);
    }
};

// The environment of a vorlix-cli under test: messages in the C locale's UTF-8, and a settings
// file and a state folder (the record's spool) of the test's own, so that nothing reads or writes
// the user's.
inline QProcessEnvironment CliEnvironment(const QString &settingsFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("VORLIX_SETTINGS"), settingsFile);
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("state")));
    return environment;
}

// The record's spool of a vorlix-cli run in CliEnvironment(settingsFile).
inline QString CliSpoolFile(const QString &settingsFile)
{
    return QFileInfo(settingsFile)
        .absoluteDir()
        .filePath(QStringLiteral("state/vorlix/record-spool.csv"));
}

// `inChild` runs in the started process before vorlix-cli does (limits, signal dispositions);
// `program`: a copy of vorlix-cli elsewhere.
inline CliResult RunCli(const QStringList &arguments, const QProcessEnvironment &environment,
                        int timeoutMs = 60000, const std::function<void()> &inChild = {},
                        const QString &program = QStringLiteral(VORLIX_CLI_PATH))
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    process.closeWriteChannel(); // no terminal to ask, nothing typed
    CliResult result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// vorlix-cli running beside the test: the test watches its standard error while it works and
// may interrupt it (Ctrl+C).
class CliProcess
{
public:
    CliProcess(const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(VORLIX_CLI_PATH), arguments);
        m_process.closeWriteChannel();
    }
    ~CliProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until standard error holds `text` `times` times; false when it does not come in time
    // or the program ends without it.
    bool waitForError(const QString &text, int times = 1, int timeoutMs = 30000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (m_result.err.count(text) < times) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
            collect();
        }
        return true;
    }
    // Ctrl+C for the program while it runs (a finished one has no process id: kill(0) would
    // interrupt the test's own process group).
    void interrupt()
    {
        if (m_process.state() == QProcess::Running && m_process.processId() > 0)
            ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
    }
    CliResult finish(int timeoutMs = 60000)
    {
        // waitForFinished() says false for a program that has already ended.
        m_result.finished =
            m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
        if (!m_result.finished) {
            m_process.kill();
            m_process.waitForFinished();
        }
        collect();
        m_result.exitCode =
            m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        return m_result;
    }
    const CliResult &sofar() const { return m_result; }

private:
    // Decoded whole: a read may end inside a letter's UTF-8 bytes.
    void collect()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
        m_result.out = QString::fromUtf8(m_out);
        m_result.err = QString::fromUtf8(m_err);
    }

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    CliResult m_result;
};

// Every line of standard output is one JSON object; none when a line is not one.
inline QList<QJsonObject> JsonLines(const CliResult &result)
{
    QList<QJsonObject> objects;
    for (const QString &line : result.outLines()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {};
        objects.append(document.object());
    }
    return objects;
}

inline QStringList JsonStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace Vorlix::Testing
