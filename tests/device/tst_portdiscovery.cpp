// The serial devices offered for COM1 to COM4: stable by-id paths joined to the devices, the
// line each gets, the by-id folder read from disk, and a trial on a real pseudo-terminal with a
// module (and without one).

#include "device/flows/portdiscovery.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;

// Covers how ports are listed, described and tried: by-id links joined to devices, the text of
// each entry, the by-id folder on disk, and a trial with and without a module.
class TestPortDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stablePathsAndOrder();
    void descriptions_data();
    void descriptions();
    void byIdFolderIsRead();
    void trialReadsTheIdentity();
    void trialCollectsTheMessages();
};

// withStablePaths swaps in the by-id link where one is known and does not keep input order. ttyS1,
// ttyUSB1, ttyACM0 come out as the by-id link, ttyACM0, ttyS1.
void TestPortDiscovery::stablePathsAndOrder()
{
    const QList<FoundPort> system{
        {QStringLiteral("/dev/ttyS1"), {}, {}, {}, {}},
        {QStringLiteral("/dev/ttyUSB1"), {}, QStringLiteral("FTDI"), {}, {}},
        {QStringLiteral("/dev/ttyACM0"), {}, {}, {}, {}},
    };
    const QHash<QString, QString> byId{
        {QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/serial/by-id/usb-FTDI-if00")}};
    const QList<FoundPort> ports = withStablePaths(system, byId);
    QStringList paths;
    for (const FoundPort &port : ports)
        paths << port.path();
    QCOMPARE(paths, (QStringList{"/dev/serial/by-id/usb-FTDI-if00", "/dev/ttyACM0", "/dev/ttyS1"}));
    // The entry shown under its by-id path still keeps the kernel device name in device.
    QCOMPARE(ports.first().device, QStringLiteral("/dev/ttyUSB1"));
}

// Rows show how the optional fields add a parenthesised tail: description, then manufacturer, then
// "SN" and the serial. Equal words appear only once, and a stable path leads with the device moved
// inside the brackets.
void TestPortDiscovery::descriptions_data()
{
    QTest::addColumn<QString>("stablePath");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("text");
    QTest::newRow("bare") << ""
                          << ""
                          << ""
                          << ""
                          << "/dev/ttyUSB0";
    QTest::newRow("adapter") << ""
                             << "FTDI"
                             << "FT232R USB UART"
                             << "A12345"
                             << "/dev/ttyUSB0 (FT232R USB UART, FTDI, SN A12345)";
    QTest::newRow("same words once") << ""
                                     << "FTDI"
                                     << "FTDI"
                                     << ""
                                     << "/dev/ttyUSB0 (FTDI)";
    QTest::newRow("stable path names the device")
        << "/dev/serial/by-id/usb-FTDI-if00"
        << "FTDI"
        << ""
        << ""
        << "/dev/serial/by-id/usb-FTDI-if00 (/dev/ttyUSB0, FTDI)";
}

void TestPortDiscovery::descriptions()
{
    QFETCH(QString, stablePath);
    QFETCH(QString, manufacturer);
    QFETCH(QString, description);
    QFETCH(QString, serial);
    QFETCH(QString, text);
    const FoundPort port{QStringLiteral("/dev/ttyUSB0"), stablePath, manufacturer, description,
                         serial};
    QCOMPARE(portDescription(port), text);
}

// Links in a temporary folder are read as the by-id folder. Only a link that resolves maps from
// the device path to the link.
void TestPortDiscovery::byIdFolderIsRead()
{
    ModSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorOutput()));
    QTemporaryDir byId;
    const QString link = byId.filePath(QStringLiteral("usb-Vorlix_Module_0001-if00-port0"));
    QVERIFY(QFile::link(sim.devicePath(), link));
    // A dangling link must be left out of the map.
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/tty"), byId.filePath(QStringLiteral("gone"))));
    const SystemPortInfoSource source(byId.path());
    QCOMPARE(source.stablePaths(), (QHash<QString, QString>{{sim.devicePath(), link}}));
    // The system's list itself only has to come without opening anything.
    for (const FoundPort &port : source.ports())
        QVERIFY(!port.device.isEmpty());
}

// Tries the simulator with a set firmware. The trial text starts with the firmware and names the
// outputs, and nothing reaches a box or the log.
void TestPortDiscovery::trialReadsTheIdentity()
{
    ModSim sim;
    QVERIFY2(sim.start({QStringLiteral("--firmware"), QStringLiteral("1.62")}),
             qPrintable(sim.errorOutput()));
    UiFixture ui; // no box may appear
    const PortTrial trial = QCoro::waitFor(tryPort(sim.devicePath()));
    QVERIFY2(trial.ok(), qPrintable(trial.text));
    QVERIFY2(trial.text.startsWith(QStringLiteral("Firmware 1.62, ")), qPrintable(trial.text));
    QVERIFY(trial.text.contains(QStringLiteral("výstupy ")));
    QVERIFY(ui.ui.boxes().isEmpty());
    QVERIFY(ui.log.lines().isEmpty());
}

// On a missing device, the E037 text and hint land in trial.text, and the outcome is NoModule. No
// box and no log line appear.
void TestPortDiscovery::trialCollectsTheMessages()
{
    UiFixture ui;
    const PortTrial trial = QCoro::waitFor(tryPort(QStringLiteral("/nonexistent/vorlix-tty")));
    QCOMPARE(trial.outcome, TrialOutcome::NoModule);
    QCOMPARE(trial.text, QStringLiteral("E037: Port /nonexistent/vorlix-tty:není dostupný! "
                                        "Chyba:2\n\nZařízení /nonexistent/vorlix-tty neexistuje. "
                                        "Je převodník připojen?"));
    QVERIFY(ui.ui.boxes().isEmpty());
    QVERIFY(ui.log.lines().isEmpty());
}

QTEST_GUILESS_MAIN(TestPortDiscovery)
#include "tst_portdiscovery.moc"
