#pragma once

// Starts vorlix-cli for a test and collects what it printed and its exit status.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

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

// `inChild` runs in the started process before vorlix-cli does (limits, signal dispositions).
inline CliResult RunCli(const QStringList &arguments, const QProcessEnvironment &environment,
                        int timeoutMs = 60000, const std::function<void()> &inChild = {})
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(VORLIX_CLI_PATH));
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

} // namespace Vorlix::Testing
