// The port keys of settings.ini that the window and vorlix-cli both read.

#include "model/portpreferences.h"
#include "model/profiledocument.h"
#include "model/programsettings.h"
#include "model/settingslocation.h"

#include <QTest>

using namespace Vorlix;

class TestPortPreferences : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("compare");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("com3");

        // Without a file the port and compare flag are 0, and COM1 and COM3 get their default
        // devices; the stale COM1 entry set before reading does not survive.
        QTest::newRow("no file") << QByteArray() << 0 << 0 << "/dev/ttyS0"
                                 << "/dev/ttyS2";
        // The device value is trimmed of its surrounding spaces, and the keys are read from a file
        // with CRLF line ends.
        QTest::newRow("set") << QByteArray("[Preferences]\r\nComPort=2\r\nCompareAfterSave=1\r\n"
                                           "[Ports]\r\nCOM3= /dev/ttyUSB0 \r\n")
                             << 2 << 1 << "/dev/ttyS0"
                             << "/dev/ttyUSB0";
        // A ComPort above 3 falls back to 1, which the row name calls COM2, and CompareAfterSave=2
        // is read as off.
        QTest::newRow("port above 3 is COM2, compare 2 is off")
            << QByteArray("[Preferences]\r\nComPort=7\r\nCompareAfterSave=2\r\n") << 1 << 0
            << "/dev/ttyS0"
            << "/dev/ttyS2";
        // Non-numeric values fall back to 0, and an empty COM1 entry falls back to its default
        // device.
        QTest::newRow("not numbers") << QByteArray("[Preferences]\r\nComPort=x\r\n"
                                                   "CompareAfterSave=yes\r\n[Ports]\r\nCOM1=\r\n")
                                     << 0 << 0 << "/dev/ttyS0"
                                     << "/dev/ttyS2";
        // A negative port falls back to 0, unlike a port above 3.
        QTest::newRow("negative port")
            << QByteArray("[Preferences]\r\nComPort=-1\r\n") << 0 << 0 << "/dev/ttyS0"
            << "/dev/ttyS2";
    }
    void read()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, port);
        QFETCH(int, compare);
        QFETCH(QString, com1);
        QFETCH(QString, com3);

        ProgramSettings settings;
        // This entry is seeded before reading, so every row also checks that reading replaces
        // earlier port devices.
        settings.portDevices.insert(QStringLiteral("COM1"), QStringLiteral("/dev/stale"));
        readPortPreferences(ProfileDocument::fromBytes(ini), settings);
        QCOMPARE(int(settings.port), port);
        QCOMPARE(int(settings.compareAfterWrite), compare);
        QCOMPARE(deviceForPortName(QStringLiteral("COM1"), settings), com1);
        QCOMPARE(deviceForPortName(QStringLiteral("COM3"), settings), com3);
    }

    void backupsKept_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("kept");
        // A missing key gives 200, 0 is kept as given and the row name says it keeps all, and
        // negative or non-numeric values also give 200.
        QTest::newRow("missing") << QByteArray() << 200;
        QTest::newRow("set") << QByteArray("[Preferences]\r\nBackupsKept=5\r\n") << 5;
        QTest::newRow("0 keeps all") << QByteArray("[Preferences]\r\nBackupsKept=0\r\n") << 0;
        QTest::newRow("negative") << QByteArray("[Preferences]\r\nBackupsKept=-3\r\n") << 200;
        QTest::newRow("not a number") << QByteArray("[Preferences]\r\nBackupsKept=all\r\n") << 200;
    }
    void backupsKept()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, kept);
        ProgramSettings settings;
        // The preset of 7 lets every row prove that reading overwrites the field.
        settings.backupsKept = 7;
        readPortPreferences(ProfileDocument::fromBytes(ini), settings);
        QCOMPARE(settings.backupsKept, kept);
    }

    void writtenKeysReadBack()
    {
        ProgramSettings settings;
        settings.port = 3;
        settings.compareAfterWrite = 1;
        settings.backupsKept = 12;
        settings.portDevices.insert(QStringLiteral("COM4"), QStringLiteral("/dev/ttyACM1"));
        ProfileDocument document;
        writePortPreferences(document, settings);
        // The writer also emits a default device for ports the settings do not name, such as COM2
        // with /dev/ttyS1.
        QCOMPARE(document.value(QStringLiteral("Ports"), QStringLiteral("COM2")),
                 QStringLiteral("/dev/ttyS1"));
        ProgramSettings back;
        // Reading into fresh settings must give back each value written, including the COM4
        // device.
        readPortPreferences(document, back);
        QCOMPARE(int(back.port), 3);
        QCOMPARE(int(back.compareAfterWrite), 1);
        QCOMPARE(back.backupsKept, 12);
        QCOMPARE(deviceForPortName(QStringLiteral("COM4"), back), QStringLiteral("/dev/ttyACM1"));
    }

    void backupsBesideSettings()
    {
        // The backup folder is a backups directory beside the settings file.
        QCOMPARE(backupFolderFor(QStringLiteral("/opt/vorlix/settings.ini")),
                 QStringLiteral("/opt/vorlix/backups"));
    }
};

QTEST_APPLESS_MAIN(TestPortPreferences)
#include "tst_portpreferences.moc"
