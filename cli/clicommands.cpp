/*
 * Holds the table of vorlix-cli commands and global options from which the parser, the usage line
 * and the help texts are all built, together with the check for each option's value. Each check
 * returns an empty string when it accepts the value and a Czech message otherwise, and the parser
 * stops at the first message. Both lists are built once as function statics, so pointers into them
 * stay valid. Their order sets the order of the help text and the usage line, and the order in
 * which an option's owners are searched. Several command words come from the module command table,
 * so the CLI and that table use one spelling.
 */
#include "cli/clicommands.h"

#include "device/session/commandtable.h"

#include "cli/portnames.h"
#include "cli/recordscommand.h"
#include "device/record/recordfilter.h"

#include <QRegularExpression>

namespace Vorlix {

namespace {

// COM1 to COM4 in any letter case, or a device path; other COM names are refused.
QString checkPort(const QString &port)
{
    // comName recognises anything spelled as a COM name, and comOneToFour only the four that
    // settings.ini maps to devices; both ignore letter case.
    static const QRegularExpression comName(QStringLiteral("^COM[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comOneToFour(QStringLiteral("^COM[1-4]$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // A value is accepted when it is not blank and either is no COM name at all (a path, a by-id
    // name, a serial number) or is COM1 to COM4. Examples: "/dev/ttyUSB0" and "com2" pass; "COM7",
    // "COM12" and a blank value go to portOptionError.
    if (!port.trimmed().isEmpty() &&
        (!comName.match(port).hasMatch() || comOneToFour.match(port).hasMatch()))
        return {};
    return portOptionError(port);
}

QString checkSettings(const QString &file)
{
    // The parser reports a missing value at the end of the line before this runs, so this catches
    // an empty value given with "=", as in "--settings=".
    return file.isEmpty() ? QStringLiteral("--settings: chybí soubor") : QString();
}

QString checkLogFile(const QString &file)
{
    // Same rule as checkSettings, for --log-file.
    return file.isEmpty() ? QStringLiteral("--log-file: chybí soubor") : QString();
}

QString checkCount(const QString &text)
{
    bool number = false;
    // toInt with an ok flag refuses text such as "abc" or "1.5", and a value beyond int's range
    // fails the conversion as well. The lower bound refuses 0 and negative numbers, so a given -n
    // always yields a count of at least 1.
    const int count = text.toInt(&number);
    if (number && count >= 1)
        return {};
    return QStringLiteral("-n: počet musí být celé číslo od 1 výše, ne \"%1\"").arg(text);
}

QString checkOutput(const QString &file)
{
    // Only emptiness is checked here; whether the file can be written is not.
    return file.isEmpty() ? QStringLiteral("--output: chybí soubor") : QString();
}

QString checkRecord(const QString &file)
{
    // Only emptiness is checked; whether the text names a CSV file, a SQLite file or a PostgreSQL
    // address is not decided here.
    return file.isEmpty() ? QStringLiteral("--record: chybí soubor") : QString();
}

QString checkSince(const QString &text)
{
    // The value is accepted exactly when parseSinceDate yields a date; the message lists the two
    // accepted forms and repeats the rejected text.
    if (parseSinceDate(text))
        return {};
    return QStringLiteral("--since: datum má tvar RRRR-MM-DD nebo RRRR-MM-DDThh:mm:ss, ne \"%1\"")
        .arg(text);
}

QString checkUntil(const QString &text)
{
    // Same as checkSince, but with parseUntilDate, so the two options may read a bare day
    // differently.
    if (parseUntilDate(text))
        return {};
    return QStringLiteral("--until: datum má tvar RRRR-MM-DD nebo RRRR-MM-DDThh:mm:ss, ne \"%1\"")
        .arg(text);
}

QString checkBench(const QString &text)
{
    // Any non-empty computer name is accepted; it is only compared against records later.
    return text.isEmpty() ? QStringLiteral("--bench: chybí název počítače") : QString();
}

QString checkResult(const QString &text)
{
    // Any name that isRecordResultFilter knows is accepted; the message lists only a few of them
    // and ends with notVerified.
    if (isRecordResultFilter(text))
        return {};
    return QStringLiteral("--result: neznámý výsledek \"%1\" (verified, differs, "
                          "notAcknowledged, ... nebo notVerified)")
        .arg(text);
}

QString checkFormat(const QString &text)
{
    // Accepted exactly when parseRecordsFormat recognises the text; its combination with --json or
    // --report is refused later, in parse.
    if (parseRecordsFormat(text))
        return {};
    return QStringLiteral("--format: table, csv nebo json, ne \"%1\"").arg(text);
}

QString checkReport(const QString &file)
{
    // Only emptiness is checked, as for the other file options.
    return file.isEmpty() ? QStringLiteral("--report: chybí soubor") : QString();
}

QString checkSeriesCount(const QString &text)
{
    // Same rule as checkCount, but the message names --count.
    bool number = false;
    const int count = text.toInt(&number);
    if (number && count >= 1)
        return {};
    return QStringLiteral("--count: počet musí být celé číslo od 1 výše, ne \"%1\"").arg(text);
}
// Machine-readable output for scripts.
const CliOptionSpec JsonOutput{{QStringLiteral("json")},
                               {},
                               QStringLiteral("výsledek jako objekt JSON na řádek na standardní "
                                              "výstup;\nvýpis hlášení jde na standardní chybový "
                                              "výstup")};

// The first argument shared by show, verify, write, compare, calibrate, series, diff and sheet;
// its second text is the message for a missing argument.
const CliArgumentSpec ProjectFile{QStringLiteral("SOUBOR"),
                                  QStringLiteral("chybí soubor projektu")};

} // namespace

// The entries' fields, in order: names (the first is the key used by parse), value name (empty for
// a flag), description with "\n" where the help text breaks the line, and an optional check. Only
// port, settings and log-file carry a check. help and version are acted on in parse before
// anything else is validated.
const QList<CliOptionSpec> &cliGlobalOptions()
{
    static const QList<CliOptionSpec> options{
        {{QStringLiteral("port")},
         QStringLiteral("PORT"),
         QStringLiteral("COM1 až COM4 (zařízení podle sekce Ports v settings.ini), cesta\n"
                        "k zařízení, název v /dev/serial/by-id nebo sériové číslo\n"
                        "převodníku USB; bez volby port zvolený v settings.ini"),
         checkPort},
        {{QStringLiteral("yes"), QStringLiteral("y")},
         {},
         QStringLiteral("na otázky odpoví ano (jinak se ptá na terminálu; bez terminálu\n"
                        "je odpověď ne)")},
        {{QStringLiteral("settings")},
         QStringLiteral("SOUBOR"),
         QStringLiteral("settings.ini, který se má číst (také proměnná VORLIX_SETTINGS);\n"
                        "jinak settings.ini vedle programu"),
         checkSettings},
        {{QStringLiteral("verbose"), QStringLiteral("v")},
         {},
         QStringLiteral("ukáže i rámce linky k modulu (na standardní chybový výstup)")},
        {{QStringLiteral("quiet"), QStringLiteral("q")},
         {},
         QStringLiteral("jen chyby a výsledek příkazu: bez řádků výpisu hlášení\n"
                        "a bez průběhu přenosu")},
        {{QStringLiteral("log-file")},
         QStringLiteral("SOUBOR"),
         QStringLiteral("hlášení a rámce linky s časem připojí na konec souboru"),
         checkLogFile},
        {{QStringLiteral("help"), QStringLiteral("h")}, {}, QStringLiteral("tento popis")},
        {{QStringLiteral("version")}, {}, QStringLiteral("verze programu")},
    };
    return options;
}

const QList<CliCommandSpec> &cliCommands()
{
    // The entries' fields, in order: command word, enum value, arguments, own options, a usage
    // text written by hand for the help rows, and a summary. The usage line and a command's
    // synopsis do not use the hand-written usage; commandUsage builds them from the arguments and
    // options.
    static const QList<CliCommandSpec> commands{
        {QStringLiteral("show"),
         CliCommand::Show,
         {ProjectFile},
         {JsonOutput},
         QStringLiteral("SOUBOR"),
         QStringLiteral("načte projekt a vypíše výsledek načtení (1, 0 nebo -1) a projekt:\n"
                        "typ, výstupy, rozsah, rozsahy s mezemi a výstupy, komentář,\n"
                        "kalibrační data")},
        {moduleCommand(ModuleCommandId::Identity).cliName,
         CliCommand::Info,
         {},
         {JsonOutput},
         {},
         QStringLiteral("informace o připojeném modulu (firmware, typ, rozsah, výstupy,\n"
                        "rozlišení)")},
        {moduleCommand(ModuleCommandId::Read).cliName,
         CliCommand::Read,
         {{QStringLiteral("VÝSTUP.prj"), QStringLiteral("chybí soubor projektu")}},
         {JsonOutput},
         QStringLiteral("VÝSTUP.prj"),
         QStringLiteral("načte data z modulu do nového projektu a uloží ho")},
        {moduleCommand(ModuleCommandId::Verify).cliName,
         CliCommand::Verify,
         {ProjectFile},
         {JsonOutput},
         QStringLiteral("SOUBOR"),
         QStringLiteral("ověří kompatibilitu projektu s připojeným modulem")},
        {moduleCommand(ModuleCommandId::Write).cliName,
         CliCommand::Write,
         {ProjectFile},
         {{{QStringLiteral("compare")},
           {},
           QStringLiteral("po zápisu porovná modul s projektem, ať settings.ini žádá\n"
                          "cokoli")},
          {{QStringLiteral("no-backup")},
           {},
           QStringLiteral("zapíše bez zálohy původního obsahu modulu; bez této volby\n"
                          "se zápis zastaví (kód 2), když zálohu nelze uložit")},
          JsonOutput},
         QStringLiteral("SOUBOR"),
         QStringLiteral("zapíše projekt do modulu (ověření, záloha obsahu modulu, zápis);\n"
                        "s --compare, nebo když to žádá settings.ini, potom porovná")},
        {moduleCommand(ModuleCommandId::Compare).cliName,
         CliCommand::Compare,
         {ProjectFile},
         {{{QStringLiteral("output")},
           QStringLiteral("TEXT"),
           QStringLiteral("výsledky porovnání do souboru (Windows-1250, CR LF) místo\n"
                          "na standardní výstup"),
           checkOutput},
          JsonOutput},
         QStringLiteral("SOUBOR [--output TEXT]"),
         QStringLiteral("porovná modul s projektem a vypíše výsledky porovnání")},
        {QStringLiteral("calibrate"),
         CliCommand::Calibrate,
         {ProjectFile},
         {JsonOutput},
         QStringLiteral("SOUBOR"),
         QStringLiteral("zapíše do modulu kalibrační data projektu")},
        {QStringLiteral("measure"),
         CliCommand::Measure,
         {},
         {{{QStringLiteral("n")},
           QStringLiteral("N"),
           QStringLiteral("počet hodnot (bez -n do přerušení, Ctrl+C)"),
           checkCount},
          JsonOutput},
         QStringLiteral("[-n N]"),
         QStringLiteral("N hodnot online měření, jedna za 500 ms (bez -n do přerušení,\n"
                        "Ctrl+C)")},
        {QStringLiteral("diff"),
         CliCommand::Diff,
         {ProjectFile, {QStringLiteral("SOUBOR2"), QStringLiteral("chybí druhý soubor")}},
         {JsonOutput},
         QStringLiteral("SOUBOR SOUBOR2"),
         QStringLiteral("porovná dva soubory projektu bez modulu a vypíše výsledky\n"
                        "porovnání (0 shodné, 1 rozdílné, 2 soubor nelze načíst)")},
        {QStringLiteral("sheet"),
         CliCommand::Sheet,
         {ProjectFile, {QStringLiteral("VÝSTUP.pdf"), QStringLiteral("chybí druhý soubor")}},
         {JsonOutput},
         QStringLiteral("SOUBOR VÝSTUP.pdf"),
         QStringLiteral("list projektu do PDF (A4: parametry, tabulka, kalibrace); kreslí\n"
                        "ho vorlix-print z balíčku vorlix")},
        {QStringLiteral("ports"),
         CliCommand::Ports,
         {},
         {{{QStringLiteral("probe")},
           {},
           QStringLiteral("zeptá se na modul každého volného portu (nebo portů daných\n"
                          "volbou --port) najednou a vypíše, co odpovědělo (typ,\n"
                          "firmware, výstupy); 0 odpověděl modul, 1 žádný")},
          JsonOutput},
         QStringLiteral("[--probe]"),
         QStringLiteral("nalezená sériová zařízení (cesta, cesta v /dev/serial/by-id, popis,\n"
                        "výrobce, USB ID výrobce a produktu, sériové číslo), zda je\n"
                        "používá jiný program a zda je smí tento uživatel otevřít, a\n"
                        "zařízení portů COM1 až COM4")},
        {QStringLiteral("series"),
         CliCommand::Series,
         {ProjectFile},
         {{{QStringLiteral("record")},
           QStringLiteral("ZÁZNAM"),
           QStringLiteral("ke každému modulu záznam: soubor CSV (UTF-8; hlavička\n"
                          "u nového souboru), databáze SQLite (.sqlite, .db) nebo\n"
                          "PostgreSQL (postgresql://uživatel@počítač[:port]/databáze)"),
           checkRecord},
          {{QStringLiteral("count")},
           QStringLiteral("N"),
           QStringLiteral("skončí po N-tém modulu (bez --count do přerušení, Ctrl+C)"),
           checkSeriesCount},
          {{QStringLiteral("allow-repaired")},
           {},
           QStringLiteral("zapisuje i projekt, který byl při načtení opraven (E011);\n"
                          "každý řádek záznamu pak nese E011")},
          JsonOutput},
         QStringLiteral("SOUBOR [--record ZÁZNAM] [--count N] [--allow-repaired]"),
         QStringLiteral("zapisuje projekt do jednoho modulu za druhým: čeká, až modul\n"
                        "odpoví, zapíše a ověří ho, vypíše řádek a čeká, až bude modul\n"
                        "odpojen; na konci souhrn (0 všechny ověřeny, 1 jinak)")},
        {QStringLiteral("records"),
         CliCommand::Records,
         {{QStringLiteral("ZÁZNAM"), QStringLiteral("chybí záznam"), true}},
         {{{QStringLiteral("since")},
           QStringLiteral("DATUM"),
           QStringLiteral("jen moduly od toho dne (RRRR-MM-DD) nebo okamžiku\n"
                          "(RRRR-MM-DDThh:mm:ss)"),
           checkSince},
          {{QStringLiteral("until")},
           QStringLiteral("DATUM"),
           QStringLiteral("jen moduly do toho dne včetně (RRRR-MM-DD) nebo do okamžiku\n"
                          "(RRRR-MM-DDThh:mm:ss)"),
           checkUntil},
          {{QStringLiteral("bench")},
           QStringLiteral("POČÍTAČ"),
           QStringLiteral("jen moduly z toho pracoviště (název počítače); --port PORT\n"
                          "jen moduly z toho portu"),
           checkBench},
          {{QStringLiteral("result")},
           QStringLiteral("VÝSLEDEK"),
           QStringLiteral("jen moduly s tím výsledkem (verified, differs, ...);\n"
                          "notVerified všechny chybné"),
           checkResult},
          {{QStringLiteral("format")},
           QStringLiteral("FORMÁT"),
           QStringLiteral("table řádek na modul a souhrn (bez volby), csv sloupce\n"
                          "záznamu s hlavičkou, json pole modulů"),
           checkFormat},
          {{QStringLiteral("report")},
           QStringLiteral("ZPRÁVA.pdf"),
           QStringLiteral("zpráva do PDF místo výpisu: výtěžnost po dnech, pracovištích\n"
                          "a portech, chyby podle důvodu, firmware a typy modulů\n"
                          "(kreslí ji vorlix-print z balíčku vorlix)"),
           checkReport},
          {{QStringLiteral("flush")},
           {},
           QStringLiteral("odešle moduly, které čekají v zásobníku, do jejich databází\n"
                          "(se ZÁZNAMEM jen do té)")},
          JsonOutput},
         QStringLiteral("[ZÁZNAM] [filtry] [--format FORMÁT] [--report ZPRÁVA.pdf] [--flush]"),
         QStringLiteral("vypíše záznam série (CSV, SQLite nebo PostgreSQL) a jeho souhrn:\n"
                        "moduly, ověřené, chybné podle důvodu; filtry --since, --until,\n"
                        "--bench, --port a --result; --report zpráva do PDF; --flush\n"
                        "odešle zásobník")},
    };
    // The order here is the order of the usage line, of the full help list and of the owners that
    // unknownOption names.
    return commands;
}

QString cliCommandName(CliCommand command)
{
    // Returns the word of the first entry with that enum value. Help and Version have no entry, so
    // for them the result is empty.
    for (const CliCommandSpec &spec : cliCommands()) {
        if (spec.command == command)
            return spec.name;
    }
    return {};
}

} // namespace Vorlix
