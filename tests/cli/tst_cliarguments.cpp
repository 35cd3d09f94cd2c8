// The command line of vorlix-cli: commands, options in any place, and what counts as wrong usage.

#include "cli/cliarguments.h"
#include "cli/clicommands.h"

#include <QFile>
#include <QRegularExpression>

#include <QTest>

using namespace Vorlix;

// Checks parseCliArguments() row by row, and checks that cliHelpText(), cliUsageText(), the shell
// completion scripts and the manual pages agree with the command and option tables returned by
// cliCommands() and cliGlobalOptions().
class TestCliArguments : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a command line and the request fields it must yield. A line that sets no file
    // or port expects an empty string, and a line that sets no count expects 0. The command is
    // compared as an int, so the column holds int(CliCommand::...).
    void acceptedLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("compare");
        QTest::addColumn<int>("count");

        QTest::newRow("show") << QStringList{"show", "a.prj"} << int(CliCommand::Show) << "a.prj"
                              << "" << false << false << 0;
        QTest::newRow("info with port")
            << QStringList{"--port", "COM2", "info"} << int(CliCommand::Info) << ""
            << "COM2" << false << false << 0;
        // The port is kept exactly as typed, lower case included; nothing upper-cases "com4".
        QTest::newRow("port with equals, lower case")
            << QStringList{"--port=com4", "info"} << int(CliCommand::Info) << ""
            << "com4" << false << false << 0;
        // A device path is taken as a port too, not only a COM name.
        QTest::newRow("device path") << QStringList{"--port", "/dev/pts/7", "read", "out.prj"}
                                     << int(CliCommand::Read) << "out.prj"
                                     << "/dev/pts/7" << false << false << 0;
        QTest::newRow("write, options after the command")
            << QStringList{"write", "a.prj", "--compare", "--yes"} << int(CliCommand::Write)
            << "a.prj"
            << "" << true << true << 0;
        QTest::newRow("short yes")
            << QStringList{"-y", "calibrate", "c.prj"} << int(CliCommand::Calibrate) << "c.prj"
            << "" << true << false << 0;
        QTest::newRow("verify") << QStringList{"verify", "v.prj"} << int(CliCommand::Verify)
                                << "v.prj"
                                << "" << false << false << 0;
        QTest::newRow("compare") << QStringList{"compare", "v.prj"} << int(CliCommand::Compare)
                                 << "v.prj"
                                 << "" << false << false << 0;
        QTest::newRow("measure until stopped")
            << QStringList{"measure"} << int(CliCommand::Measure) << ""
            << "" << false << false << 0;
        QTest::newRow("measure count")
            << QStringList{"measure", "-n", "3"} << int(CliCommand::Measure) << ""
            << "" << false << false << 3;
        // With --help present the result is Help even though write lacks its file, so help is
        // decided before the other checks run.
        QTest::newRow("help wins over the rest")
            << QStringList{"write", "--help"} << int(CliCommand::Help) << ""
            << "" << false << false << 0;
        // "-n" has no value here, yet the line still parses as Version, because version wins
        // before the count is read.
        QTest::newRow("version wins over the rest")
            << QStringList{"measure", "--version", "-n"} << int(CliCommand::Version) << ""
            << "" << false << false << 0;
        // --count sets the same count field that -n sets for measure. The --record value is not
        // compared in this test.
        QTest::newRow("series") << QStringList{"series", "p.prj",   "--record",
                                               "r.csv",  "--count", "40"}
                                << int(CliCommand::Series) << "p.prj"
                                << "" << false << false << 40;
        // A series with no count expects 0, the same value that measure without -n gets, meaning
        // it runs until stopped.
        QTest::newRow("series until stopped")
            << QStringList{"--port", "COM3", "series", "p.prj", "--json"} << int(CliCommand::Series)
            << "p.prj"
            << "COM3" << false << false << 0;
        // After a command that takes a file, the next word is the file even when it spells a
        // command name.
        QTest::newRow("a file named like a command")
            << QStringList{"show", "info"} << int(CliCommand::Show) << "info"
            << "" << false << false << 0;
    }
    // On an unexpected failure, QVERIFY2 prints the parser's own error message.
    void acceptedLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, command);
        QFETCH(QString, file);
        QFETCH(QString, port);
        QFETCH(bool, yes);
        QFETCH(bool, compare);
        QFETCH(int, count);
        const CliParseResult result = parseCliArguments(arguments);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(int(result.request.command), command);
        QCOMPARE(result.request.file, file);
        QCOMPARE(result.request.port, port);
        QCOMPARE(result.request.assumeYes, yes);
        QCOMPARE(result.request.compareAfterWrite, compare);
        QCOMPARE(result.request.count, count);
    }

    // errorPart only has to occur somewhere in the error message, which is in Czech. Most rows
    // expect the offending word to be quoted back to the user.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("nothing") << QStringList{} << "chybí příkaz";
        QTest::newRow("unknown command") << QStringList{"flash"} << "flash";
        QTest::newRow("unknown option") << QStringList{"--force", "info"} << "--force";
        QTest::newRow("show without file") << QStringList{"show"} << "chybí soubor";
        QTest::newRow("two files") << QStringList{"verify", "a.prj", "b.prj"} << "b.prj";
        QTest::newRow("info with a file") << QStringList{"info", "a.prj"} << "a.prj";
        QTest::newRow("port without value") << QStringList{"info", "--port"} << "--port";
        // Together with the accepted rows, COM1 to COM4 pass in either case, while com0, COM5 and
        // COM9 are refused.
        QTest::newRow("COM5") << QStringList{"--port", "COM5", "info"} << "COM5";
        QTest::newRow("COM0") << QStringList{"--port", "com0", "info"} << "com0";
        QTest::newRow("compare on verify")
            << QStringList{"verify", "a.prj", "--compare"} << "--compare";
        QTest::newRow("count on info") << QStringList{"info", "-n", "2"} << "-n";
        // An explicit count of 0 is refused, even though 0 is what a line without -n produces.
        QTest::newRow("count zero") << QStringList{"measure", "-n", "0"} << "-n";
        // The error quotes the value that is not a number, "x", with its double quotes.
        QTest::newRow("count not a number") << QStringList{"measure", "-n", "x"} << "\"x\"";
        QTest::newRow("count missing") << QStringList{"measure", "-n"} << "-n";
        QTest::newRow("unknown option after the command")
            << QStringList{"info", "--force"} << "neznámá volba \"--force\"";
        QTest::newRow("another command's option")
            << QStringList{"info", "--compare"} << "--compare patří jen k příkazu write";
        // "--settings=" with nothing after the equals sign counts as a missing value, not as an
        // empty path.
        QTest::newRow("settings empty") << QStringList{"--settings=", "info"} << "--settings";
        QTest::newRow("series without file") << QStringList{"series"} << "chybí soubor";
        QTest::newRow("series count zero")
            << QStringList{"series", "p.prj", "--count", "0"} << "--count";
        QTest::newRow("series count not a number")
            << QStringList{"series", "p.prj", "--count", "x"} << "\"x\"";
        QTest::newRow("series record empty")
            << QStringList{"series", "p.prj", "--record="} << "--record";
        // --record belongs to series only. Write refuses it, and the error names the option.
        QTest::newRow("record on write")
            << QStringList{"write", "p.prj", "--record", "r.csv"} << "--record";
        // A series counts with --count; the measure-style -n is refused there.
        QTest::newRow("series n") << QStringList{"series", "p.prj", "-n", "2"} << "-n";
        // Several --port options are allowed only for series. For any other command, the error
        // points the user to series.
        QTest::newRow("two ports on write")
            << QStringList{"--port", "COM1", "--port", "COM2", "write", "p.prj"} << "series";
        // The same port given twice is refused even for series, where several different ports are
        // allowed.
        QTest::newRow("one port twice")
            << QStringList{"--port", "/dev/pts/3", "series", "p.prj", "--port", "/dev/pts/3"}
            << "dvakrát";
        // Every port is checked, not only the first, and the error names the bad one.
        QTest::newRow("second port wrong")
            << QStringList{"--port", "COM1", "--port", "COM9", "series", "p.prj"} << "COM9";
    }

    // A series takes --port more than once, before or after the command, in its order.
    void seriesPorts()
    {
        // Space-separated and "=" forms are mixed here, and ports given before and after the
        // command land in one list.
        const CliParseResult result = parseCliArguments(
            {"--port", "/dev/ttyUSB0", "series", "p.prj", "--port", "COM2", "--port=/dev/pts/4"});
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.request.ports, (QStringList{"/dev/ttyUSB0", "COM2", "/dev/pts/4"}));
    }
    // Only the returned error text is checked; the request fields of a failed parse are not looked
    // at.
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, errorPart);
        const CliParseResult result = parseCliArguments(arguments);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
    }

    // `vorlix-cli COMMAND --help`: that command's own description, options in any place.
    void commandHelp_data()
    {
        // helpCommand is the command whose own help is wanted. It is empty for plain --help, and
        // also when the command is unknown.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        QTest::newRow("after") << QStringList{"write", "--help"} << "write";
        QTest::newRow("before") << QStringList{"-h", "--port", "COM1", "measure"} << "measure";
        QTest::newRow("no command") << QStringList{"--help"} << "";
        // "flash" alone is wrong usage, but with --help it parses as general help instead of
        // failing.
        QTest::newRow("unknown command") << QStringList{"flash", "--help"} << "";
    }
    void commandHelp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, command);
        const CliParseResult result = parseCliArguments(arguments);
        QVERIFY(result.ok);
        QCOMPARE(result.request.command, CliCommand::Help);
        QCOMPARE(result.request.helpCommand, command);
    }

    // The help for one command opens with a usage line showing the global options, then the
    // command with its own options, then one indented line per option.
    void commandHelpText()
    {
        const QString write = cliHelpText(QStringLiteral("write"));
        QVERIFY2(write.startsWith(
                     QStringLiteral("Použití: vorlix-cli [--port PORT] [--yes] "
                                    "[--settings SOUBOR] write SOUBOR [--compare] [--no-backup] "
                                    "[--json]\n")),
                 qPrintable(write));
        QVERIFY(write.contains(QStringLiteral("\n  --compare ")));
        QVERIFY(write.contains(QStringLiteral("\n  --port PORT ")));
        // A command's help names no other command; measure stands in for the rest.
        QVERIFY(!write.contains(QStringLiteral("measure")));
        QVERIFY(cliHelpText(QStringLiteral("measure")).contains(QStringLiteral("\n  -n N ")));
    }

    // The completions of bash, zsh and fish know every command and option of the table, each in
    // its shell's way of naming an option.
    void completionKnowsEveryCommand_data()
    {
        // The script file name, looked up under cli/completion in the source tree.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("longForm");  // %1: the name without dashes
        QTest::addColumn<QString>("shortForm"); // for one-letter options
        // The option name must be followed by a space or a quote, so "--yes" cannot be matched
        // inside a longer name such as "--yesno".
        QTest::newRow("bash") << "vorlix-cli"
                              << "--%1[ \"]"
                              << "-%1[ \"]";
        // zsh: "--probe[...]", or "{-y,--yes}'[...]" for an option with two names.
        QTest::newRow("zsh") << "_vorlix-cli"
                             << "--%1[[}]"
                             << "-%1[[},]";
        // fish names options by "-l name" or "-s n", ending at a word boundary.
        QTest::newRow("fish") << "vorlix-cli.fish"
                              << "-l %1\\b"
                              << "-s %1\\b";
    }
    void completionKnowsEveryCommand()
    {
        QFETCH(QString, file);
        QFETCH(QString, longForm);
        QFETCH(QString, shortForm);
        QFile script(QStringLiteral(VORLIX_FIXTURES_DIR "/../../cli/completion/") + file);
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString completion = QString::fromUtf8(script.readAll());
        // One-letter names use the short pattern. The name is escaped before %1 is filled in, so
        // in fish "n" becomes "-s n\b".
        const auto knows = [&](const QString &name) {
            const QString form = name.size() == 1 ? shortForm : longForm;
            return completion.contains(
                QRegularExpression(form.arg(QRegularExpression::escape(name))));
        };
        // Each command name has to occur as a whole word. The name goes into the pattern
        // unescaped.
        for (const CliCommandSpec &command : cliCommands()) {
            QVERIFY2(completion.contains(
                         QRegularExpression(QStringLiteral("\\b%1\\b").arg(command.name))),
                     qPrintable(command.name));
            // Only the first name of each option is looked for, so a second name such as "-y" is
            // not checked.
            for (const CliOptionSpec &option : command.options)
                QVERIFY2(knows(option.names.first()),
                         qPrintable(command.name + QLatin1Char(' ') + option.names.first()));
        }
        for (const CliOptionSpec &option : cliGlobalOptions())
            QVERIFY2(knows(option.names.first()), qPrintable(option.names.first()));
    }

    // The manual pages (installed where the README is not) say what --help says: every command and
    // option of the table, every exit status, and the JSON fields of every command with --json.
    void manualPagesMatchHelp_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("English") << QStringLiteral("man/vorlix-cli.1");
        QTest::newRow("Czech") << QStringLiteral("man/cs/vorlix-cli.1");
    }
    void manualPagesMatchHelp()
    {
        QFETCH(QString, page);
        QFile file(QStringLiteral(VORLIX_FIXTURES_DIR "/../../dist/") + page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        // roff writes a hyphen as "\-". Undoing that lets "--compare" in the page match the plain
        // option name.
        text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // Splitting at each ".SH " heading makes every part start with its section title; the text
        // before the first heading is a part of its own.
        const QStringList sections = text.split(QStringLiteral("\n.SH "));
        // Returns the first part whose title matches either the English or the Czech heading, or
        // an empty string if neither is found.
        const auto section = [&](const QStringList &titles) {
            for (const QString &part : sections)
                for (const QString &title : titles)
                    if (part.startsWith(title))
                        return part;
            return QString();
        };
        const QString json =
            section({QStringLiteral("JSON OUTPUT"), QStringLiteral("VÝSTUP JSON")});
        const QString exits =
            section({QStringLiteral("EXIT STATUS"), QStringLiteral("NÁVRATOVÝ KÓD")});
        // An empty exit-status section needs no check of its own: every exits.contains() below
        // would then fail.
        QVERIFY(!json.isEmpty());
        for (const CliCommandSpec &command : cliCommands()) {
            QVERIFY2(text.contains(command.name), qPrintable(command.name));
            for (const CliOptionSpec &option : command.options) {
                // The option spelled as a user types it: "n" becomes "-n" and "compare" becomes
                // "--compare".
                const QString name = (option.names.first().size() == 1 ? QStringLiteral("-")
                                                                       : QStringLiteral("--")) +
                                     option.names.first();
                QVERIFY2(text.contains(name), qPrintable(command.name + QLatin1Char(' ') + name));
                // Each command that has a json option needs its own ".B name" line inside the JSON
                // section, not just a mention somewhere in the page.
                if (option.names.first() == QLatin1String("json"))
                    QVERIFY2(
                        json.contains(QStringLiteral("\n.B ") + command.name + QLatin1Char('\n')),
                        qPrintable(command.name));
            }
        }
        for (const CliOptionSpec &option : cliGlobalOptions())
            QVERIFY2(text.contains(QStringLiteral("--") + option.names.first()),
                     qPrintable(option.names.first()));
        // Each status must open a ".B" line of its own in the exit-status section, for example ".B
        // 64" followed by a line end.
        for (const char *status : {"0", "1", "2", "64", "130"})
            QVERIFY2(exits.contains(QStringLiteral(".B %1\n").arg(QLatin1String(status))), status);
        // These field names only have to appear somewhere in the JSON section; which command
        // prints which field is not checked.
        for (const char *field :
             {"command", "status", "codes", "messages", "file", "firmware", "adcBits", "result",
              "differences", "loadResult", "vendorId", "byId", "serialNumber"})
            QVERIFY2(json.contains(QLatin1String(field)), field);
    }

    // General help, with no command given, must name every command, the main options, the settings
    // variable, the exit statuses 64 and 130, and BackupsKept.
    void helpNamesEveryCommandAndExitStatus()
    {
        const QString help = cliHelpText();
        for (const char *word : {"show", "info", "read", "verify", "write", "--compare", "compare",
                                 "calibrate", "measure", "-n", "--port", "--yes", "--settings",
                                 "VORLIX_SETTINGS", "64", "130", "BackupsKept"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
        // The short usage text starts with the same words as the usage line of a command's help.
        QVERIFY(cliUsageText().startsWith(QStringLiteral("Použití: vorlix-cli")));
    }
};

// No application object is created; the tests only call functions and read files.
QTEST_APPLESS_MAIN(TestCliArguments)
#include "tst_cliarguments.moc"
