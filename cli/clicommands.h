#pragma once

// The table of vorlix-cli's commands: name, arguments, own options and the texts of --help.

#include "cli/cliarguments.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Vorlix {

struct CliOptionSpec
{
    // The first name is the long one the request keeps it under ("compare", "n").
    QStringList names;
    // Empty: a flag without value.
    QString valueName;
    // The help line(s), continuation lines separated by '\n'.
    QString description;
    // Checks a value; the error text (without "vorlix-cli: ") or empty when it is good.
    QString (*check)(const QString &value) = nullptr;
};

struct CliArgumentSpec
{
    QString name;          // as the help shows it: "SOUBOR"
    QString missing;       // the error when it is missing: "chybí soubor projektu"
    bool optional = false; // may be left out (only after the required ones)
};

struct CliCommandSpec
{
    QString name;
    CliCommand command;
    QList<CliArgumentSpec> arguments; // in order, the optional ones last
    QList<CliOptionSpec> options;
    // The usage after the name ("SOUBOR [--compare]") and the help line(s), continuation lines
    // separated by '\n'.
    QString usage;
    QString summary;
};

const QList<CliCommandSpec> &cliCommands();
// The word of a command ("write"); empty for help and version.
QString cliCommandName(CliCommand command);
// The options every command accepts: --port, --yes, --settings, --help, --version.
const QList<CliOptionSpec> &cliGlobalOptions();

} // namespace Vorlix
