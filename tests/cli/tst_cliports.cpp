// vorlix-cli ports: the listing from a given device source, and the program itself with a
// settings file that maps COM1 to a device.

#include "cli/portscommand.h"
#include "clirun.h"
#include "device/flows/portdiscovery.h"
#include "fakeportinfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

class TestCliPorts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listing();
    void programListsThePorts();
};

void TestCliPorts::listing()
{
    // A source with no ports makes the listing say "žádná zařízení" under the device heading.
    FakePorts source;
    ProgramSettings settings;
    // Only COM2 is mapped, so COM1, COM3 and COM4 keep their default devices in the expected text.
    settings.portDevices.insert(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(portsListing(source, settings),
             QStringLiteral("Nalezená sériová zařízení:\n  žádná zařízení\nPorty:\n"
                            "  COM1 = /dev/ttyS0\n  COM2 = /dev/ttyUSB0\n  COM3 = /dev/ttyS2\n"
                            "  COM4 = /dev/ttyS3\n"));
    // One device found: its third and fifth fields appear in parentheses as "(…, SN …)", and the
    // empty fields add nothing.
    source.m_ports = {{QStringLiteral("/dev/ttyUSB0"), QString(), QStringLiteral("FTDI"), QString(),
                       QStringLiteral("A1")}};
    // Only the device part is checked here; the port lines are the same as above.
    QVERIFY(portsListing(source, settings)
                .startsWith(QStringLiteral("Nalezená sériová zařízení:\n"
                                           "  /dev/ttyUSB0 (FTDI, SN A1)\nPorty:\n")));
}

void TestCliPorts::programListsThePorts()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Ports]\r\nCOM1=/dev/serial/by-id/usb-Vorlix-if00\r\n");
    file.close();
    // The real program runs with --settings and a matching environment, with no simulator and no
    // --port.
    const CliResult result =
        RunCli({QStringLiteral("--settings"), settings, QStringLiteral("ports")},
               CliEnvironment(settings));
    QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
    const QStringList lines = result.outLines();
    // Found devices depend on the machine, so only the first line, the COM1 line and the last line
    // are fixed.
    QCOMPARE(lines.first(), QStringLiteral("Nalezená sériová zařízení:"));
    QVERIFY2(lines.contains(QStringLiteral("  COM1 = /dev/serial/by-id/usb-Vorlix-if00")),
             qPrintable(result.describe()));
    // COM4 is not in the file, so it keeps its default and closes the listing.
    QCOMPARE(lines.last(), QStringLiteral("  COM4 = /dev/ttyS3"));
    QVERIFY(result.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliPorts)
#include "tst_cliports.moc"
