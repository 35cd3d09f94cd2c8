// vorlix-cli against the module simulator on a pseudo-terminal: every module command, what it
// prints, its exit status and, for write and calibrate, the bytes the module received.

#include "clirun.h"
#include "modsim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

namespace {

// The fixture directory comes from a compile-time macro, and example() builds the path of
// example.prj from it.
const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// The configuration image of example.prj: lead, 3 ranges, then each range's lower limit in
// device units with its pattern (0 V: 000001, 2.5 V = 64: 000011, 5.02 V = 128: 100000).
QByteArray exampleConfImage()
{
    // The image is 98 bytes long. Every byte past the eight head bytes stays zero, and the
    // expected "/I" frame carries all 98.
    QByteArray image(98, '\0');
    const char head[] = {0x20, 3, 0, 0x01, 64, 0x03, char(128), 0x20};
    for (int i = 0; i < int(sizeof head); ++i)
        image[i] = head[i];
    return image;
}

// The calibration image of example.prj: lead, eight fill bytes, marker, hysteresis 0.12 V = 3,
// period 4 ms = 1, zero and gain 0.
QByteArray exampleCalibImage()
{
    return QByteArray::fromHex("203f3f3f3f3f3f3f3f01030100000000");
}

} // namespace

class TestCliModule : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh directory per test means settings.ini and the backups folder start empty, which
        // writeWithBackup relies on when it counts exactly one copy.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = m_dir->filePath(QStringLiteral("settings.ini"));
        // portFromSettings and writeAndCompare write into this settings file before running, and
        // the environment is built around it.
        m_environment = CliEnvironment(m_settings);
    }
    void cleanup() { m_sim.stop(); }

    void info()
    {
        // The firmware given to the simulator must come back unchanged in the "verze firmware"
        // line.
        QVERIFY(m_sim.start({QStringLiteral("--firmware"), QStringLiteral("1.5")}));
        const CliResult result = run({QStringLiteral("info")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QString());
        const QStringList expected{
            "Načítání informací o připojeném modulu:",
            "     Načítání dat ... Hotovo",
            "",
            "verze firmware: 1.5",
            "HW konfigurace: PX-26C",
            "rozsah: 0 - 10 V",
            "počet výstupů: 6",
            "rozlišení AD převodníku: 8 bitů",
        };
        QCOMPARE(result.outLines(), expected);
        // info sends exactly one frame to the module.
        QCOMPARE(m_sim.frames(), QList<QByteArray>{"/C"});
    }

    // The port comes from settings.ini as in the window: ComPort and the Ports section, or
    // --port naming one of COM1 to COM4.
    void portFromSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("options");
        // Worked case: ComPort=2 selects COM3, the third port, and COM3 points at the simulator,
        // so ComPort counts from 0.
        QTest::newRow("ComPort") << "[Preferences]\r\nComPort=2\r\n[Ports]\r\nCOM3=%1\r\n"
                                 << QStringList{};
        // ComPort=0 would select COM1, which points at a missing file. Success therefore shows
        // that --port wins over ComPort and that the lower-case name com2 is accepted.
        QTest::newRow("--port COM2") << "[Preferences]\r\nComPort=0\r\n[Ports]\r\nCOM1=%2\r\n"
                                        "COM2=%1\r\n"
                                     << QStringList{"--port", "com2"};
    }
    void portFromSettings()
    {
        QFETCH(QString, settings);
        QFETCH(QStringList, options);
        QVERIFY(m_sim.start());
        // %1 and %2 are this test's own placeholders, filled with the simulator's device and a
        // path that does not exist.
        settings.replace(QStringLiteral("%1"), m_sim.devicePath());
        settings.replace(QStringLiteral("%2"), m_dir->filePath(QStringLiteral("none")));
        writeSettings(settings);
        // Unlike run(), this adds no --port with the device path, so the port must come from the
        // settings file or from the row's options.
        const CliResult result =
            RunCli(options + QStringList{QStringLiteral("info")}, m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(m_sim.frames(), QList<QByteArray>{"/C"});
    }

    void infoWithoutModule()
    {
        QVERIFY(m_sim.start({QStringLiteral("--fault"), QStringLiteral("silent")}));
        const CliResult result = run({QStringLiteral("info")});
        // No reply is a communication failure: status 2, and the step line ends with "Chyba"
        // instead of "Hotovo".
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err, QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!\n"));
        QCOMPARE(result.outLines(), (QStringList{"Načítání informací o připojeném modulu:",
                                                 "     Načítání dat ... Chyba", ""}));
    }

    void busyPort()
    {
        QVERIFY(m_sim.start());
        QSerialPort holder(m_sim.devicePath());
        // The test holds the simulator's device open first, so the program's own open of the port
        // must fail.
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
        const CliResult result = run({QStringLiteral("info")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.startsWith(QStringLiteral("E037: Port ")), qPrintable(result.err));
        // Why, under the message and in the log: the device and the programs holding it.
        const QString why =
            QStringLiteral("Zařízení %1 používá jiný program: ").arg(m_sim.devicePath());
        // The explanation follows the E037 message after a blank line.
        QVERIFY2(result.err.contains(QStringLiteral("\n\n") + why), qPrintable(result.err));
        // The program holding the device must be listed by name with the simulator's process ID.
        QVERIFY2(
            result.err.contains(QStringLiteral("vorlix-modsim (PID %1)").arg(m_sim.processId())),
            qPrintable(result.err));
        const QStringList out = result.outLines();
        // The four lines are the heading, the failed step, the indented explanation and a closing
        // blank line.
        QCOMPARE(out.size(), 4);
        QCOMPARE(out.at(0), QStringLiteral("Načítání informací o připojeném modulu:"));
        QCOMPARE(out.at(1), QStringLiteral("     Načítání dat ... Chyba"));
        QVERIFY2(out.at(2).startsWith(QStringLiteral("     ") + why), qPrintable(out.at(2)));
        QCOMPARE(out.at(3), QString());
        holder.close();
        // The module saw no frame, because the program never got the port.
        QVERIFY(m_sim.frames().isEmpty());
    }

    void verifyCompatible()
    {
        QVERIFY(m_sim.start());
        const CliResult result = run({QStringLiteral("verify"), example()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.outLines(),
                 (QStringList{"Ověření kompatibility projektu:",
                              "     Ověřuji typ připojeného modulu ... hotovo",
                              "     Projekt lze zapsat do připojeného modulu.", ""}));
    }

    // The finding stands below the step line, the box text goes to standard error after them.
    void verifyUnsupportedFirmware()
    {
        QVERIFY(m_sim.start({QStringLiteral("--firmware"), QStringLiteral("1.63")}));
        const CliResult result = run({QStringLiteral("verify"), example()});
        // An unsupported firmware is a refusal with status 1, not a communication failure with
        // status 2.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err,
                 QStringLiteral("E023: Projekt není kompatibilní s připojeným modulem!\n"));
        QCOMPARE(result.outLines(),
                 (QStringList{"Ověření kompatibility projektu:",
                              "     Ověřuji typ připojeného modulu ... chyba",
                              "          E013: Nepodporovaný firmware!",
                              "     E023: Projekt není kompatibilní s připojeným modulem!", ""}));
    }

    void writeWithBackup()
    {
        QVERIFY(m_sim.start());
        // --yes answers the question, but the question still goes to standard error with the
        // answer "ano".
        const CliResult result = run({QStringLiteral("--yes"), QStringLiteral("write"), example()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QStringLiteral("Zapsat do modulu? ano\n"));
        const QStringList lines = result.outLines();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Zápis dat do modulu spínače:"));
        QCOMPARE(lines.at(1), QStringLiteral("     Ověřuji typ připojeného modulu ... hotovo"));
        // Backups go into a backups folder next to settings.ini, in the per-test directory.
        const QString backups = m_dir->filePath(QStringLiteral("backups"));
        const QString backupLine =
            QStringLiteral("          Původní obsah modulu uložen do souboru ") + backups + "/";
        QVERIFY2(lines.at(2).startsWith(backupLine), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), QStringLiteral("     Zapisuji do spínače ... hotovo"));
        QCOMPARE(lines.at(4), QString());

        // The backup is built from the reply to the single "/C", so no extra read is sent before
        // the "/I" frame.
        QCOMPARE(m_sim.frames(), (QList<QByteArray>{"/C", "/I" + exampleConfImage()}));
        const QStringList copies = QDir(backups).entryList({QStringLiteral("*.prj")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        // The step line must name exactly the one copy that was found in the folder.
        QCOMPARE(lines.at(2), backupLine + copies.first());
    }

    // No terminal and no --yes: the question is answered no and the port stays closed.
    void writeDeclined()
    {
        QVERIFY(m_sim.start());
        const CliResult result = run({QStringLiteral("write"), example()});
        // Declining gives status 1 and an empty standard output; not even the heading is printed.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("Zapsat do modulu? [a/n] ne\n"));
        QCOMPARE(result.out, QString());
        QVERIFY(m_sim.frames().isEmpty());
    }

    void writeNotAcknowledged()
    {
        QVERIFY(m_sim.start({QStringLiteral("--fault"), QStringLiteral("no-ack")}));
        const CliResult result = run({QStringLiteral("-y"), QStringLiteral("write"), example()});
        // A missing acknowledgement is status 1, while a line that dies during the wait (next
        // test) gives 2. Both end with E031.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("Zapsat do modulu? ano\n"
                                            "E031: Chyba při zápisu: Modul neodpovídá\n"));
        QVERIFY2(result.out.endsWith(QStringLiteral("     Zapisuji do spínače ... chyba\n\n")),
                 qPrintable(result.out));
        // Both frames still went out; only the acknowledgement was missing.
        QCOMPARE(m_sim.frames(), (QList<QByteArray>{"/C", "/I" + exampleConfImage()}));
    }

    // The line dies while the acknowledgement is awaited: a communication failure (2).
    void writeLineDiesDuringAcknowledgement()
    {
        QVERIFY(m_sim.start({QStringLiteral("--fault"), QStringLiteral("close-at-ack")}));
        const CliResult result = run({QStringLiteral("-y"), QStringLiteral("write"), example()});
        QCOMPARE(result.exitCode, 2);
        // E044 is reported first, and E031 is the last line on standard error.
        QVERIFY2(result.err.contains(QStringLiteral("E044: ")), qPrintable(result.err));
        QVERIFY2(result.err.endsWith(QStringLiteral("E031: Chyba při zápisu: Modul neodpovídá\n")),
                 qPrintable(result.err));
        QVERIFY2(result.out.endsWith(QStringLiteral("     Zapisuji do spínače ... chyba\n\n")),
                 qPrintable(result.out));
    }

    // The comparison after the write: asked for by --compare or by settings.ini.
    void writeAndCompare_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("options");
        // The --compare row writes an empty settings file, so only the option asks for the
        // comparison.
        QTest::newRow("--compare") << QString() << QStringList{"--compare"};
        QTest::newRow("CompareAfterSave") << "[Preferences]\r\nCompareAfterSave=1\r\n"
                                          << QStringList{};
    }
    void writeAndCompare()
    {
        QFETCH(QString, settings);
        QFETCH(QStringList, options);
        writeSettings(settings);
        QVERIFY(m_sim.start());
        // The adjusted project makes module and project equal after the write, so the comparison
        // must agree.
        const CliResult result =
            run(QStringList{QStringLiteral("--yes"), QStringLiteral("write"), zeroHystProject()} +
                options);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY2(result.out.endsWith(QStringLiteral("     Zapisuji do spínače ... hotovo\n"
                                                    "     Verifikace zapsaných dat ... v pořádku\n"
                                                    "\n")),
                 qPrintable(result.out));
        const QList<QByteArray> frames = m_sim.frames();
        // Three frames: the type check, the "/I" table and a second "/C" that reads the module
        // back for the comparison.
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames.at(2), QByteArray("/C"));
    }

    // A module that reads back otherwise: the report follows the log, the status is 1. A write
    // sends the table only, so the module keeps its hysteresis of 0.
    void writeFindsDifferences()
    {
        QVERIFY(m_sim.start());
        const CliResult result = run({QStringLiteral("--yes"), QStringLiteral("write"), example(),
                                      QStringLiteral("--compare")});
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = result.outLines();
        // indexOf gives -1 when the line is missing, so requiring more than 0 also demands at
        // least one line before it.
        const int verification =
            int(lines.indexOf(QStringLiteral("     Verifikace zapsaných dat ... data nesouhlasí")));
        QVERIFY2(verification > 0, qPrintable(result.out));
        QCOMPARE(lines.at(verification + 1), QString());
        QCOMPARE(lines.at(verification + 2), QStringLiteral("projekt:  ") + example());
        // The project holds 0.12 V while the module reads back 0.00 V, because only the table was
        // sent.
        QVERIFY(lines.contains(
            QStringLiteral("      hystereze    0.12 V           |             0.00 V    ")));
        QCOMPARE(
            lines.last(),
            QStringLiteral("Nastavení modulu neodpovídá nastavením v právě otevřeném projektu."));
    }

    void compareAgrees()
    {
        const QString project = zeroHystProject();
        // --project loads the same file into the simulator, so module and project start out equal.
        QVERIFY(m_sim.start({QStringLiteral("--project"), project}));
        const CliResult result = run({QStringLiteral("compare"), project});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QString());
        const QStringList lines = result.outLines();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("projekt:  ") + project);
        // The second line holds the start time: after the label comes a non-space character, and
        // the line ends with a digit. The exact time format is not fixed here.
        QVERIFY2(QRegularExpression(QStringLiteral("^porovnávání zahájeno:  \\S.*\\d$"))
                     .match(lines.at(1))
                     .hasMatch(),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.mid(2),
                 (QStringList{"", "Shrnutí:",
                              "Nastavení modulu odpovídá nastavením v právě otevřeném projektu."}));
        // Comparing reads the module with a single "/C" and writes nothing.
        QCOMPARE(m_sim.frames(), QList<QByteArray>{"/C"});
    }

    // The report character for character (but for the time it began).
    void compareDiffers()
    {
        // Started without --project, the simulator holds one output configuration against the
        // project's three, as the expected report shows.
        QVERIFY(m_sim.start());
        const QString project = zeroHystProject();
        const CliResult result = run({QStringLiteral("compare"), project});
        QCOMPARE(result.exitCode, 1);
        QStringList lines = result.outLines();
        // This guards the indexing of the second line just below.
        QVERIFY(lines.size() > 2);
        // Cutting the second line to the label's length drops the start time and keeps the label
        // with its two trailing spaces.
        lines[1] = lines.at(1).left(QStringLiteral("porovnávání zahájeno:  ").size());
        const QStringList expected{
            "projekt:  " + project,
            "porovnávání zahájeno:  ",
            "",
            "počet definovaných výstupních konfigurací:",
            "",
            "        modul: 1",
            "      projekt: 3",
            "",
            "",
            "Shrnutí:",
            "Nastavení modulu neodpovídá nastavením v právě otevřeném projektu.",
        };
        QCOMPARE(lines, expected);
    }

    void read()
    {
        // The simulator is loaded with example.prj, so the table read back is that project's
        // table.
        QVERIFY(m_sim.start({QStringLiteral("--project"), example()}));
        const QString out = m_dir->filePath(QStringLiteral("out.prj"));
        const CliResult result = run({QStringLiteral("read"), out});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.outLines(),
                 (QStringList{"Načítání z modulu spínače:", "     Načítání dat ... Hotovo", ""}));
        // The file holds the module's table as a project.
        const CliResult shown = RunCli({QStringLiteral("show"), out}, m_environment);
        // show works on the file alone and needs neither port nor simulator.
        QCOMPARE(shown.exitCode, 0);
        // Read-back limits are whole device counts at 10 V / 255 per count: 64 × 10 / 255 = 2.5098
        // prints as 2.510, and 128 × 10 / 255 = 5.0196 prints as 5.020.
        QVERIFY2(shown.out.contains(QStringLiteral("tabulka spínání: 3\n"
                                                   "   1. 0.000 ÷ 2.510 V       000001\n"
                                                   "   2. 2.510 ÷ 5.020 V       000011\n"
                                                   "   3. 5.020 ÷ 10.000 V      100000\n")),
                 qPrintable(shown.out));
    }

    // A file that cannot be written is a file failure, after the module was read.
    void readIntoMissingFolder()
    {
        QVERIFY(m_sim.start());
        const QString out = m_dir->filePath(QStringLiteral("no/such/folder/out.prj"));
        const CliResult result = run({QStringLiteral("read"), out});
        // Status 2, with E064 at the end of standard error, while standard output shows the read
        // itself finished with "Hotovo".
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.endsWith(QStringLiteral("E064: Projekt se nepodařilo uložit.\n")),
                 qPrintable(result.err));
        QCOMPARE(result.outLines(),
                 (QStringList{"Načítání z modulu spínače:", "     Načítání dat ... Hotovo", ""}));
        // No file is left at the unreachable path.
        QVERIFY(!QFileInfo::exists(out));
    }

    // An existing file is replaced only when the user says so.
    void readOverExistingFile()
    {
        QVERIFY(m_sim.start());
        const QString out = m_dir->filePath(QStringLiteral("out.prj"));
        QFile existing(out);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me\r\n");
        existing.close();
        // Without --yes and without a terminal, the overwrite question is answered "ne", giving
        // status 1.
        const CliResult result = run({QStringLiteral("read"), out});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err,
                 QStringLiteral("Soubor %1 již existuje. Přepsat? [a/n] ne\n").arg(out));
        // The question comes before the port is opened, so the module saw no frame.
        QVERIFY(m_sim.frames().isEmpty());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // The existing file keeps its bytes exactly, including the CR LF.
        QCOMPARE(existing.readAll(), QByteArray("keep me\r\n"));
    }

    void calibrate()
    {
        QVERIFY(m_sim.start());
        const CliResult result =
            run({QStringLiteral("--yes"), QStringLiteral("calibrate"), example()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QStringLiteral("Zapsat kalibrační data do modulu? ano\n"));
        QCOMPARE(result.outLines(), (QStringList{"Zápis kalibračních dat do modulu spínače:",
                                                 "     Ověřuji typ připojeného modulu ... hotovo",
                                                 "     Zapisuji kalibrační data ... hotovo", ""}));
        // The type check comes first, then "/S" carrying the calibration image.
        QCOMPARE(m_sim.frames(), (QList<QByteArray>{"/C", "/S" + exampleCalibImage()}));
    }

    // A module that cannot be checked is a communication failure; one with a firmware the program
    // does not support refuses.
    void calibrateUncheckedModule_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("finding");
        QTest::addColumn<QString>("message");
        // No module image: E035 on standard error, status 2 and no finding line.
        QTest::newRow("no module image") << QStringList{"--fault", "wrong-header"} << 2 << QString()
                                         << "E035: Nepodařilo se ověřit typ připojeného modulu!\n";
        // Firmware 2.0: the finding goes under the step line with status 1, and standard error
        // holds only the answered question.
        QTest::newRow("firmware 2.0") << QStringList{"--firmware", "2.0"} << 1
                                      << "          E013: Nepodporovaný firmware!" << QString();
    }
    void calibrateUncheckedModule()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(int, status);
        QFETCH(QString, finding);
        QFETCH(QString, message);
        QVERIFY(m_sim.start(simOptions));
        const CliResult result =
            run({QStringLiteral("--yes"), QStringLiteral("calibrate"), example()});
        QCOMPARE(result.exitCode, status);
        QCOMPARE(result.err, QStringLiteral("Zapsat kalibrační data do modulu? ano\n") + message);
        QStringList expected{"Zápis kalibračních dat do modulu spínače:",
                             "     Ověřuji typ připojeného modulu ... chyba"};
        // The finding line is expected only for rows that give one.
        if (!finding.isEmpty())
            expected.append(finding);
        expected.append(QString());
        QCOMPARE(result.outLines(), expected);
        // Both rows stop after the type check, so the "/S" frame never goes out.
        QCOMPARE(m_sim.frames(), QList<QByteArray>{"/C"});
    }

    void calibrateDeclined()
    {
        QVERIFY(m_sim.start());
        const CliResult result = run({QStringLiteral("calibrate"), example()});
        // Declining gives status 1, and the module saw no frame.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("Zapsat kalibrační data do modulu? [a/n] ne\n"));
        QVERIFY(m_sim.frames().isEmpty());
    }

    // Values as the window's measurement frame shows them, with the user's decimal separator.
    void measure()
    {
        // Worked value: input 200 counts gives 200 × 10 / 255 = 7.843, shown as "7,84 V" together
        // with the raw 200.
        QVERIFY(m_sim.start({QStringLiteral("--input"), QStringLiteral("200")}));
        // The comma comes from this locale. m_environment is rebuilt in init, so the setting
        // affects this test only.
        m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
        const CliResult result = run({QStringLiteral("measure"), QStringLiteral("-n"), "3"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.outLines(), (QStringList{"7,84 V (200)", "7,84 V (200)", "7,84 V (200)"}));
        const QList<QByteArray> frames = m_sim.frames();
        // At least three frames are required, and only the first is fixed, as "/M".
        QVERIFY(frames.size() >= 3);
        QCOMPARE(frames.first(), QByteArray("/M"));
    }

private:
    CliResult run(const QStringList &arguments)
    {
        // Puts --port with the simulator's device ahead of the given arguments.
        return RunCli(QStringList{QStringLiteral("--port"), m_sim.devicePath()} + arguments,
                      m_environment);
    }
    void writeSettings(const QString &text)
    {
        QFile file(m_settings);
        // Truncate removes any earlier content, and an empty text leaves an empty settings file.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    QString example() const { return Fixtures + QStringLiteral("/example.prj"); }
    // example.prj with the calibration a fresh module holds (hysteresis 0) and limits on whole
    // device values, so that writing its table leaves module and project equal.
    QString zeroHystProject()
    {
        QFile source(example());
        if (!source.open(QIODevice::ReadOnly))
            return QString();
        QByteArray bytes = source.readAll();
        // This is a plain byte replacement; if the text is not in the fixture, the copy keeps it
        // unchanged.
        bytes.replace("Hyst=0.12", "Hyst=0");
        // 64 counts exactly, so that the limit reads back as it was written.
        bytes.replace("Range01=2.5", "Range01=2.50980392156863");
        const QString path = m_dir->filePath(QStringLiteral("zero-hyst.prj"));
        QFile target(path);
        // An empty string signals that the fixture could not be read or the copy was not written
        // in full.
        if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    ModSim m_sim;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settings;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliModule)
#include "tst_climodule.moc"
