/*
 * Turns the argument list of vorlix-cli into a CliRequest or a Czech error message, and builds the
 * usage, help and version texts from the same command table. Parsing runs twice. A first
 * QCommandLineParser knows every command's options, so it can find the command word and report a
 * missing value or an option that no command has. A second parser knows only the global options
 * and that command's own, so an option of another command is reported together with the command it
 * belongs to. The request then takes its values from the second parser once each option's check
 * has passed, followed by the rules on argument counts and option combinations.
 */
#include "cli/cliarguments.h"

#include "cli/clicommands.h"
#include "model/version.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace Vorlix {

namespace {

// "-n" for one letter, "--port" otherwise.
QString dashed(const QString &name)
{
    // Used for messages and help labels; the spelling the user actually typed is recovered
    // separately by writtenOption.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QCommandLineOption qtOption(const CliOptionSpec &spec)
{
    // Every name of the spec becomes a name of the Qt option, so isSet and value work with the
    // long first name even when only the short one was typed. A non-empty valueName is what makes
    // the option take a value.
    QCommandLineOption option(spec.names);
    if (!spec.valueName.isEmpty())
        option.setValueName(spec.valueName);
    return option;
}

// Exact, case-sensitive match on the command word. The pointer points into the function-static
// list of cliCommands, so it stays valid after the call.
const CliCommandSpec *findCommand(const QString &word)
{
    for (const CliCommandSpec &spec : cliCommands()) {
        if (spec.name == word)
            return &spec;
    }
    return nullptr;
}

// Matches any of the spec's names, so "y" finds the same spec as "yes"; the first spec in the list
// that has the name wins.
const CliOptionSpec *findOption(const QList<CliOptionSpec> &options, const QString &name)
{
    for (const CliOptionSpec &spec : options) {
        if (spec.names.contains(name))
            return &spec;
    }
    return nullptr;
}

// A parser for the global options and the given commands' own ones, options in any place.
void setUp(QCommandLineParser &parser, const QList<const CliCommandSpec *> &commands)
{
    // With ParseAsLongOptions, "-json" means the same as "--json" and "-port" the same as
    // "--port", instead of a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CliOptionSpec &spec : cliGlobalOptions())
        parser.addOption(qtOption(spec));
    QStringList added; // a name two commands share is added once
    for (const CliCommandSpec *command : commands) {
        for (const CliOptionSpec &spec : command->options) {
            // Only first names are compared. JsonOutput, which most commands list, is therefore
            // added once to the parser that knows all commands.
            if (!added.contains(spec.names.first()))
                parser.addOption(qtOption(spec));
            added.append(spec.names.first());
        }
    }
}

// An option that takes a value, last on the line: "--port: chybí port".
std::optional<QString> missingValue(const QStringList &arguments,
                                    const QList<const CliCommandSpec *> &commands)
{
    // Only the last argument can lack its value, because an option further left takes the next
    // argument as its value. An argument with "=" already carries its value, even an empty one,
    // and is left to the parser and the option checks.
    if (arguments.isEmpty())
        return std::nullopt;
    QString last = arguments.last();
    if (!last.startsWith(QLatin1Char('-')) || last.contains(QLatin1Char('=')))
        return std::nullopt;
    // One or two leading dashes are stripped, so "-port" and "--port" both give "port". A bare "-"
    // or "--" leaves an empty name that no spec has.
    last.remove(QRegularExpression(QStringLiteral("^--?")));
    // Global options are searched first; among the commands, the first in table order that has the
    // name decides.
    const CliOptionSpec *spec = findOption(cliGlobalOptions(), last);
    for (int i = 0; !spec && i < commands.size(); ++i)
        spec = findOption(commands.at(i)->options, last);
    if (!spec || spec->valueName.isEmpty())
        return std::nullopt;
    // Maps a value name to the noun used in the message; any other value name, such as TEXT or
    // DATUM, appears as it stands. Example: a trailing "-n" gives "-n: chybí počet".
    static const QHash<QString, QString> what{{QStringLiteral("PORT"), QStringLiteral("port")},
                                              {QStringLiteral("SOUBOR"), QStringLiteral("soubor")},
                                              {QStringLiteral("N"), QStringLiteral("počet")}};
    return QStringLiteral("%1: chybí %2")
        .arg(dashed(last), what.value(spec->valueName, spec->valueName));
}

// The option as it was written ("--force", "-x=1" shows as "-x").
QString writtenOption(const QStringList &arguments, const QString &name)
{
    // The text before the first "=" is compared with both dash forms, so "-x=1" is reported as
    // "-x". The first matching argument wins, and if none matches, the name is shown with its
    // standard dashes.
    for (const QString &argument : arguments) {
        const QString written = argument.section(QLatin1Char('='), 0, 0);
        if (written == QLatin1Char('-') + name || written == QStringLiteral("--") + name)
            return written;
    }
    return dashed(name);
}

QString unknownOption(const QStringList &arguments, const QString &name)
{
    // Collects, in table order, every command whose options include the name. None gives "unknown
    // option", one names that command, and several are joined with commas.
    QStringList owners;
    for (const CliCommandSpec &spec : cliCommands()) {
        if (findOption(spec.options, name))
            owners.append(spec.name);
    }
    const QString written = writtenOption(arguments, name);
    if (owners.isEmpty())
        return QStringLiteral("neznámá volba \"%1\"").arg(written);
    if (owners.size() == 1)
        return QStringLiteral("%1 patří jen k příkazu %2").arg(written, owners.first());
    return QStringLiteral("%1 patří jen k příkazům %2")
        .arg(written, owners.join(QStringLiteral(", ")));
}

CliParseResult wrong(const QString &error)
{
    // An error result keeps ok false and a default request, so the caller only reads error.
    CliParseResult result;
    result.error = error;
    return result;
}

CliParseResult accepted(const CliRequest &request)
{
    CliParseResult result;
    result.ok = true;
    result.request = request;
    return result;
}

// The help lines of a table: "  NAME" padded to 23 columns, continuation lines indented.
QString helpLines(const QList<std::pair<QString, QString>> &rows)
{
    // The label is padded to 20 characters and followed by a space, after a two-space indent, so
    // descriptions start at column 23. A longer label is not cut and pushes its description
    // further to the right.
    constexpr int Column = 21;
    const QString indent(2 + Column, QLatin1Char(' '));
    QString text;
    for (const auto &[label, description] : rows) {
        text += QStringLiteral("  ") + label.leftJustified(Column - 1) + QLatin1Char(' ');
        // Every newline inside a description is followed by 23 spaces, so continuation lines sit
        // under the description's first line.
        text += QString(description).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent);
        text += QLatin1Char('\n');
    }
    return text;
}

QString optionLabel(const CliOptionSpec &spec)
{
    QStringList names;
    for (const QString &name : spec.names)
        names.append(dashed(name));
    QString label = names.join(QStringLiteral(", "));
    // A flag gets all its names dashed and comma-joined ("--yes, -y"). An option with a value puts
    // the value name after its first name and lists the other names after that, as in "--port
    // PORT" or "-n N".
    if (!spec.valueName.isEmpty())
        label = dashed(spec.names.first()) + QLatin1Char(' ') + spec.valueName +
                (names.size() > 1 ? QStringLiteral(", ") + names.mid(1).join(QStringLiteral(", "))
                                  : QString());
    return label;
}

// "write SOUBOR [--compare] [--no-backup]", "measure [-n N]".
QString commandUsage(const CliCommandSpec &spec)
{
    // Required arguments appear bare and optional ones in brackets, followed by every option in
    // brackets in the table's order. For records this gives "records [ZÁZNAM] [--since DATUM] …
    // [--json]".
    QStringList parts{spec.name};
    for (const CliArgumentSpec &argument : spec.arguments)
        parts.append(argument.optional ? QLatin1Char('[') + argument.name + QLatin1Char(']')
                                       : argument.name);
    for (const CliOptionSpec &option : spec.options) {
        QString part = dashed(option.names.first());
        if (!option.valueName.isEmpty())
            part += QLatin1Char(' ') + option.valueName;
        parts.append(QLatin1Char('[') + part + QLatin1Char(']'));
    }
    return parts.join(QLatin1Char(' '));
}

// The shared start of the usage and help texts. Each caller appends either the generic "PŘÍKAZ
// [ARGUMENTY]" or one command's usage.
const QString Synopsis =
    QStringLiteral("Použití: vorlix-cli [--port PORT] [--yes] [--settings SOUBOR] ");

} // namespace

namespace {

CliParseResult parse(const QStringList &arguments);

// --json anywhere before a lone "--" (the single-dash form counts too).
bool asksForJson(const QStringList &arguments)
{
    // A lone "--" ends the search, so a "--json" after it does not count as the switch. The
    // function works on the raw list, so it gives an answer even when parsing failed.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--json") || argument == QLatin1String("-json"))
            return true;
    }
    return false;
}

} // namespace

CliParseResult parseCliArguments(const QStringList &arguments)
{
    CliParseResult result = parse(arguments);
    // The JSON request and the command word are filled in for a wrong command line too, so that
    // the wrong usage can still be answered as JSON.
    result.json = asksForJson(arguments);
    if (result.ok)
        result.command = cliCommandName(result.request.command);
    else
        for (const QString &word : arguments)
            if (findCommand(word)) {
                result.command = word;
                break;
            }
    return result;
}

namespace {

CliParseResult parse(const QStringList &arguments)
{
    // First the command: the first word that is no option nor an option's value of any command.
    QList<const CliCommandSpec *> all;
    // Pointers into the static table; they stay valid through both parses.
    for (const CliCommandSpec &spec : cliCommands())
        all.append(&spec);
    QCommandLineParser scan;
    setUp(scan, all);
    // QCommandLineParser treats the first element as the program name, hence the empty string in
    // front; the second parse does the same.
    const bool scanned = scan.parse(QStringList{QString()} + arguments);
    const QStringList words = scan.positionalArguments();
    // Because every command's options are known here, option values are not mistaken for
    // positional words, so the first positional word is the command.
    const CliCommandSpec *command = words.isEmpty() ? nullptr : findCommand(words.first());

    CliRequest request;
    // --help and --version are examined before any parse error is reported. --help together with a
    // command word asks for that command's own help.
    if (scan.isSet(QStringLiteral("help"))) {
        request.command = CliCommand::Help;
        if (command)
            request.helpCommand = command->name;
        return accepted(request);
    }
    if (scan.isSet(QStringLiteral("version"))) {
        request.command = CliCommand::Version;
        // The version answer keeps --json, so it can be printed as JSON.
        if (scan.isSet(QStringLiteral("json")))
            request.options.insert(QStringLiteral("json"), QString());
        return accepted(request);
    }
    // Checked before the parser's own error, so a missing value is reported with the wording from
    // missingValue.
    if (const auto missing = missingValue(arguments, all))
        return wrong(*missing);
    // An option that matches no command option and no global option gets the "unknown option"
    // message; other failures fall through to the parser's error text.
    if (!scanned && !scan.unknownOptionNames().isEmpty() &&
        !findOption(cliGlobalOptions(), scan.unknownOptionNames().first()))
        return wrong(unknownOption(arguments, scan.unknownOptionNames().first()));
    if (!scanned)
        return wrong(scan.errorText());
    if (words.isEmpty())
        return wrong(QStringLiteral("chybí příkaz"));
    if (!command)
        return wrong(QStringLiteral("neznámý příkaz \"%1\"").arg(words.first()));

    // Then the line again with the command's own options only.
    QCommandLineParser parser;
    // Now only the global options and this command's own are known, so an option of another
    // command fails here and unknownOption names its owner.
    setUp(parser, {command});
    if (!parser.parse(QStringList{QString()} + arguments))
        return wrong(parser.unknownOptionNames().isEmpty()
                         ? parser.errorText()
                         : unknownOption(arguments, parser.unknownOptionNames().first()));

    request.command = command->command;
    // Global options come first, then the command's own. Each option that was given is checked
    // before anything from it is stored.
    QList<CliOptionSpec> options = cliGlobalOptions() + command->options;
    for (const CliOptionSpec &spec : options) {
        const QString name = spec.names.first();
        if (!parser.isSet(name))
            continue;
        const QString value = spec.valueName.isEmpty() ? QString() : parser.value(name);
        if (spec.check) {
            // An option given more than once (--port of a series): every value counts.
            for (const QString &given :
                 spec.valueName.isEmpty() ? QStringList{value} : parser.values(name)) {
                // A flag is checked once with an empty value. An option that takes a value is
                // checked for each time it was given. The first non-empty message stops parsing.
                const QString error = spec.check(given);
                if (!error.isEmpty())
                    return wrong(error);
            }
        }
        // Only the command's own options go into request.options; the global ones are copied into
        // their own fields below.
        if (findOption(command->options, name))
            request.options.insert(name, value);
    }
    // value() returns the last --port when several were given; ports keeps all of them in their
    // order.
    request.port = parser.value(QStringLiteral("port"));
    request.ports = parser.values(QStringLiteral("port"));
    if (request.ports.size() > 1) {
        if (command->command != CliCommand::Series && command->command != CliCommand::Ports)
            return wrong(QStringLiteral("--port: více portů najednou berou jen příkazy series a "
                                        "ports"));
        for (qsizetype i = 1; i < request.ports.size(); ++i) {
            // A port that appeared earlier has an index below i. Example: COM1, /dev/ttyS0, COM1
            // fails at i = 2 because indexOf gives 0. The texts are compared exactly, so "com1"
            // and "COM1" count as different ports.
            if (request.ports.indexOf(request.ports.at(i)) < i)
                return wrong(QStringLiteral("--port: port \"%1\" je uveden dvakrát")
                                 .arg(request.ports.at(i)));
        }
    }
    request.assumeYes = parser.isSet(QStringLiteral("yes"));
    request.settingsFile = parser.value(QStringLiteral("settings"));

    // The first positional word is the command itself, so it is dropped.
    request.arguments = parser.positionalArguments().mid(1);
    const qsizetype required =
        std::count_if(command->arguments.cbegin(), command->arguments.cend(),
                      [](const CliArgumentSpec &argument) { return !argument.optional; });
    // The message is that of the first argument not given, found at index arguments.size().
    // Example: diff with one file reports arguments.at(1), "chybí druhý soubor".
    if (request.arguments.size() < required)
        return wrong(QStringLiteral("%1: %2").arg(
            command->name, command->arguments.at(request.arguments.size()).missing));
    // Arguments beyond the spec's count are refused, and the message names the first extra one.
    if (request.arguments.size() > command->arguments.size())
        return wrong(QStringLiteral("%1: nadbytečný argument \"%2\"")
                         .arg(command->name, request.arguments.at(command->arguments.size())));
    // records reads a record, or sends the spool; without --flush it needs the record.
    if (request.command == CliCommand::Records && request.arguments.isEmpty() &&
        !request.has(QStringLiteral("flush")))
        return wrong(
            QStringLiteral("%1: %2").arg(command->name, command->arguments.first().missing));
    request.verbose = parser.isSet(QStringLiteral("verbose"));
    request.quiet = parser.isSet(QStringLiteral("quiet"));
    // Checked after both flags are read, so the order on the line does not matter.
    if (request.verbose && request.quiet)
        return wrong(QStringLiteral("--verbose a --quiet nejdou spolu"));
    request.logFile = parser.value(QStringLiteral("log-file"));
    // records: --format is the listing's; with --json or --report there is none.
    if (request.has(QStringLiteral("format")) &&
        (request.has(QStringLiteral("json")) || request.has(QStringLiteral("report"))))
        return wrong(QStringLiteral("--format: nelze spolu s --%1")
                         .arg(request.has(QStringLiteral("json")) ? QStringLiteral("json")
                                                                  : QStringLiteral("report")));
    // value(0) gives an empty string when there are no arguments, as for info or for records
    // --flush.
    request.file = request.arguments.value(0);
    request.compareAfterWrite = request.has(QStringLiteral("compare"));
    request.noBackup = request.has(QStringLiteral("no-backup"));
    // measure -n, series --count.
    request.count =
        request
            .value(request.has(QStringLiteral("n")) ? QStringLiteral("n") : QStringLiteral("count"))
            .toInt();
    return accepted(request);
}

} // namespace

QString cliUsageText()
{
    // The commands, wrapped below 80 columns.
    QString text = Synopsis + QStringLiteral("PŘÍKAZ [ARGUMENTY]\n");
    QString line = QStringLiteral("Příkazy:");
    const QList<CliCommandSpec> &commands = cliCommands();
    for (int i = 0; i < commands.size(); ++i) {
        // Every part except the last ends in " |", and each part is preceded by a space when it is
        // appended.
        const QString part = commandUsage(commands.at(i)) +
                             (i + 1 < commands.size() ? QStringLiteral(" |") : QString());
        // Once the next part would take the line past 78 characters, the line is emitted and the
        // next one starts with eight spaces, the width of "Příkazy:". A line that holds only that
        // indent is never emitted, so an overlong part stays on it rather than leaving a blank
        // line.
        if (line.size() + 1 + part.size() > 78 && !line.trimmed().isEmpty()) {
            text += line + QLatin1Char('\n');
            line = QString(8, QLatin1Char(' '));
        }
        line += QLatin1Char(' ') + part;
    }
    return text + line + QStringLiteral("\nPodrobnosti: vorlix-cli --help\n");
}

QString cliHelpText(const QString &name)
{
    QList<std::pair<QString, QString>> globals;
    for (const CliOptionSpec &spec : cliGlobalOptions())
        globals.append({optionLabel(spec), spec.description});

    // A name that is no command, including the empty default, falls through to the full help.
    if (const CliCommandSpec *command = findCommand(name)) {
        QString text =
            Synopsis + commandUsage(*command) + QStringLiteral("\n\n") +
            helpLines({{command->name + QLatin1Char(' ') + command->usage, command->summary}});
        if (!command->options.isEmpty()) {
            QList<std::pair<QString, QString>> own;
            for (const CliOptionSpec &spec : command->options)
                own.append({optionLabel(spec), spec.description});
            text += QStringLiteral("\nVolby příkazu:\n") + helpLines(own);
        }
        return text + QStringLiteral("\nSpolečné volby:\n") + helpLines(globals) +
               QStringLiteral("\nVýstup, zálohy a návratové kódy: vorlix-cli --help\n");
    }

    QList<std::pair<QString, QString>> rows;
    for (const CliCommandSpec &spec : cliCommands())
        rows.append({(spec.name + QLatin1Char(' ') + spec.usage).trimmed(), spec.summary});
    return QStringLiteral("vorlix-cli: příkazy pro modul spínače bez okna programu Vorlix\n"
                          "\n") +
           Synopsis + QStringLiteral("PŘÍKAZ [ARGUMENTY]\n\nPříkazy:\n") + helpLines(rows) +
           QStringLiteral("\nVolby:\n") + helpLines(globals) +
           QStringLiteral(
               "  PŘÍKAZ --help        popis jednoho příkazu a jeho voleb\n"
               "\n"
               "Výstup: řádky výpisu hlášení jdou na standardní výstup přesně tak, jak je ukazuje "
               "okno\n"
               "programu; texty hlášení (dialogů) na standardní chybový výstup.\n"
               "S --json jde každý výsledek jako objekt JSON na řádek na standardní výstup\n"
               "(pole popisuje man vorlix-cli); chyby v něm mají kód i text hlášení.\n"
               "Zálohy obsahu modulu před zápisem: složka backups vedle settings.ini (pro\n"
               "~/.config/Vorlix/settings.ini složka ~/.local/share/Vorlix/backups); zůstává\n"
               "nejnovějších 200 (BackupsKept v sekci [Preferences] v settings.ini, 0 všechny).\n"
               "Když zálohu nelze uložit, write do modulu nezapíše nic (kód 2); --no-backup\n"
               "zapíše bez zálohy.\n"
               "\n"
               "Návratový kód:\n"
               "   0  úspěch\n"
               "   1  modul nesouhlasí nebo odmítá (neúspěšné ověření, nalezené rozdíly, modul\n"
               "      nepotvrdil zápis), nebo odpověď ne na otázku\n"
               "   2  chyba komunikace nebo souboru (také zápisu na standardní výstup)\n"
               "  64  chybné použití\n"
               " 130  příkaz s modulem přerušen klávesou Ctrl+C (obraz, který už se odesílá,\n"
               "      se dokončí)\n");
}

QString cliVersion()
{
    // VORLIX_VERSION has to be a string literal for QStringLiteral.
    return QStringLiteral(VORLIX_VERSION);
}

QString cliVersionText()
{
    return QStringLiteral("vorlix-cli ") + cliVersion() + QLatin1Char('\n');
}

} // namespace Vorlix
