#include "cli/printhelper.h"

#include "cli/cliarguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <QCoro/QCoroProcess>

namespace Vorlix {

namespace {

// A large report takes a while on a loaded bench PC; a helper that hangs must not hold the
// command for ever.
constexpr int HelperTimeoutMs = 10 * 60 * 1000;

} // namespace

QString printHelperPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" VORLIX_PRINT_RELATIVE_DIR "/vorlix-print"));
}

QCoro::Task<PrintOutcome> runPrintHelper(QStringList arguments, QByteArray input)
{
    PrintOutcome outcome;
    const QString program = printHelperPath();
    if (!QFileInfo(program).isExecutable()) {
        outcome.found = false;
        outcome.status = CliExit::Failure;
        co_return outcome;
    }
    QProcess process;
    // Its standard error is the reason of a failure, said by vorlix-cli in its own words.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!co_await qCoro(process).start(program, arguments)) {
        outcome.status = CliExit::Failure;
        outcome.failure = process.errorString();
        co_return outcome;
    }
    process.write(input);
    process.closeWriteChannel();
    const bool finished = co_await qCoro(process).waitForFinished(HelperTimeoutMs);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!finished || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        outcome.status = CliExit::Failure;
        outcome.failure = said.isEmpty() ? QStringLiteral("vorlix-print skončil chybou") : said;
        co_return outcome;
    }
    outcome.status = process.exitCode();
    if (outcome.status != CliExit::Success)
        outcome.failure =
            said.isEmpty() ? QStringLiteral("vorlix-print skončil s kódem %1").arg(outcome.status)
                           : said;
    co_return outcome;
}

QString printHelperMissingText(const QString &command)
{
    return QStringLiteral("Příkaz %1 potřebuje program vorlix-print (%2), který přináší balíček "
                          "vorlix s oknem programu; nainstalujte balíček vorlix.")
        .arg(command, printHelperPath());
}

} // namespace Vorlix
