// vorlix-cli: the module commands of Vorlix from the command line.

#include "cli/cliarguments.h"
#include "cli/clisession.h"
#include "cli/interrupt.h"
#include "cli/terminalui.h"
#include "model/filesizesignal.h"
#include "model/profilefile.h"
#include "model/qtwarnings.h"
#include "model/strings.h"

#include <QCoreApplication>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    using namespace Vorlix;
    ignoreFileSizeSignal();
    silenceQtOwnWarnings();
    // A plain QtCore program: the PDF documents are vorlix-print's (see cli/printhelper.h).
    const auto app = std::make_unique<QCoreApplication>(argc, argv);
    // The window's name: settings.ini falls back to the same configuration folder.
    QCoreApplication::setApplicationName(QStringLiteral("Vorlix"));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const CliParseResult parsed = ParseCliArguments(arguments);
    if (!parsed.ok) {
        WriteStandardError(QStringLiteral("vorlix-cli: ") + parsed.error + QLatin1Char('\n') +
                           CliUsageText());
        return CliExit::WrongUsage;
    }
    setDecimalSeparator(delimiter(LocaleDecimalSeparator));
    InstallInterruptHandler();
    CliSession session(parsed.request);
    // The command runs in the event loop; its status ends the loop.
    QTimer::singleShot(0, app.get(), [&session, &app] {
        QCoro::connect(session.run(), app.get(),
                       [](int status) { QCoreApplication::exit(status); });
    });
    int status = app->exec();
    // Output that never arrived (a full disk, a closed pipe) is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        WriteStandardError(QStringLiteral("vorlix-cli: standardní výstup nelze zapsat\n"));
        if (status != CliExit::Interrupted)
            status = CliExit::Failure;
    }
    return status;
}
