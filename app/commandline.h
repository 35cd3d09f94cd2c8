#pragma once

// The command line of the window: vorlix [-h | --help | --help-all | -v | --version] [soubor.prj].
// Every text of it is Czech, also the lines Qt's own parser writes in English ("Usage:",
// "Displays help on commandline options."): the parser only parses here, and the help, the
// version and the errors are the program's own.

#include <QString>
#include <QStringList>

namespace Vorlix {

// The project file named on vorlix's command line as a full path; empty when none. --help,
// --version and wrong usage end the program here (with their text, as command-line programs do:
// status 0, or 64 for wrong usage).
QString projectFileArgument(const QStringList &arguments);

// --help; with --help-all also the options Qt reads for every window program (-platform,
// -style, ...).
QString vorlixHelpText(bool withQtOptions);

} // namespace Vorlix
