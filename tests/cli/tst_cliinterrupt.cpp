// Ctrl+C in vorlix-cli while a module command talks to the paced simulator: the read ends at
// once as if the module had not answered, nothing is written, the exit status is 130. And the
// progress line for a terminal, through its writer.

#include "cli/terminalprogress.h"
#include "clirun.h"
#include "device/link/transfermonitor.h"
#include "modsim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace Vorlix;
using namespace Vorlix::Testing;

class TestCliInterrupt : public QObject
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

    void interruptedWhileReading_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("stepLine");
        QTest::newRow("info") << QStringList{QStringLiteral("info")}
                              << QStringLiteral("     Načítání dat ... Chyba");
        QTest::newRow("read") << QStringList{QStringLiteral("read"), QStringLiteral("out.prj")}
                              << QStringLiteral("     Načítání dat ... Chyba");
        QTest::newRow("write") << QStringList{QStringLiteral("--yes"), QStringLiteral("write"),
                                              QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj")}
                               << QStringLiteral("     Ověřuji typ připojeného modulu ... chyba");
    }
    void interruptedWhileReading()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, stepLine);
        QVERIFY(m_sim.start({QStringLiteral("--pace")}));
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_dir->path());
        process.setProgram(QStringLiteral(VORLIX_CLI_PATH));
        process.setArguments(QStringList{QStringLiteral("--port"), m_sim.devicePath()} + arguments);
        process.start();
        process.closeWriteChannel();
        QVERIFY(process.waitForStarted());
        // The module answers "C" with 124 characters in about 1.1 s: stop about half-way.
        QTRY_VERIFY_WITH_TIMEOUT(!m_sim.frames().isEmpty(), 20000);
        QTest::qWait(500);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
        QVERIFY(process.waitForFinished(10000));
        const qint64 afterSignal = clock.elapsed();
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString described = out + QStringLiteral("---\n") + err;

        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 130, qPrintable(described));
        QVERIFY2(afterSignal < 1000, qPrintable(QString::number(afterSignal)));
        QVERIFY2(out.contains(stepLine + QStringLiteral("\n     Přerušeno uživatelem.\n")),
                 qPrintable(described));
        // Stopped by the user, not by a silent module.
        QVERIFY2(!err.contains(QStringLiteral("E034")), qPrintable(described));
        // Nothing went to the module but the read, no file was written.
        QCOMPARE(m_sim.frames(), QList<QByteArray>{"/C"});
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out.prj"))));
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).filter(".prj").isEmpty());
    }

    // Ctrl+C at moments of a write: while the module is checked the write stops (130, nothing
    // sent); once the image is on its way out it is finished, and a write the module has
    // acknowledged gives its own result (0), not 130. The moment the signal lands depends on the
    // machine's load: what the write did decides what it must report.
    void interruptedWhileWriting_data()
    {
        QTest::addColumn<int>("afterCheckMs"); // after the check's command reached the module
        // -1: the moment the copy of the module's contents appears, a few milliseconds before the
        // image would go out.
        QTest::newRow("as the backup is kept") << -1;
        QTest::newRow("during the check") << 300;
        QTest::newRow("during the image") << 1500;
        QTest::newRow("about the acknowledgement") << 2000;
    }
    void interruptedWhileWriting()
    {
        QFETCH(int, afterCheckMs);
        QVERIFY(m_sim.start({QStringLiteral("--pace")}));
        CliProcess process({QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("--yes"),
                            QStringLiteral("write"),
                            QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj")},
                           m_environment);
        QTRY_VERIFY_WITH_TIMEOUT(!m_sim.frames().isEmpty(), 20000);
        if (afterCheckMs < 0) {
            const QDir backups(m_dir->filePath(QStringLiteral("backups")));
            QElapsedTimer waited;
            waited.start();
            while (backups.entryList(QDir::Files).isEmpty() && waited.elapsed() < 20000)
                QThread::usleep(200);
        } else {
            QTest::qWait(afterCheckMs);
        }
        process.interrupt();
        const CliResult result = process.finish(20000);
        QVERIFY2(result.finished, qPrintable(result.describe()));
        const QList<QByteArray> frames = m_sim.frames();
        const bool written =
            result.out.contains(QStringLiteral("     Zapisuji do spínače ... hotovo\n"));
        if (written) {
            QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
            QCOMPARE(frames.size(), 2);
            QVERIFY(frames.last().startsWith("/I"));
            QVERIFY2(!result.out.contains(QStringLiteral("Přerušeno uživatelem.")),
                     qPrintable(result.describe()));
        } else {
            QVERIFY2(result.exitCode == 130, qPrintable(result.describe()));
            QCOMPARE(frames, QList<QByteArray>{"/C"});
            QVERIFY2(result.out.contains(QStringLiteral("     Přerušeno uživatelem.\n")),
                     qPrintable(result.describe()));
        }
        QVERIFY2(!result.err.contains(QStringLiteral("E034")), qPrintable(result.describe()));
    }

    // On a terminal: one line rewritten in place, erased when the transfer ends.
    void progressLine()
    {
        QStringList written;
        TransferMonitor monitor;
        {
            TerminalProgress progress(monitor, [&](const QString &text) { written << text; });
            monitor.begin(TransferActivity::WriteConfiguration, 102);
            monitor.setDone(51);
            monitor.setDone(52); // still 50 %: not written again
            monitor.setDone(102);
            monitor.end();
            monitor.begin(TransferActivity::Verify, 126);
            progress.clear(); // a log line is about to be printed
            progress.clear();
            monitor.setDone(126);
            monitor.end();
        }
        const QString erase = QStringLiteral("\r\033[K");
        QCOMPARE(written, (QStringList{erase + QStringLiteral("Zápis do modulu… 0 %"),
                                       erase + QStringLiteral("Zápis do modulu… 50 %"),
                                       erase + QStringLiteral("Zápis do modulu… 100 %"), erase,
                                       erase + QStringLiteral("Verifikace… 0 %"), erase,
                                       erase + QStringLiteral("Verifikace… 100 %"), erase}));
    }

private:
    ModSim m_sim;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliInterrupt)
#include "tst_cliinterrupt.moc"
