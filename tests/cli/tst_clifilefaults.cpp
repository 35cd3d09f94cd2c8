// vorlix-cli and the files it is given: saves that fail part way (file size limit), FIFOs named
// as project and settings file, and a project file too large to be one.

#include "childprocess.h"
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

// In the started process: no file may grow beyond 200 bytes (room for the port lock, not for a
// project), and SIGXFSZ has its default action, which ends a program that does not ignore it.
void limitFileSize()
{
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{200, 200};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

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

    // Each command that writes a file, when no file may grow beyond 200 bytes (ulimit -f): the
    // program is not ended by SIGXFSZ (the signal keeps its default here, as in a shell), the
    // write fails as on a full disk with its message naming the cause and exit status 2, and the
    // old file stays byte for byte.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %1: the file written
        QTest::addColumn<QString>("file");          // the file name in the test's folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString cause = QStringLiteral("Soubor by překročil největší povolenou velikost");
        const QString notSaved = QStringLiteral("Soubor %1 se nepodařilo uložit: ") + cause;
        QTest::newRow("read") << QStringList{QStringLiteral("read"), QStringLiteral("%1")}
                              << QStringLiteral("out.prj") << 2
                              << QStringLiteral("E064: Projekt se nepodařilo uložit.");
        QTest::newRow("compare --output")
            << QStringList{QStringLiteral("compare"), Fixtures + "/example.prj",
                           QStringLiteral("--output"), QStringLiteral("%1")}
            << QStringLiteral("report.txt") << 2 << notSaved;
        QTest::newRow("sheet") << QStringList{QStringLiteral("sheet"), Fixtures + "/example.prj",
                                              QStringLiteral("%1")}
                               << QStringLiteral("sheet.pdf") << 2 << notSaved;
    }
    void fileSizeLimit()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QVERIFY(m_sim.start({QStringLiteral("--project"), Fixtures + "/example.prj"}));
        const QString out = m_dir->filePath(file);
        const QByteArray old = readBytes(Fixtures + "/hwtype-12.prj");
        QVERIFY(QFile::copy(Fixtures + "/hwtype-12.prj", out));
        arguments.replaceInStrings(QStringLiteral("%1"), out);
        const CliResult result = RunCli(
            QStringList{QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("--yes")} +
                arguments,
            m_environment, 60000, limitFileSize);
        QVERIFY2(result.finished && result.exitCode == exitCode, qPrintable(result.describe()));
        QVERIFY2(result.err.contains(QString(message).replace(QStringLiteral("%1"), out)),
                 qPrintable(result.describe()));
        QVERIFY2(result.err.contains(QStringLiteral("Soubor by překročil největší povolenou "
                                                    "velikost")),
                 qPrintable(result.describe()));
        QCOMPARE(readBytes(out), old);
    }

    // A write whose backup of the module's contents cannot be saved (the file size limit, or a
    // file where the backups folder should be): the program is not ended by the signal, says
    // why, and writes nothing (exit 2), whatever --yes answers; --no-backup writes without one.
    void writeWithoutItsBackup_data()
    {
        QTest::addColumn<bool>("sizeLimit"); // else a file named like the backups folder
        QTest::addColumn<bool>("noBackup");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("file size limit") << true << false << 2;
        QTest::newRow("file size limit, --no-backup") << true << true << 0;
        QTest::newRow("file in the way") << false << false << 2;
        QTest::newRow("file in the way, --no-backup") << false << true << 0;
    }
    void writeWithoutItsBackup()
    {
        QFETCH(bool, sizeLimit);
        QFETCH(bool, noBackup);
        QFETCH(int, exitCode);
        QVERIFY(m_sim.start({QStringLiteral("--project"), Fixtures + "/example.prj"}));
        if (!sizeLimit) {
            QFile blocker(m_dir->filePath(QStringLiteral("backups")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QStringList arguments{QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("--yes"),
                              QStringLiteral("write"), Fixtures + "/example.prj"};
        if (noBackup)
            arguments << QStringLiteral("--no-backup");
        const CliResult result = RunCli(arguments, m_environment, 60000,
                                        sizeLimit ? limitFileSize : std::function<void()>());
        QVERIFY2(result.finished && result.exitCode == exitCode, qPrintable(result.describe()));
        const QList<QByteArray> frames = m_sim.frames();
        QCOMPARE(frames.size(), noBackup ? 2 : 1);
        QVERIFY(frames.first().startsWith("/C"));
        if (noBackup) {
            QVERIFY(frames.last().startsWith("/I"));
            QVERIFY2(!result.out.contains(QStringLiteral("Původní obsah modulu")),
                     qPrintable(result.describe()));
            return;
        }
        QVERIFY2(result.err.contains(QStringLiteral("Zápis zastaven: původní obsah modulu nelze "
                                                    "uložit, modul zůstal beze změny.")),
                 qPrintable(result.describe()));
        if (sizeLimit)
            QVERIFY2(result.err.contains(
                         QStringLiteral("Soubor by překročil největší povolenou velikost")),
                     qPrintable(result.describe()));
        QVERIFY2(!result.err.contains(QStringLiteral("bez zálohy?")),
                 qPrintable(result.describe()));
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

    // A file that could not even be read gets E063 with its cause as the second paragraph.
    void notAProjectNamesItsCause_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no right to read")
            << QStringLiteral("locked.prj") << QStringLiteral("přístup odepřen");
        QTest::newRow("above the size limit")
            << QStringLiteral("big.prj")
            << QStringLiteral("má 16777217 bajtů, program čte soubory nejvýše do 16 MiB");
        QTest::newRow("folder") << QStringLiteral("folder.prj") << QStringLiteral("je to složka");
        QTest::newRow("FIFO") << QStringLiteral("fifo.prj")
                              << QStringLiteral("je to pojmenovaná roura (FIFO)");
    }
    void notAProjectNamesItsCause()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString file = m_dir->filePath(name);
        const bool locked = name == QLatin1String("locked.prj");
        if (locked || name == QLatin1String("big.prj"))
            QVERIFY(QFile::copy(Fixtures + "/example.prj", file));
        if (locked) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
            // The user nobody (the superuser reads any file) may reach it, not read it.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ExeOther));
        } else if (name == QLatin1String("big.prj")) {
            QVERIFY(QFile::resize(file, 16 * 1024 * 1024 + 1));
        } else if (name == QLatin1String("folder.prj")) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        const CliResult result =
            RunCli({QStringLiteral("show"), file}, m_environment, 20000,
                   locked ? std::function<void()>([] { leaveSuperuser(); }) : nullptr);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QStringLiteral("výsledek načtení: -1\n"));
        QVERIFY2(result.err.contains(
                     QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen.\n\nSoubor "
                                    "%1 nelze číst: %2.\n")
                         .arg(file, reason)),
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
