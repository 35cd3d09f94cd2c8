// vorlix-cli: the module commands of Vorlix from the command line.

#include "cli/cliarguments.h"
#include "cli/clisession.h"
#include "cli/terminalui.h"
#include "model/profilefile.h"
#include "model/strings.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    using namespace Vorlix;
    QCoreApplication app(argc, argv);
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
    SetDecimalSeparator(Delimiter(LocaleDecimalSeparator));
    CliSession session(parsed.request);
    return session.run();
}
