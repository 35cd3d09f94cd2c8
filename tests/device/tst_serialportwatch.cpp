// The watch over the device folders: a device node or by-id link coming or going is reported
// once the changes settle, also in a by-id folder that appears only with the first adapter.

#include "device/link/serialportwatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;

class TestSerialPortWatch : public QObject
{
    Q_OBJECT

private slots:
    void reportsNodesComingAndGoing()
    {
        QTemporaryDir dev;
        const QString byId = dev.filePath(QStringLiteral("serial/by-id"));
        SerialPortWatch watch(nullptr, {dev.path(), dev.filePath(QStringLiteral("serial")), byId},
                              50);
        QSignalSpy changed(&watch, &SerialPortWatch::changed);

        // The first adapter: its node, then the folders and its stable link, as udev makes them.
        QFile node(dev.filePath(QStringLiteral("ttyUSB0")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        QVERIFY(QDir().mkpath(byId));
        QVERIFY(QFile::link(node.fileName(), byId + QStringLiteral("/usb-FTDI-if00-port0")));
        QVERIFY(changed.wait(5000));
        // Several changes within the settling time: one report.
        QTest::qWait(200);
        QCOMPARE(changed.size(), 1);

        // Unplugged: the link in the folder that did not exist at the start goes too.
        QVERIFY(QFile::remove(byId + QStringLiteral("/usb-FTDI-if00-port0")));
        QVERIFY(changed.wait(5000));
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSerialPortWatch)
#include "tst_serialportwatch.moc"
