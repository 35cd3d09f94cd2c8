// The command line of vorlix-cli: commands, options in any place, and what counts as wrong usage.

#include "cli/cliarguments.h"

#include <QTest>

using namespace Vorlix;

class TestCliArguments : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("port with equals, lower case")
            << QStringList{"--port=com4", "info"} << int(CliCommand::Info) << ""
            << "com4" << false << false << 0;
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
        QTest::newRow("help wins over the rest")
            << QStringList{"write", "--help"} << int(CliCommand::Help) << ""
            << "" << false << false << 0;
        QTest::newRow("version wins over the rest")
            << QStringList{"measure", "--version", "-n"} << int(CliCommand::Version) << ""
            << "" << false << false << 0;
        QTest::newRow("a file named like a command")
            << QStringList{"show", "info"} << int(CliCommand::Show) << "info"
            << "" << false << false << 0;
    }
    void acceptedLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, command);
        QFETCH(QString, file);
        QFETCH(QString, port);
        QFETCH(bool, yes);
        QFETCH(bool, compare);
        QFETCH(int, count);
        const CliParseResult result = ParseCliArguments(arguments);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(int(result.request.command), command);
        QCOMPARE(result.request.file, file);
        QCOMPARE(result.request.port, port);
        QCOMPARE(result.request.assumeYes, yes);
        QCOMPARE(result.request.compareAfterWrite, compare);
        QCOMPARE(result.request.count, count);
    }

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
        QTest::newRow("COM5") << QStringList{"--port", "COM5", "info"} << "COM5";
        QTest::newRow("COM0") << QStringList{"--port", "com0", "info"} << "com0";
        QTest::newRow("compare on verify")
            << QStringList{"verify", "a.prj", "--compare"} << "--compare";
        QTest::newRow("count on info") << QStringList{"info", "-n", "2"} << "-n";
        QTest::newRow("count zero") << QStringList{"measure", "-n", "0"} << "-n";
        QTest::newRow("count not a number") << QStringList{"measure", "-n", "x"} << "\"x\"";
        QTest::newRow("count missing") << QStringList{"measure", "-n"} << "-n";
    }
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, errorPart);
        const CliParseResult result = ParseCliArguments(arguments);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
    }

    void helpNamesEveryCommandAndExitStatus()
    {
        const QString help = CliHelpText();
        for (const char *word :
             {"show", "info", "read", "verify", "write", "--compare", "compare", "calibrate",
              "measure", "-n", "--port", "--yes", "--settings", "VORLIX_SETTINGS", "64"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
        QVERIFY(CliUsageText().startsWith(QStringLiteral("Použití: vorlix-cli")));
    }
};

QTEST_APPLESS_MAIN(TestCliArguments)
#include "tst_cliarguments.moc"
