// vorlix-cli: the module commands of Vorlix from the command line.

#include "cli/cliarguments.h"
#include "cli/clijson.h"
#include "cli/clisession.h"
#include "cli/interrupt.h"
#include "cli/portnames.h"
#include "cli/terminallog.h"
#include "cli/terminalui.h"
#include "device/flows/portdiscovery.h"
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
    const CliParseResult parsed = parseCliArguments(arguments);
    CliRequest request = parsed.request;
    // A serial number or a by-id name given with --port becomes its device here.
    const QString error =
        parsed.ok ? resolveCliPorts(request, SystemPortInfoSource()) : parsed.error;
    if (!error.isEmpty()) {
        writeStandardError(QStringLiteral("vorlix-cli: ") + error + QLatin1Char('\n') +
                           cliUsageText());
        // --json asked for: the wrong usage is a result like any other.
        if (parsed.json)
            writeStandardOutputLine(
                jsonLine(jsonFailure(parsed.command, CliExit::WrongUsage, error)));
        return CliExit::WrongUsage;
    }
    // The link writes its frames at debug level in its own category.
    if (request.verbose || !request.logFile.isEmpty())
        silenceQtOwnWarnings(QStringLiteral("vorlix.link.debug=true\n"));
    setDecimalSeparator(delimiter(LocaleDecimalSeparator));
    installInterruptHandler();
    CliSession session(request);
    // The command runs in the event loop; its status ends the loop.
    QTimer::singleShot(0, app.get(), [&session, &app] {
        QCoro::connect(session.run(), app.get(),
                       [](int status) { QCoreApplication::exit(status); });
    });
    int status = app->exec();
    // Output that never arrived (a full disk, a closed pipe) is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        writeStandardError(QStringLiteral("vorlix-cli: standardní výstup nelze zapsat\n"));
        if (status != CliExit::Interrupted)
            status = CliExit::Failure;
    }
    return status;
}
