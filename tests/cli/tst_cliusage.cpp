// vorlix-cli without a module: wrong usage, --help, show, and project files that are missing or
// damaged.

#include "clirun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

namespace {
// The exit status the program gives for wrong usage; the help text lists the same number in its
// table of statuses, which the help test looks for.
const int WrongUsage = 64;
// Set at build time through the VORLIX_FIXTURES_DIR macro, so the tests find the sample projects
// wherever the build tree lies.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);
} // namespace

// Each test runs vorlix-cli as a separate process through RunCli and judges it only by exit
// status, standard output and standard error.
class TestCliUsage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function. The environment is rebuilt from CliEnvironment each time,
    // so the LC_ALL that showWithCzechSettings inserts does not leak into the tests after it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A settings file of the test's own; nothing here may open a port.
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
    }

    // Each row pairs a command line with a fragment that must appear in the error text. For
    // example, "measure -n -2" must be refused with a message naming the "-n" option.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing") << QStringList{} << "chybí příkaz";
        QTest::newRow("unknown command") << QStringList{"flash", "a.prj"} << "\"flash\"";
        QTest::newRow("missing file") << QStringList{"write"} << "chybí soubor";
        QTest::newRow("bad port") << QStringList{"--port", "COM9", "info"} << "COM9";
        QTest::newRow("bad count") << QStringList{"measure", "-n", "-2"} << "-n";
    }
    // A usage error must end the process with status 64 and print nothing on standard output.
    // Standard error must start with the program name and contain both the reason and the general
    // usage line.
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const CliResult result = RunCli(arguments, m_environment);
        // Checked first, so a process that hangs or crashes is reported with its full description
        // rather than as a wrong exit status.
        QVERIFY2(result.finished, qPrintable(result.describe()));
        QCOMPARE(result.exitCode, WrongUsage);
        QVERIFY2(result.out.isEmpty(), qPrintable(result.describe()));
        QVERIFY2(result.err.startsWith(QStringLiteral("vorlix-cli: ")), qPrintable(result.err));
        QVERIFY2(result.err.contains(reason), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("Použití: vorlix-cli [--port PORT] [--yes]")),
                 qPrintable(result.err));
    }

    // Each expected fragment is searched for separately, so their order in the help text does not
    // matter. A failure names the fragment that is missing.
    void help()
    {
        const CliResult result = RunCli({QStringLiteral("--help")}, m_environment);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        for (const char *part :
             {"show SOUBOR", "info", "read VÝSTUP.prj", "verify SOUBOR", "write SOUBOR",
              "--compare", "compare SOUBOR", "calibrate SOUBOR", "measure [-n N]", "--port PORT",
              "--yes", "VORLIX_SETTINGS", "  64  chybné použití"})
            QVERIFY2(result.out.contains(QString::fromUtf8(part)), part);
    }

    // With --help after a command, the output starts with that command's own usage line and ends
    // the status at 0.
    void commandHelp()
    {
        const CliResult result =
            RunCli({QStringLiteral("measure"), QStringLiteral("--help")}, m_environment);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        QVERIFY2(
            result.out.startsWith(QStringLiteral("Použití: vorlix-cli [--port PORT] [--yes] "
                                                 "[--settings SOUBOR] measure [-n N] [--json]\n")),
            qPrintable(result.out));
    }

    // The default environment gives the dot as the decimal separator. The listing is compared line
    // by line, including the indented switching table and the comment.
    void showProject()
    {
        const CliResult result = RunCli(
            {QStringLiteral("show"), Fixtures + QStringLiteral("/example.prj")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY2(result.err.isEmpty(), qPrintable(result.describe()));
        const QStringList expected{
            "výsledek načtení: 1",
            "typ: PX-26C",
            "výstupy: 6",
            "rozsah: 0 - 10 V",
            "rozlišení AD převodníku: 8 bitů",
            "tabulka spínání: 3",
            "   1. 0.000 ÷ 2.500 V       000001",
            "   2. 2.500 ÷ 5.020 V       000011",
            "   3. 5.020 ÷ 10.000 V      100000",
            "komentář:",
            "    Čerpadla hala B",
            "kalibrace:",
            "    perioda: 4 msec",
            "    nula: 0",
            "    zesílení: 0",
            "    hystereze: 0.12 V",
        };
        QCOMPARE(result.outLines(), expected);
    }

    // The user's decimal separator, as the window shows numbers.
    void showWithCzechSettings()
    {
        // Only the numbers change with the locale: the same lines appear with a decimal comma.
        m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
        const CliResult result = RunCli(
            {QStringLiteral("show"), Fixtures + QStringLiteral("/example.prj")}, m_environment);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("   2. 2,500 ÷ 5,020 V       000011\n")),
                 qPrintable(result.out));
        QVERIFY(result.out.contains(QStringLiteral("    hystereze: 0,12 V\n")));
    }

    // A project the loader had to repair still loads, with result 0. The E011 warning goes to
    // standard output ahead of the listing, and only the first four lines are checked.
    void showRepairedProject()
    {
        const CliResult result = RunCli(
            {QStringLiteral("show"), Fixtures + QStringLiteral("/hwtype-12.prj")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QStringList lines = result.outLines();
        // Ensures the list has more than four lines, so the comparison of the first four shows a
        // real difference rather than a short list.
        QVERIFY(lines.size() > 4);
        QCOMPARE(
            lines.mid(0, 4),
            (QStringList{"výsledek načtení: 0",
                         "E011: Soubor projektu byl zřejmě poškozen nebo změněn,",
                         "      některá data musela být doplněna či upravena.", "typ: KL-28A"}));
    }

    // A missing path and a file with another identifier are treated alike: load result -1 on
    // standard output, E063 on standard error, status 2.
    void notAProject_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing file") << QStringLiteral("/no/such/dir/missing.prj");
        QTest::newRow("other ident") << Fixtures + QStringLiteral("/ident-other-case.prj");
    }
    void notAProject()
    {
        QFETCH(QString, file);
        const CliResult result = RunCli({QStringLiteral("show"), file}, m_environment);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QStringLiteral("výsledek načtení: -1\n"));
        QCOMPARE(result.err, QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen.\n"));
    }

    // A command on a file that is no project stops before any port is opened.
    void moduleCommandOnMissingFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("verify") << QStringList{"verify"};
        QTest::newRow("write") << QStringList{"--yes", "write"};
        QTest::newRow("compare") << QStringList{"compare"};
        QTest::newRow("calibrate") << QStringList{"--yes", "calibrate"};
    }
    // The port path does not exist, so any attempt to reach it would add a port message and break
    // the exact comparison of standard error. --yes is given to write and calibrate so that an
    // unanswered question cannot be what stops them.
    void moduleCommandOnMissingFile()
    {
        QFETCH(QStringList, arguments);
        // A port nobody may open: reaching it would show a port message.
        const CliResult result =
            RunCli(QStringList{QStringLiteral("--port"), m_dir.filePath(QStringLiteral("noport"))} +
                       arguments + QStringList{m_dir.filePath(QStringLiteral("missing.prj"))},
                   m_environment);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen.\n"));
    }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

// Creates a QCoreApplication and runs every private slot of the test object.
QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cliusage.moc"
