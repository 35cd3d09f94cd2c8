// vorlix-cli ports as a bench sees them: --probe asks several simulators on pseudo-terminals at
// once (modules, silent ones, a port that is not there), who holds a port, --port naming a
// USB serial number or a /dev/serial/by-id name, and E037 naming the device that was given.

#include "cli/cliarguments.h"
#include "cli/portnames.h"
#include "cli/portscommand.h"
#include "clirun.h"
#include "device/link/portusage.h"
#include "fakeportinfo.h"
#include "modsim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Vorlix;
using namespace Vorlix::Testing;

// Runs vorlix-cli's port handling against ModSim simulators and hand-made port lists, partly
// through the program and partly by calling portUsages, portsListing, addJsonPorts and
// resolveCliPorts in-process. All tests share m_dir, created once with the object, and init
// rebuilds m_environment around settings.ini in it before each test. startSim puts every simulator
// into m_sims, which keeps each one alive until cleanup clears the vector after the test, so
// device paths stay valid while RunCli or CliProcess uses them. The probe tests expect results in
// the same order as the --port options, in text and in JSON.
class TestCliPortsProbe : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // m_dir is made once for the whole object, so a failed creation stops each test here,
        // before any path is built from it.
        QVERIFY(m_dir.isValid());
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
    }
    // Clearing the vector destroys every ModSim the test started, so m_sims.back() and the frame
    // counts in the next test see only that test's simulators.
    void cleanup() { m_sims.clear(); }

    // Two modules, three silent ports and a device that is not there, all asked at once: the
    // silent ones wait out their reads side by side, not one after the other.
    void probeListsWhatAnswers()
    {
        // Two firmware versions let the expected lines tell the two modules apart by more than
        // their paths.
        const QString first = startSim({QStringLiteral("--firmware"), QStringLiteral("1.62")});
        const QString second = startSim({QStringLiteral("--firmware"), QStringLiteral("1.5")});
        QStringList silent;
        // startSim returns an empty string when a simulator fails to start, which the check below
        // catches through contains(QString()).
        for (int i = 0; i < 3; ++i)
            silent << startSim({QStringLiteral("--fault"), QStringLiteral("silent")});
        QVERIFY(!first.isEmpty() && !second.isEmpty() && !silent.contains(QString()));
        // ttyNone is never created in the temporary folder, so opening it fails and gives the
        // unavailable line.
        const QString missing = m_dir.filePath(QStringLiteral("ttyNone"));

        QStringList arguments{QStringLiteral("ports"), QStringLiteral("--probe")};
        // Six --port options in this order: two modules, three silent ports, then the missing
        // device; the expected lines follow the same order, and the last line counts 2 of these 6.
        for (const QString &port : QStringList{first, second} + silent + QStringList{missing})
            arguments << QStringLiteral("--port") << port;
        // Only the RunCli call is timed, so simulator start-up does not count against the limit
        // below.
        QElapsedTimer clock;
        clock.start();
        const CliResult result = RunCli(arguments, m_environment);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // Both modules share type, outputs and range, so one pattern serves both, with %1 the
        // device path and %2 the firmware.
        const QString module =
            QStringLiteral("  %1: PX-26C, firmware %2, výstupy 6, rozsah 0 - 10 V");
        QStringList expected{QStringLiteral("Moduly na portech:"), module.arg(first, "1.62"),
                             module.arg(second, "1.5")};
        for (const QString &port : silent)
            expected << QStringLiteral("  %1: modul neodpovídá").arg(port);
        // arg replaces every %1, so the missing path appears both as the line's prefix and inside
        // the E037 message.
        expected << QStringLiteral("  %1: nelze otevřít: E037: Port %1:není dostupný! Chyba:2")
                        .arg(missing)
                 << QStringLiteral("Odpověděly moduly: 2 z 6");
        // The whole list is compared, so both the order and the exact wording of every line
        // matter.
        QCOMPARE(result.outLines(), expected);
        QVERIFY2(result.err.isEmpty(), qPrintable(result.describe()));
        // One silent port costs its four reads (7.5 s); three in a row would take 22 s.
        QVERIFY2(elapsed < 16000, qPrintable(QString::number(elapsed)));
        // Each simulator, silent ones included, must have received exactly one 'C' command,
        // although a silent port is read four times.
        for (const auto &sim : m_sims)
            QCOMPARE(commandsOf(sim->frames(), 'C'), 1);
    }

    // The JSON form answers with one object whose probes array keeps the --port order: module,
    // silent port, missing device.
    void probeJson()
    {
        const QString module = startSim();
        const QString silent = startSim({QStringLiteral("--fault"), QStringLiteral("silent")});
        QVERIFY(!module.isEmpty() && !silent.isEmpty());
        const QString missing = m_dir.filePath(QStringLiteral("ttyNone"));
        const CliResult result =
            RunCli({QStringLiteral("ports"), QStringLiteral("--probe"), QStringLiteral("--json"),
                    QStringLiteral("--port"), module, QStringLiteral("--port"), silent,
                    QStringLiteral("--port"), missing},
                   m_environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QVERIFY2(objects.size() == 1, qPrintable(result.describe()));
        QCOMPARE(objects.first().value("command").toString(), QStringLiteral("ports"));
        const QJsonArray probes = objects.first().value("probes").toArray();
        QCOMPARE(probes.size(), 3);
        const QJsonObject answered = probes.at(0).toObject();
        QCOMPARE(answered.value("device").toString(), module);
        QCOMPARE(answered.value("result").toString(), QStringLiteral("module"));
        QCOMPARE(answered.value("type").toString(), QStringLiteral("PX-26C"));
        QCOMPARE(answered.value("firmware").toString(), QStringLiteral("1.62"));
        QCOMPARE(answered.value("outputs").toInt(), 6);
        const QJsonObject quiet = probes.at(1).toObject();
        QCOMPARE(quiet.value("result").toString(), QStringLiteral("silent"));
        // JsonStrings turns the codes array into a list; a silent port carries only E034, an
        // unavailable one only E037.
        QCOMPARE(JsonStrings(quiet.value("codes")), QStringList{"E034"});
        const QJsonObject absent = probes.at(2).toObject();
        QCOMPARE(absent.value("result").toString(), QStringLiteral("unavailable"));
        QCOMPARE(JsonStrings(absent.value("codes")), QStringList{"E037"});
        const QString text =
            absent.value("messages").toArray().first().toObject().value("text").toString();
        // Only the start of the text is compared, so the message may go on after the error number.
        QVERIFY2(
            text.startsWith(QStringLiteral("E037: Port %1:není dostupný! Chyba:2").arg(missing)),
            qPrintable(text));
    }

    // Nothing answers: status 1, so that a script can tell.
    void probeWithoutModule()
    {
        // The only port given does not exist, so no module answers and the exit code is 1 although
        // the probe itself ran.
        const CliResult result =
            RunCli({QStringLiteral("ports"), QStringLiteral("--probe"), QStringLiteral("--port"),
                    m_dir.filePath(QStringLiteral("ttyNone"))},
                   m_environment);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.outLines().last(), QStringLiteral("Odpověděly moduly: 0 z 1"));
    }

    // Who holds a port: the simulator keeps its end, a running measurement the port and its lock.
    void usageNamesTheHolders()
    {
        const QString device = startSim();
        QVERIFY(!device.isEmpty());
        // portUsages is given a one-element list, so first() is the simulator's port.
        PortUsage usage = portUsages({device}).first();
        QVERIFY(usage.exists);
        QVERIFY(usage.mayOpen);
        QVERIFY(!usage.heldHere);
        // m_sims.back() is the simulator just started; contains compares whole PortHolder values,
        // process id and program name alike.
        const PortHolder sim{m_sims.back()->processId(), QStringLiteral("vorlix-modsim")};
        QVERIFY2(usage.holders.contains(sim), qPrintable(portUsageText(usage)));

        // A measurement is started and left running; the test waits for its open message on
        // standard error, so the port is open before usage is read again.
        CliProcess measuring(
            {QStringLiteral("-v"), QStringLiteral("--port"), device, QStringLiteral("measure")},
            m_environment);
        QVERIFY2(measuring.waitForError(QStringLiteral("vorlix.link: open")),
                 qPrintable(measuring.sofar().describe()));
        usage = portUsages({device}).first();
        QVERIFY2(std::any_of(usage.holders.cbegin(), usage.holders.cend(),
                             [](const PortHolder &holder) {
                                 return holder.program == QLatin1String("vorlix-cli");
                             }),
                 qPrintable(portUsageText(usage)));
        QVERIFY(portUsageText(usage).startsWith(QStringLiteral("používá ho ")));
        // With a vorlix-cli holder present, free() must be false.
        QVERIFY(!usage.free());
        // interrupt ends the measurement, and exit code 0 shows that an interrupted measurement
        // counts as a normal end.
        measuring.interrupt();
        QCOMPARE(measuring.finish().exitCode, 0);

        // A path that does not exist gives exists false and its own text, not an empty list of
        // holders.
        const PortUsage none = portUsages({m_dir.filePath(QStringLiteral("ttyNone"))}).first();
        QVERIFY(!none.exists);
        QCOMPARE(portUsageText(none), QStringLiteral("neexistuje"));
    }

    void listingShowsUsage()
    {
        // Built by hand, so the listing is tested with no real device or process.
        QList<FoundPort> found(2);
        found[0].device = QStringLiteral("/dev/ttyUSB0");
        found[0].manufacturer = QStringLiteral("FTDI");
        found[0].serialNumber = QStringLiteral("A1");
        found[1].device = QStringLiteral("/dev/ttyUSB1");
        // The first port exists, may be opened and has one holder, so the listing names the
        // holder's program and PID under it.
        PortUsage held;
        held.device = found[0].device;
        held.exists = held.mayOpen = true;
        held.holders = {{4242, QStringLiteral("minicom")}};
        // The second exists but mayOpen stays false and it has no holders, which the listing shows
        // as free but not openable by this user.
        PortUsage locked;
        locked.device = found[1].device;
        locked.exists = true;
        const QString text = portsListing(found, {held, locked}, ProgramSettings());
        // startsWith leaves out whatever follows the ports heading.
        QVERIFY2(text.startsWith(QStringLiteral(
                     "Nalezená sériová zařízení:\n"
                     "  /dev/ttyUSB0 (FTDI, SN A1)\n      používá ho minicom (PID 4242)\n"
                     "  /dev/ttyUSB1\n      volný; tento uživatel ho nesmí otevřít\nPorty:\n")),
                 qPrintable(text));
        QJsonObject object;
        // The same values in JSON: the first device, which has a holder, must be inUse, with the
        // holder's program in holders.
        addJsonPorts(object, found, {held, locked}, ProgramSettings());
        const QJsonObject first = object.value("devices").toArray().first().toObject();
        QCOMPARE(first.value("inUse").toBool(), true);
        QCOMPARE(first.value("mayOpen").toBool(), true);
        QCOMPARE(first.value("holders").toArray().first().toObject().value("program").toString(),
                 QStringLiteral("minicom"));
    }

    // --port names an adapter by its serial number or its name in /dev/serial/by-id.
    void portNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("device"); // BYID stands for the by-id folder; empty: an error
        QTest::addColumn<QString>("error");
        // A name that is neither a serial number nor a by-id entry passes through unchanged, case
        // included.
        QTest::newRow("COM name") << "com2"
                                  << "com2"
                                  << "";
        QTest::newRow("path") << "/dev/ttyACM0"
                              << "/dev/ttyACM0"
                              << "";
        QTest::newRow("by-id name") << "usb-FTDI_FT232R_A12345-if00-port0"
                                    << "BYID/usb-FTDI_FT232R_A12345-if00-port0"
                                    << "";
        // The serial number of the port with a known by-id link resolves to the link, not to its
        // /dev path.
        QTest::newRow("serial number with a by-id link") << "A12345"
                                                         << "BYID/usb-FTDI_FT232R_A12345-if00-port0"
                                                         << "";
        // A serial number without a link gives the device path from the port list.
        QTest::newRow("serial number") << "B777"
                                       << "/dev/ttyUSB1"
                                       << "";
        // Two ports share TWIN, so the name is refused, with the count of devices that carry it.
        QTest::newRow("serial number twice") << "TWIN"
                                             << ""
                                             << "--port: sériové číslo \"TWIN\" mají 2 zařízení";
        // Z999 matches no device, no link and no serial number.
        QTest::newRow("nothing") << "Z999"
                                 << ""
                                 << "--port: neznámý port \"Z999\"";
    }
    void portNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, device);
        QFETCH(QString, error);
        // The by-id folder is made in the temporary folder and passed to resolveCliPorts, so the
        // result does not depend on the machine's /dev/serial/by-id.
        const QString byId = m_dir.filePath(QStringLiteral("by-id"));
        QVERIFY(QDir().mkpath(byId));
        const QString link = byId + QStringLiteral("/usb-FTDI_FT232R_A12345-if00-port0");
        // The link leads to a device (here a plain file standing in for it).
        QFile adapter(m_dir.filePath(QStringLiteral("ttyUSB0")));
        QVERIFY(adapter.open(QIODevice::WriteOnly));
        QFile::link(adapter.fileName(), link);
        // Four ports: only the first has a by-id path, and the last two share a serial number.
        FakePorts source;
        source.m_ports = {
            {QStringLiteral("/dev/ttyUSB0"), link, QString(), QString(), QStringLiteral("A12345")},
            {QStringLiteral("/dev/ttyUSB1"), QString(), QString(), QString(),
             QStringLiteral("B777")},
            {QStringLiteral("/dev/ttyUSB2"), QString(), QString(), QString(),
             QStringLiteral("TWIN")},
            {QStringLiteral("/dev/ttyUSB3"), QString(), QString(), QString(),
             QStringLiteral("TWIN")}};
        CliRequest request;
        request.ports = {given};
        const QString failure = resolveCliPorts(request, source, byId);
        if (error.isEmpty()) {
            QCOMPARE(failure, QString());
            // BYID in the expected value is replaced by the folder made above, whose path differs
            // on each run.
            QCOMPARE(request.port, QString(device).replace(QStringLiteral("BYID"), byId));
        } else {
            // Only the prefix is compared, leaving room for anything the message adds after it.
            QVERIFY2(failure.startsWith(error), qPrintable(failure));
        }
    }

    // A device given with --port is the one E037 names, not the COM port it stands in for.
    void e037NamesTheGivenDevice()
    {
        // info on a device that does not exist ends with exit code 2, and standard error starts
        // with E037 naming the path exactly as given.
        const QString missing = m_dir.filePath(QStringLiteral("ttyNone"));
        const CliResult result =
            RunCli({QStringLiteral("--port"), missing, QStringLiteral("info")}, m_environment);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.startsWith(
                     QStringLiteral("E037: Port %1:není dostupný! Chyba:2\n").arg(missing)),
                 qPrintable(result.describe()));
    }

private:
    // Starts a simulator; its device path, or empty.
    QString startSim(const QStringList &options = {})
    {
        // The simulator is stored before it starts, so one that fails to start is still kept in
        // m_sims and is still counted by the frame check in probeListsWhatAnswers.
        m_sims.push_back(std::make_unique<ModSim>());
        return m_sims.back()->start(options) ? m_sims.back()->devicePath() : QString();
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    // Owns every simulator of the current test; holding pointers keeps each ModSim at a fixed
    // address while the vector grows.
    std::vector<std::unique_ptr<ModSim>> m_sims;
};

QTEST_GUILESS_MAIN(TestCliPortsProbe)
#include "tst_cliportsprobe.moc"
