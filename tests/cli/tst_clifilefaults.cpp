// vorlix-cli and the files it is given: a save that fails part way (file size limit), FIFOs named
// as project and settings file, and a project file too large to be one.

#include "clirun.h"
#include "modsim.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Vorlix::Testing;

namespace {

const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

} // namespace

class TestCliFileFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_environment = CliEnvironment(m_dir->filePath(QStringLiteral("settings.ini")));
    }
    void cleanup() { m_sim.stop(); }

    // "read" over an existing file when no file may grow beyond 200 bytes (as on a full disk):
    // the save fails with its message and exit status, and the old file stays byte for byte.
    void readWhenWriteFails()
    {
        QVERIFY(m_sim.start({QStringLiteral("--project"), Fixtures + "/example.prj"}));
        const QString out = m_dir->filePath(QStringLiteral("out.prj"));
        const QByteArray old = readBytes(Fixtures + "/hwtype-12.prj");
        QVERIFY(QFile::copy(Fixtures + "/hwtype-12.prj", out));
        const CliResult result =
            RunCli({QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("--yes"),
                    QStringLiteral("read"), out},
                   m_environment, 60000, [] {
                       std::signal(SIGXFSZ, SIG_IGN);
                       const rlimit limit{200, 200}; // room for the port lock, not the project
                       ::setrlimit(RLIMIT_FSIZE, &limit);
                   });
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.endsWith(QStringLiteral("E064: Projekt se nepodařilo uložit.\n")),
                 qPrintable(result.describe()));
        QCOMPARE(readBytes(out), old);
    }

    // A FIFO is refused before it is opened (opening it would wait for a writer for ever).
    void fifoAsProject()
    {
        const QString fifo = makeFifo();
        const CliResult result = RunCli({QStringLiteral("show"), fifo}, m_environment, 20000);
        QVERIFY2(result.finished, "vorlix-cli waited on the FIFO");
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("E063: Neznámý typ souboru")),
                 qPrintable(result.describe()));
    }
    void fifoAsSettings()
    {
        const QString fifo = makeFifo();
        const CliResult result = RunCli(
            {QStringLiteral("--settings"), fifo, QStringLiteral("show"), Fixtures + "/example.prj"},
            m_environment, 20000);
        QVERIFY2(result.finished, "vorlix-cli waited on the FIFO");
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY(result.out.contains(QStringLiteral("výsledek načtení: 1")));
    }

    void projectTooLarge()
    {
        const QString file = m_dir->filePath(QStringLiteral("big.prj"));
        QFile::copy(Fixtures + "/example.prj", file);
        QVERIFY(QFile::resize(file, 16 * 1024 * 1024 + 1));
        const CliResult result = RunCli({QStringLiteral("show"), file}, m_environment, 20000);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("E063: Neznámý typ souboru")),
                 qPrintable(result.describe()));
    }

    // A value that ends the loading with a failure (the window then refuses the file): show says
    // so, and the commands that would use the project refuse it, before any port is opened.
    void loadFailureRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QStringList>("command"); // PROJECT stands for the file
        const QByteArray pattern = "Output01=000001";
        const QByteArray longPattern = "Output01=" + QByteArray(32, '1');
        const QStringList port{QStringLiteral("--port"), QStringLiteral("/nonexistent/tty")};
        QTest::newRow("32-digit pattern, show")
            << pattern << longPattern << QStringList{QStringLiteral("show"), "PROJECT"};
        QTest::newRow("32-digit pattern, sheet")
            << pattern << longPattern
            << QStringList{QStringLiteral("sheet"), "PROJECT", QStringLiteral("out.pdf")};
        QTest::newRow("ADconvBits 32767, write")
            << QByteArray("ADconvBits=8") << QByteArray("ADconvBits=32767")
            << port + QStringList{QStringLiteral("--yes"), QStringLiteral("write"), "PROJECT"};
        QTest::newRow("rangeMin equal to rangeMax, series")
            << QByteArray("rangeMin=0") << QByteArray("rangeMin=10")
            << port + QStringList{QStringLiteral("series"), "PROJECT"};
    }
    void loadFailureRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QStringList, command);
        QByteArray bytes = readBytes(Fixtures + "/example.prj");
        QVERIFY(bytes.contains(from + "\r\n"));
        bytes.replace(from + "\r\n", to + "\r\n");
        const QString file = m_dir->filePath(QStringLiteral("damaged.prj"));
        writeBytes(file, bytes);
        const QString pdf = m_dir->filePath(QStringLiteral("out.pdf"));
        command.replaceInStrings(QStringLiteral("PROJECT"), file);
        command.replaceInStrings(QStringLiteral("out.pdf"), pdf);
        const CliResult result = RunCli(command, m_environment, 20000);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("Chyba v proceduře: <CHardware.Load>")),
                 qPrintable(result.describe()));
        QVERIFY2(result.err.contains(QStringLiteral("Načítání projektu skončilo chybou")),
                 qPrintable(result.describe()));
        QVERIFY2(!result.err.contains(QStringLiteral("E037")), qPrintable(result.describe()));
        QVERIFY(!QFile::exists(pdf));
        if (command.first() == QStringLiteral("show"))
            QVERIFY(result.out.contains(QStringLiteral("výsledek načtení: 0")));
    }

private:
    QString makeFifo()
    {
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            qWarning("mkfifo failed");
        return fifo;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcessEnvironment m_environment;
    ModSim m_sim;
};

QTEST_GUILESS_MAIN(TestCliFileFaults)
#include "tst_clifilefaults.moc"
