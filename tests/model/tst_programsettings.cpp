/*
 * Tests the start values of ProgramSettings and how a port name turns into a device path through
 * the settings' portDevices table.
 */
#include "model/programsettings.h"

#include <QTest>

using namespace Vorlix;

class TestProgramSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialValues();
    void portDevices_data();
    void portDevices();
};

void TestProgramSettings::initialValues()
{
    const ProgramSettings settings;
    // A new settings record names port COM1, compares nothing after a write, and has no paths and
    // no list of recent files.
    QCOMPARE(portName(settings.port), QStringLiteral("COM1"));
    QCOMPARE(settings.compareAfterWrite, quint8(0));
    QVERIFY(settings.openPath.isEmpty());
    QVERIFY(settings.savePath.isEmpty());
    QVERIFY(!settings.recentFiles);
}

// The table maps "Com2" to a USB device and "COM4" to an empty string. The lookup ignores letter
// case. An unmapped or empty entry gives /dev/ttyS with the number one lower, so COM3 gives ttyS2,
// and a name that is already a device path is passed on unchanged.
void TestProgramSettings::portDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::newRow("mapped") << "COM2"
                            << "/dev/ttyUSB0";
    QTest::newRow("mapped, other letter case") << "com2"
                                               << "/dev/ttyUSB0";
    QTest::newRow("unmapped") << "COM3"
                              << "/dev/ttyS2";
    QTest::newRow("empty entry") << "COM4"
                                 << "/dev/ttyS3";
    QTest::newRow("device path") << "/dev/pts/7"
                                 << "/dev/pts/7";
}

void TestProgramSettings::portDevices()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    ProgramSettings settings;
    settings.portDevices.insert(QStringLiteral("Com2"), QStringLiteral("/dev/ttyUSB0"));
    settings.portDevices.insert(QStringLiteral("COM4"), QString());
    QCOMPARE(deviceForPortName(name, settings), device);
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
