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
#include <fcntl.h>
#include <unistd.h>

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

    // Standard output on a full disk: what was printed never arrived, so the command failed.
    void standardOutputFull_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << QStringList{QStringLiteral("show"), Fixtures + "/example.prj"};
        QTest::newRow("show --json") << QStringList{
            QStringLiteral("show"), Fixtures + "/example.prj", QStringLiteral("--json")};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")};
    }
    void standardOutputFull()
    {
        QFETCH(QStringList, arguments);
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        const CliResult result = RunCli(arguments, m_environment, 20000, [] {
            const int full = ::open("/dev/full", O_WRONLY);
            if (full >= 0)
                ::dup2(full, STDOUT_FILENO);
        });
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("standardní výstup nelze zapsat")),
                 qPrintable(result.describe()));
    }

    // Qt's own warnings stay off standard error: here the missing runtime folder of the
    // platform behind the project sheet.
    void noQtWarnings()
    {
        QProcessEnvironment environment = m_environment;
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        const QString pdf = m_dir->filePath(QStringLiteral("sheet.pdf"));
        const CliResult result =
            RunCli({QStringLiteral("sheet"), Fixtures + "/example.prj", pdf}, environment, 60000);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QString());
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
