// vorlix-cli without QtGui: the program links QtCore, QtSerialPort, QtSql and QCoro alone (also
// through them), and where vorlix-print is not installed, sheet and records --report say which
// package brings it, with status 2 and, with --json, in the JSON answer.

#include "clirun.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

namespace {

// Folder of test fixtures, given to the build as VORLIX_FIXTURES_DIR.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// Runs a program and returns its standard output as it stood when the program finished or the 60 s
// wait ran out.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class TestCliPrintHelper : public QObject
{
    Q_OBJECT

private slots:
    void noQtGui()
    {
        // The test needs readelf, so without it the test is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
            QSKIP("readelf (binutils) is not installed");
        // readelf -d lists the dynamic section of the built vorlix-cli, including every library it
        // names directly.
        const QString dynamic =
            run(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(VORLIX_CLI_PATH)});
        QStringList needed;
        // Matches the readelf lines marked (NEEDED) and captures the library name inside the
        // square brackets.
        static const QRegularExpression library(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
        for (auto match = library.globalMatch(dynamic); match.hasNext();)
            needed.append(match.next().captured(1));
        QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(dynamic));
        // The sorted libQ names must be exactly these four, so any further Qt module linked
        // directly fails the comparison.
        QStringList qt = needed.filter(QRegularExpression(QStringLiteral("^libQ")));
        qt.sort();
        QCOMPARE(qt, (QStringList{"libQCoro6Core.so.0", "libQt6Core.so.6", "libQt6SerialPort.so.6",
                                  "libQt6Sql.so.6"}));
        // Nor through the libraries it links.
        const QString all = run(QStringLiteral("ldd"), {QStringLiteral(VORLIX_CLI_PATH)});
        // ldd lists the whole chain of libraries, so this also catches graphics libraries that
        // come in indirectly.
        for (const char *library : {"libQt6Gui", "libQt6Widgets", "libGL", "libX11", "libxcb"})
            QVERIFY2(!all.contains(QLatin1String(library)), qPrintable(all));
    }

    void missingHelper_data()
    {
        // The placeholders are replaced further down with paths in the temporary folder.
        QTest::addColumn<QStringList>("arguments"); // OUT stands for the PDF, RECORD for a record
        QTest::newRow("sheet") << QStringList{"sheet", Fixtures + "/example.prj", "OUT"};
        QTest::newRow("records --report") << QStringList{"records", "RECORD", "--report", "OUT"};
    }
    void missingHelper()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // A vorlix-cli alone in a folder: no vorlix-print at its place.
        const QString program = dir.filePath(QStringLiteral("bin/vorlix-cli"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::copy(QStringLiteral(VORLIX_CLI_PATH), program));
        // Owner read and execute are enough to run the copy.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        const QString record = dir.filePath(QStringLiteral("line3.csv"));
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A record holding only the header row gives the records row an existing record to read.
        file.write("time,port,firmware,type,range,outputs,result,codes,backup\r\n");
        file.close();
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        arguments.replaceInStrings(QStringLiteral("OUT"), pdf);
        arguments.replaceInStrings(QStringLiteral("RECORD"), record);
        const QProcessEnvironment environment =
            CliEnvironment(dir.filePath(QStringLiteral("settings.ini")));

        // The last argument runs the copy instead of the built program.
        CliResult result = RunCli(arguments, environment, 60000, {}, program);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("potřebuje program vorlix-print")) &&
                     result.err.contains(QStringLiteral("nainstalujte balíček vorlix")),
                 qPrintable(result.describe()));
        // With the helper missing, no PDF may be left behind.
        QVERIFY(!QFile::exists(pdf));

        // The same run with --json: still exit code 2, and a single JSON object with status 2 and
        // one message naming the package.
        result = RunCli(arguments + QStringList{QStringLiteral("--json")}, environment, 60000, {},
                        program);
        QCOMPARE(result.exitCode, 2);
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().value(QStringLiteral("status")).toInt(), 2);
        const QJsonArray messages = objects.first().value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first()
                    .toObject()
                    .value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("balíček vorlix")));
    }
};

QTEST_GUILESS_MAIN(TestCliPrintHelper)
#include "tst_cliprinthelper.moc"
