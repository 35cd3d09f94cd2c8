// vorlix-cli's habits of a command-line tool: -v shows the link's frames, -q only failures and
// the result, --log-file keeps every message and frame of a run with its time, appended.

#include "clirun.h"
#include "modsim.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

class TestCliLogging : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The settings path lies in the temporary directory, so the runs do not depend on a real
        // settings file.
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
    }
    // Stopping after each test lets the next one start the simulator with different options.
    void cleanup() { m_sim.stop(); }

    void verboseShowsFrames()
    {
        QVERIFY(m_sim.start());
        const CliResult result = run({QStringLiteral("-v"), QStringLiteral("info")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // The command frame "/C" and the module's reply, on standard error.
        QVERIFY2(result.err.contains(QStringLiteral("vorlix.link: send 2f 43\n")),
                 qPrintable(result.describe()));
        // The send line ends with a newline straight after the two bytes, so the info command
        // frame is those two bytes alone. The received line is matched only as a prefix, because
        // the reply carries more bytes.
        QVERIFY2(result.err.contains(QStringLiteral("vorlix.link: received 2f 63")),
                 qPrintable(result.describe()));
        // Standard output as without -v.
        QCOMPARE(result.outLines().first(),
                 QStringLiteral("Načítání informací o připojeném modulu:"));
        // Frames go to standard error only, so standard output is the same as without -v.
        QVERIFY(!result.out.contains(QStringLiteral("vorlix.link")));
    }

    // Without -v no frame is shown.
    void framesOnlyWhenAsked()
    {
        QVERIFY(m_sim.start());
        const CliResult result = run({QStringLiteral("info")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // Standard error must be entirely empty, not merely free of frame lines.
        QCOMPARE(result.err, QString());
    }

    void quietShowsResultAndFailures_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("err");
        // With -q the heading and the step lines of info are dropped, and only the five result
        // lines remain.
        QTest::newRow("module answers")
            << QStringList{} << 0
            << QStringList{"verze firmware: 1.62", "HW konfigurace: PX-26C", "rozsah: 0 - 10 V",
                           "počet výstupů: 6", "rozlišení AD převodníku: 8 bitů"}
            << "";
        // A silent module leaves standard output empty and standard error holding the E034 line
        // alone, with status 2.
        QTest::newRow("silent module") << QStringList{"--fault", "silent"} << 2 << QStringList{}
                                       << "E034: Chyba komunikace: zařízení neodpovídá!\n";
    }
    void quietShowsResultAndFailures()
    {
        QFETCH(QStringList, simulator);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QString, err);
        QVERIFY(m_sim.start(simulator));
        const CliResult result = run({QStringLiteral("-q"), QStringLiteral("info")});
        QVERIFY2(result.exitCode == status, qPrintable(result.describe()));
        QCOMPARE(result.outLines(), out);
        QCOMPARE(result.err, err);
    }

    // Two runs into one log: the second is added below the first; every line has its time.
    void logFileKeepsMessagesAndFrames()
    {
        const QString log = m_dir.filePath(QStringLiteral("vorlix.log"));
        QVERIFY(m_sim.start());
        // This first run has no -v, yet its "send" frame must still appear in the log, as the
        // search below checks.
        QCOMPARE(run({QStringLiteral("--log-file"), log, QStringLiteral("info")}).exitCode, 0);
        m_sim.stop();
        QVERIFY(m_sim.start({QStringLiteral("--fault"), QStringLiteral("silent")}));
        // Here --log-file comes after the command, so the option is accepted in that position too.
        const CliResult silent = run({QStringLiteral("info"), QStringLiteral("--log-file"), log});
        QCOMPARE(silent.exitCode, 2);
        // The terminal sees no frames without -v.
        QVERIFY(!silent.err.contains(QStringLiteral("vorlix.link")));

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The stamp is four-digit year, month, day, "T", hours, minutes, seconds and three
        // millisecond digits: 23 characters, then a space.
        const QRegularExpression stamp(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
        for (const QString &line : lines)
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        // Returns the first index at or after from whose text past the 24 stamp characters (23
        // plus the space) equals text, or -1 if there is none.
        const auto index = [&](const QString &text, qsizetype from = 0) {
            for (qsizetype i = from; i < lines.size(); ++i)
                if (lines.at(i).mid(24) == text)
                    return i;
            return qsizetype(-1);
        };
        const qsizetype heading = index(QStringLiteral("Načítání informací o připojeném modulu:"));
        QVERIFY2(heading >= 0, qPrintable(lines.join('\n')));
        // Searching from the heading proves that the first run's frame is logged after its
        // heading.
        const qsizetype frame = index(QStringLiteral("vorlix.link: send 2f 43"), heading);
        QVERIFY2(frame > heading, qPrintable(lines.join('\n')));
        QVERIFY2(index(QStringLiteral("verze firmware: 1.62")) > frame,
                 qPrintable(lines.join('\n')));
        // Starting at heading + 1 skips the first heading. Finding the second run's heading after
        // the first run's frame shows that the log was extended rather than overwritten.
        const qsizetype second =
            index(QStringLiteral("Načítání informací o připojeném modulu:"), heading + 1);
        QVERIFY2(second > frame, qPrintable(lines.join('\n')));
        QVERIFY2(index(QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!"), second) >
                     second,
                 qPrintable(lines.join('\n')));
    }

    // A log that cannot be kept stops the run before anything is done.
    void logFileThatCannotBeWritten()
    {
        QVERIFY(m_sim.start());
        // The directory itself is passed as the log file, and it cannot be opened as a file.
        const CliResult result =
            run({QStringLiteral("--log-file"), m_dir.path(), QStringLiteral("info")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(
            result.err.startsWith(QStringLiteral("--log-file: %1 není soubor").arg(m_dir.path())),
            qPrintable(result.describe()));
        // The simulator saw no frame, so the port was never used before the run stopped with
        // status 2.
        QVERIFY(m_sim.frames().isEmpty());
    }

private:
    CliResult run(const QStringList &arguments)
    {
        // Every run talks to the simulator's pseudo-terminal, because --port and its device are
        // put ahead of the test's own arguments.
        return RunCli(QStringList{QStringLiteral("--port"), m_sim.devicePath()} + arguments,
                      m_environment);
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    ModSim m_sim;
};

QTEST_GUILESS_MAIN(TestCliLogging)
#include "tst_clilogging.moc"
