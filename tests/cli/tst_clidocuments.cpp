// vorlix-cli and documents: two project files compared (diff), the comparison report written to
// a file (compare --output) and the project sheet as a PDF (sheet).

#include "cli/cliarguments.h"
#include "clirun.h"
#include "modsim.h"
#include "testfiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace Vorlix::Testing;

namespace {

// The fixture folder. The CMake definition puts it in at compile time.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// Returns true only when the file opens and every byte is written, so a short write counts as a
// failure. WriteOnly truncates any file already there.
bool writeAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The example project with some of its lines replaced.
QByteArray examplePlus(const QList<QPair<QByteArray, QByteArray>> &changes)
{
    // Each pair replaces every place where its first text occurs, even inside a longer line. The
    // assert only checks, in debug builds, that the text is present. Release builds quietly return
    // the file unchanged.
    QByteArray bytes = readBytes(Fixtures + "/example.prj");
    for (const auto &[from, to] : changes) {
        Q_ASSERT(bytes.contains(from));
        bytes.replace(from, to);
    }
    return bytes;
}

// The line that says when the comparison started carries the current time. So only its label, two
// spaces and a non-blank start are matched, not the exact text.
const QRegularExpression StartedLine(QStringLiteral("^porovnávání zahájeno:  \\S.*$"));

} // namespace

class TestCliDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It makes a fresh temporary folder, points the CLI's settings file
    // into it, and writes a.prj as an unchanged copy of the example project.
    void init()
    {
        // Replacing the pointer destroys the previous test's folder, which removes it from disk.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_environment = CliEnvironment(m_dir->filePath(QStringLiteral("settings.ini")));
        m_a = m_dir->filePath(QStringLiteral("a.prj"));
        QVERIFY(writeAll(m_a, readBytes(Fixtures + "/example.prj")));
    }
    // Runs after every test, including those that never started the simulator.
    void cleanup() { m_sim.stop(); }

    // The command lines of diff, sheet and compare --output, and their wrong forms.
    void commandLines()
    {
        using namespace Vorlix;
        // The parser keeps the first file in file, and the second file at index 1 of arguments.
        CliParseResult r = parseCliArguments({"diff", "a.prj", "b.prj"});
        QVERIFY(r.ok);
        QCOMPARE(r.request.command, CliCommand::Diff);
        QCOMPARE(r.request.file, QStringLiteral("a.prj"));
        QCOMPARE(r.request.arguments.at(1), QStringLiteral("b.prj"));
        r = parseCliArguments({"sheet", "a.prj", "a.pdf"});
        QVERIFY(r.ok);
        QCOMPARE(r.request.command, CliCommand::Sheet);
        QCOMPARE(r.request.arguments.at(1), QStringLiteral("a.pdf"));
        // The joined --output=value form. The wrong forms below check the split form with its
        // value missing.
        r = parseCliArguments({"compare", "--output=r.txt", "a.prj"});
        QVERIFY(r.ok);
        QCOMPARE(r.request.value(QStringLiteral("output")), QStringLiteral("r.txt"));
        // Each wrong command line is paired with text its error must contain. For example, a third
        // file must be named as c.prj, and --output is refused on verify.
        const QList<QPair<QStringList, QString>> wrong = {
            {{"diff", "a.prj"}, QStringLiteral("chybí druhý soubor")},
            {{"diff", "a.prj", "b.prj", "c.prj"}, QStringLiteral("c.prj")},
            {{"sheet", "a.prj"}, QStringLiteral("chybí druhý soubor")},
            {{"verify", "a.prj", "--output", "r.txt"}, QStringLiteral("--output")},
            {{"compare", "a.prj", "--output"}, QStringLiteral("--output")},
        };
        for (const auto &[arguments, part] : wrong) {
            r = parseCliArguments(arguments);
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(part), qPrintable(r.error));
        }
    }

    void diff_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("body"); // the report after its four heading lines

        // Identical files give exit status 0, a blank line and a summary saying that they match.
        QTest::newRow("equal") << examplePlus({}) << 0
                               << QStringList{
                                      QString(),
                                      QStringLiteral("Shrnutí:"),
                                      QStringLiteral("Nastavení v souboru b.prj odpovídá "
                                                     "nastavením v souboru a.prj."),
                                  };
        // Any difference gives exit status 1. Changing Period from 4 to 8 shows up as one
        // calibration row, with the a.prj value on the left.
        QTest::newRow("one difference")
            << examplePlus({{"Period=4", "Period=8"}}) << 1
            << QStringList{
                   QString(),
                   QStringLiteral("kalibrace:"),
                   QString(),
                   QString(),
                   QStringLiteral("                 a.prj              |             b.prj    "
                                  "         "),
                   QStringLiteral("      ---------=====================|======================"
                                  "======== "),
                   QStringLiteral("        perioda       4 msec        |                8 msec"),
                   QString(),
                   QString(),
                   QStringLiteral("Shrnutí:"),
                   QStringLiteral(
                       "Nastavení v souboru b.prj neodpovídá nastavením v souboru a.prj."),
               };
        // Outputs is raised from 6 to 8 here. That changes the count section and the ordering
        // heading, which the diff test works out from this row.
        QTest::newRow("many differences")
            << examplePlus({{"Outputs=6", "Outputs=8"},
                            {"Output02=000011", "Output02=10000011"},
                            {"Range02=5.01960784313725", "Range02=6"},
                            {"Hyst=0.12", "Hyst=0.2"}})
            << 1
            << QStringList{
                   QString(),
                   QStringLiteral("počet výstupů:"),
                   QString(),
                   QStringLiteral("      b.prj: 8"),
                   QStringLiteral("      a.prj: 6"),
                   QString(),
                   QString(),
                   QStringLiteral("konfigurace spínače:"),
                   QString(),
                   QString(),
                   QStringLiteral("                 a.prj              |       b.prj (rozdíly) "
                                  "      "),
                   QStringLiteral("                                    |"),
                   QStringLiteral("             napětí [V]     výstupy |       napětí [V]     "
                                  "výstupy  "),
                   QStringLiteral("      ==============================|======================"
                                  "======== "),
                   // The highest output first, as in the module's report and the file.
                   QStringLiteral("  2.    (2.500 ÷ 5.020)    00000011 |  (2.500 ÷ 6.000)    "
                                  "10000011"),
                   QStringLiteral("  3.    (5.020 ÷10.000)    00100000 |  (6.000 ÷10.000)    "),
                   QStringLiteral("  "),
                   QString(),
                   QStringLiteral("kalibrace:"),
                   QString(),
                   QString(),
                   QStringLiteral("                 a.prj              |             b.prj    "
                                  "         "),
                   QStringLiteral("      ---------=====================|======================"
                                  "======== "),
                   QStringLiteral("      hystereze    0.12 V           |             0.20 V    "),
                   QString(),
                   QString(),
                   QStringLiteral("Shrnutí:"),
                   QStringLiteral(
                       "Nastavení v souboru b.prj neodpovídá nastavením v souboru a.prj."),
               };
    }
    void diff()
    {
        QFETCH(QByteArray, second);
        QFETCH(int, exitCode);
        QFETCH(QStringList, body);
        // The second file is written fresh for each row, next to a.prj in the test's folder.
        const QString b = m_dir->filePath(QStringLiteral("b.prj"));
        QVERIFY(writeAll(b, second));

        const CliResult result = RunCli({QStringLiteral("diff"), m_a, b}, m_environment);
        QCOMPARE(result.exitCode, exitCode);
        QStringList lines = result.outLines();
        // More than three lines guarantees that the four takeFirst calls below all find a line.
        QVERIFY2(lines.size() > 3, qPrintable(result.describe()));
        QCOMPARE(lines.takeFirst(), QStringLiteral("projekt:  ") + m_a);
        QCOMPARE(lines.takeFirst(), QStringLiteral("porovnáno se souborem:  ") + b);
        // The ordering line names the highest output. For the row with Outputs=8 it says output 7,
        // and for the others 6 - 1 = 5.
        const int outputs = second.contains("Outputs=8") ? 8 : 6;
        QCOMPARE(lines.takeFirst(), QStringLiteral("pořadí výstupů:  první číslice je výstup %1, "
                                                   "poslední výstup 0")
                                        .arg(outputs - 1));
        // The fourth heading line holds the time, so it is matched by pattern. Everything after it
        // must equal the row's body exactly.
        QVERIFY(StartedLine.match(lines.takeFirst()).hasMatch());
        QCOMPARE(lines, body);
        // Standard error stays empty even when the exit status is 1, because differences are not
        // errors.
        QCOMPARE(result.err, QString());
    }

    // A file that is no project: its load message, no report, exit status 2.
    void diffOfBrokenFile()
    {
        const QString broken = m_dir->filePath(QStringLiteral("broken.prj"));
        // The file has an [Info] section and CR LF line ends, but no project contents.
        QVERIFY(writeAll(broken, "[Info]\r\nnot a project\r\n"));
        // The broken file is tried both as the first and as the second file. Either way the load
        // message and status 2 must appear.
        for (const QStringList &arguments : {QStringList{QStringLiteral("diff"), broken, m_a},
                                             QStringList{QStringLiteral("diff"), m_a, broken}}) {
            const CliResult result = RunCli(arguments, m_environment);
            QCOMPARE(result.exitCode, 2);
            QVERIFY2(result.err.contains(
                         QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen.")),
                     qPrintable(result.describe()));
            QVERIFY(!result.out.contains(QStringLiteral("Shrnutí:")));
        }
    }

    // compare --output: the report in the file, Windows-1250 with CR LF, nothing of it printed.
    void compareToFile()
    {
        // The simulator starts with the example project as the module's contents. compare checks
        // the changed file against it through the simulator's device path.
        QVERIFY(m_sim.start({QStringLiteral("--project"), Fixtures + "/example.prj"}));
        const QString changed = m_dir->filePath(QStringLiteral("changed.prj"));
        // Only the pattern of output 2 differs from the module, so the report has a switch
        // configuration section.
        QVERIFY(writeAll(changed, examplePlus({{"Output02=000011", "Output02=000111"}})));
        const QString report = m_dir->filePath(QStringLiteral("report.txt"));
        const CliResult result =
            RunCli({QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("compare"),
                    changed, QStringLiteral("--output"), report},
                   m_environment);
        // Exit status 1 reports the difference. The summary must not reach stdout, because the
        // report goes only to the file.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(!result.out.contains(QStringLiteral("Shrnutí:")), qPrintable(result.describe()));
        const QByteArray bytes = readBytes(report);
        QVERIFY(bytes.startsWith("projekt:  " + changed.toLocal8Bit() + "\r\n"));
        // These byte literals are in Windows-1250, so a report written in UTF-8 would fail these
        // checks.
        QVERIFY(bytes.contains("porovn\xe1v\xe1n\xed zah\xe1jeno:  "));
        QVERIFY(bytes.contains("\r\nkonfigurace sp\xedna\xe8\x65:\r\n"));
        QVERIFY2(bytes.contains(" \xf7 5.020)      000111 |  "), bytes.constData());
        QVERIFY(bytes.endsWith("Shrnut\xed:\r\nNastaven\xed modulu neodpov\xed"
                               "d\xe1 nastaven\xedm "
                               "v pr\xe1v\xec otev\xf8"
                               "en\xe9m projektu.\r\n"));
        // Every LF must belong to a CR LF pair. Counting both catches any bare LF.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    }

    // sheet: a PDF whose text holds the file name, every limit and every output state.
    void sheetPdf()
    {
        // The PDF text can only be checked with pdftotext, so the test is skipped without it.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = m_dir->filePath(QStringLiteral("a.pdf"));
        const CliResult result = RunCli({QStringLiteral("sheet"), m_a, pdf}, m_environment);
        QCOMPARE(result.exitCode, 0);
        // A PDF file starts with the %PDF- signature.
        QVERIFY(readBytes(pdf).startsWith("%PDF-"));

        QProcess extract;
        // -layout keeps a table row's cells on one line, and "-" sends the text to stdout.
        extract.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Only the finish within 30 seconds is checked, not pdftotext's exit status.
        QVERIFY(extract.waitForFinished(30000));
        QString text = QString::fromUtf8(extract.readAllStandardOutput());
        // pdftotext gives "fi", "fl" ... of the font's ligatures as one character; the temporary
        // folder's random name may hold them.
        for (const auto &[ligature, letters] :
             {std::pair{u'\uFB00', "ff"}, std::pair{u'\uFB01', "fi"}, std::pair{u'\uFB02', "fl"},
              std::pair{u'\uFB03', "ffi"}, std::pair{u'\uFB04', "ffl"}})
            text.replace(QChar(ligature), QLatin1String(letters));
        // The sheet must hold the full path of a.prj, which lies in the temporary folder.
        QVERIFY2(text.contains(m_a), qPrintable(text));
        for (const char *limit : {"0.000", "2.500", "5.020", "10.000"})
            QVERIFY2(text.contains(QLatin1String(limit)), limit);
        // The table rows: from, to, then outputs 1 to 6.
        const QStringList rows = {
            QStringLiteral("1. 0.000 2.500 zap vyp vyp vyp vyp vyp"),
            QStringLiteral("2. 2.500 5.020 zap zap vyp vyp vyp vyp"),
            QStringLiteral("3. 5.020 10.000 vyp vyp vyp vyp vyp zap"),
        };
        // simplified() turns every run of spaces and line breaks into one space. That lets the
        // layout-spaced rows match the single-spaced strings below.
        const QString simplified = text.simplified();
        for (const QString &row : rows)
            QVERIFY2(simplified.contains(row), qPrintable(row + QStringLiteral("\n") + text));
        // Czech dates in the Czech sheet, although the program runs in the C locale.
        QVERIFY2(simplified.contains(QStringLiteral("datum a čas projektu: 8.1.2004 14:05:09")),
                 qPrintable(text));
        // The print time is the current time, so only its form is checked. The pattern is static
        // so that it is built once.
        static const QRegularExpression printed(QStringLiteral(
            "vytištěno: [0-9]{1,2}\\.[0-9]{1,2}\\.[0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2}"));
        QVERIFY2(printed.match(simplified).hasMatch(), qPrintable(text));
    }

private:
    // Held by pointer so that init can swap in a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The environment for every CLI run. Its settings file lies in the current test's folder.
    QProcessEnvironment m_environment;
    QString m_a;
    ModSim m_sim;
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCliDocuments)
#include "tst_clidocuments.moc"
