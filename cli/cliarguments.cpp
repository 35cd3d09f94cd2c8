#include "cli/cliarguments.h"

#include <QRegularExpression>

#include <optional>

namespace Vorlix {

namespace {

struct CommandName
{
    const char *name;
    CliCommand command;
    bool takesFile;
    bool takesSecondFile = false;
};

constexpr CommandName Commands[] = {
    {"show", CliCommand::Show, true},           {"info", CliCommand::Info, false},
    {"read", CliCommand::Read, true},           {"verify", CliCommand::Verify, true},
    {"write", CliCommand::Write, true},         {"compare", CliCommand::Compare, true},
    {"calibrate", CliCommand::Calibrate, true}, {"measure", CliCommand::Measure, false},
    {"diff", CliCommand::Diff, true, true},     {"sheet", CliCommand::Sheet, true, true},
};

std::optional<CommandName> findCommand(const QString &word)
{
    for (const CommandName &entry : Commands) {
        if (word == QLatin1String(entry.name))
            return entry;
    }
    return std::nullopt;
}

// COM1 to COM4 in any letter case, or a device path; other COM names are refused.
bool isAcceptablePort(const QString &port)
{
    static const QRegularExpression comName(QStringLiteral("^COM[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comOneToFour(QStringLiteral("^COM[1-4]$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (port.trimmed().isEmpty())
        return false;
    return !comName.match(port).hasMatch() || comOneToFour.match(port).hasMatch();
}

CliParseResult wrong(const QString &error)
{
    CliParseResult result;
    result.error = error;
    return result;
}

// The value of an option: "--port X" or "--port=X".
std::optional<QString> optionValue(const QStringList &arguments, int &i, const QString &option)
{
    const QString &argument = arguments.at(i);
    if (argument.startsWith(option + QLatin1Char('=')))
        return argument.mid(option.size() + 1);
    if (i + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(++i);
}

} // namespace

CliParseResult ParseCliArguments(const QStringList &arguments)
{
    CliRequest request;
    std::optional<CommandName> command;
    QStringList positional;
    bool compareFlag = false;
    std::optional<QString> countText;
    std::optional<QString> output;

    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        auto is = [&](const char *name) {
            return argument == QLatin1String(name) ||
                   argument.startsWith(QLatin1String(name) + QLatin1Char('='));
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            CliParseResult help;
            help.ok = true;
            help.request.command = CliCommand::Help;
            return help;
        }
        if (argument == QLatin1String("--version")) {
            CliParseResult version;
            version.ok = true;
            version.request.command = CliCommand::Version;
            return version;
        }
        if (argument == QLatin1String("--yes") || argument == QLatin1String("-y")) {
            request.assumeYes = true;
        } else if (is("--port")) {
            const auto value = optionValue(arguments, i, QStringLiteral("--port"));
            if (!value)
                return wrong(QStringLiteral("--port: chybí port"));
            if (!isAcceptablePort(*value))
                return wrong(QStringLiteral("--port: neznámý port \"%1\" (COM1 až COM4 nebo cesta "
                                            "k zařízení)")
                                 .arg(*value));
            request.port = *value;
        } else if (is("--settings")) {
            const auto value = optionValue(arguments, i, QStringLiteral("--settings"));
            if (!value || value->isEmpty())
                return wrong(QStringLiteral("--settings: chybí soubor"));
            request.settingsFile = *value;
        } else if (is("--output")) {
            output = optionValue(arguments, i, QStringLiteral("--output"));
            if (!output || output->isEmpty())
                return wrong(QStringLiteral("--output: chybí soubor"));
        } else if (argument == QLatin1String("--compare")) {
            compareFlag = true;
        } else if (argument == QLatin1String("-n") || argument.startsWith(QLatin1String("-n="))) {
            countText = optionValue(arguments, i, QStringLiteral("-n"));
            if (!countText)
                return wrong(QStringLiteral("-n: chybí počet"));
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return wrong(QStringLiteral("neznámá volba \"%1\"").arg(argument));
        } else if (!command) {
            command = findCommand(argument);
            if (!command)
                return wrong(QStringLiteral("neznámý příkaz \"%1\"").arg(argument));
        } else {
            positional.append(argument);
        }
    }

    if (!command)
        return wrong(QStringLiteral("chybí příkaz"));
    request.command = command->command;
    const QString name = QLatin1String(command->name);

    if (command->takesFile) {
        if (positional.isEmpty())
            return wrong(QStringLiteral("%1: chybí soubor projektu").arg(name));
        request.file = positional.takeFirst();
    }
    if (command->takesSecondFile) {
        if (positional.isEmpty())
            return wrong(QStringLiteral("%1: chybí druhý soubor").arg(name));
        request.secondFile = positional.takeFirst();
    }
    if (!positional.isEmpty())
        return wrong(
            QStringLiteral("%1: nadbytečný argument \"%2\"").arg(name, positional.first()));
    if (compareFlag && request.command != CliCommand::Write)
        return wrong(QStringLiteral("--compare patří jen k příkazu write"));
    request.compareAfterWrite = compareFlag;
    if (output) {
        if (request.command != CliCommand::Compare)
            return wrong(QStringLiteral("--output patří jen k příkazu compare"));
        request.outputFile = *output;
    }
    if (countText) {
        if (request.command != CliCommand::Measure)
            return wrong(QStringLiteral("-n patří jen k příkazu measure"));
        bool number = false;
        const int count = countText->toInt(&number);
        if (!number || count < 1)
            return wrong(QStringLiteral("-n: počet musí být celé číslo od 1 výše, ne \"%1\"")
                             .arg(*countText));
        request.count = count;
    }

    CliParseResult result;
    result.ok = true;
    result.request = request;
    return result;
}

QString CliUsageText()
{
    return QStringLiteral(
        "Použití: vorlix-cli [--port PORT] [--yes] [--settings SOUBOR] PŘÍKAZ [ARGUMENTY]\n"
        "Příkazy: show SOUBOR | info | read VÝSTUP.prj | verify SOUBOR |\n"
        "         write SOUBOR [--compare] | compare SOUBOR | calibrate SOUBOR |\n"
        "         measure [-n N] | compare SOUBOR --output TEXT |\n"
        "         diff SOUBOR1 SOUBOR2 | sheet SOUBOR VÝSTUP.pdf\n"
        "Podrobnosti: vorlix-cli --help\n");
}

QString CliHelpText()
{
    return QStringLiteral(
        "vorlix-cli: příkazy pro modul spínače bez okna programu Vorlix\n"
        "\n"
        "Použití: vorlix-cli [--port PORT] [--yes] [--settings SOUBOR] PŘÍKAZ [ARGUMENTY]\n"
        "\n"
        "Příkazy:\n"
        "  show SOUBOR          načte projekt a vypíše výsledek načtení (1, 0 nebo -1) a projekt:\n"
        "                       typ, výstupy, rozsah, rozsahy s mezemi a výstupy, komentář,\n"
        "                       kalibrační data\n"
        "  info                 informace o připojeném modulu (firmware, typ, rozsah, výstupy,\n"
        "                       rozlišení)\n"
        "  read VÝSTUP.prj      načte data z modulu do nového projektu a uloží ho\n"
        "  verify SOUBOR        ověří kompatibilitu projektu s připojeným modulem\n"
        "  write SOUBOR         zapíše projekt do modulu (ověření, záloha obsahu modulu, zápis);\n"
        "                       s --compare, nebo když to žádá settings.ini, potom porovná\n"
        "  compare SOUBOR       porovná modul s projektem a vypíše výsledky porovnání\n"
        "                       (s --output TEXT je zapíše do souboru, Windows-1250, CR LF)\n"
        "  diff SOUBOR1 SOUBOR2 porovná dva soubory projektu bez modulu a vypíše výsledky\n"
        "                       porovnání (0 shodné, 1 rozdílné, 2 soubor nelze načíst)\n"
        "  sheet SOUBOR VÝSTUP.pdf\n"
        "                       list projektu do PDF (A4: parametry, tabulka, kalibrace)\n"
        "  calibrate SOUBOR     zapíše do modulu kalibrační data projektu\n"
        "  measure [-n N]       N hodnot online měření, jedna za 500 ms (bez -n do přerušení,\n"
        "                       Ctrl+C)\n"
        "\n"
        "Volby:\n"
        "  --port PORT          COM1 až COM4 (zařízení podle sekce Ports v settings.ini) nebo\n"
        "                       cesta k zařízení; bez volby port zvolený v settings.ini\n"
        "  --yes, -y            na otázky odpoví ano (jinak se ptá na terminálu; bez terminálu\n"
        "                       je odpověď ne)\n"
        "  --settings SOUBOR    settings.ini, který se má číst (také proměnná VORLIX_SETTINGS);\n"
        "                       jinak settings.ini vedle programu\n"
        "  --help, -h           tento popis\n"
        "  --version            verze programu\n"
        "\n"
        "Výstup: řádky výpisu hlášení jdou na standardní výstup přesně tak, jak je ukazuje okno\n"
        "programu; texty hlášení (dialogů) na standardní chybový výstup.\n"
        "Zálohy obsahu modulu před zápisem: složka backups vedle settings.ini (pro\n"
        "~/.config/Vorlix/settings.ini složka ~/.local/share/Vorlix/backups).\n"
        "\n"
        "Návratový kód:\n"
        "   0  úspěch\n"
        "   1  modul nesouhlasí nebo odmítá (neúspěšné ověření, nalezené rozdíly, modul\n"
        "      nepotvrdil zápis), nebo odpověď ne na otázku\n"
        "   2  chyba komunikace nebo souboru\n"
        "  64  chybné použití\n");
}

QString CliVersionText()
{
    return QStringLiteral("vorlix-cli " VORLIX_VERSION "\n");
}

} // namespace Vorlix
