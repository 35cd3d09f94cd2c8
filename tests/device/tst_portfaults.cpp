// Ports under fault: one device opened under two names (a symbolic link and the device, as the
// superuser, whom the kernel's exclusive mode of a terminal does not stop), and lock files that
// name no live process (garbage, a process id that ended or now runs another program), which
// must not hold the port for QSerialPort's half a minute.

#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "device/link/portlock.h"
#include "fakeserialport.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

std::unique_ptr<ModuleLink> openLink(const QString &path)
{
    const ModuleContext context = TestContext();
    auto link = RunToEnd(ModuleLink::open(
        context, path, [&context](LinkError error) { return showLinkError(context, error); }));
    return link ? std::move(*link) : nullptr;
}

// Closes the link; true when it closed without a failure.
bool closeLink(ModuleLink &link)
{
    return !RunToEnd(link.close());
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestPortFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        QVERIFY2(m_sim.start(), qPrintable(m_sim.errorOutput()));
    }
    void cleanup() { m_sim.stop(); }

    // Whichever two names are used, the second open finds the device held, and once the first
    // is closed, the second name opens it.
    void oneDeviceUnderTwoNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("device, then link") << "device"
                                           << "link";
        QTest::newRow("link, then device") << "link"
                                           << "device";
        QTest::newRow("link, then another link") << "link"
                                                 << "other link";
        QTest::newRow("link to a link, then device") << "link to link"
                                                     << "device";
    }
    void oneDeviceUnderTwoNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString device = m_sim.devicePath();
        const QString link = m_folder->filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(device, link));
        QVERIFY(QFile::link(device, m_folder->filePath(QStringLiteral("other link"))));
        QVERIFY(QFile::link(link, m_folder->filePath(QStringLiteral("link to link"))));
        const auto path = [&](const QString &name) {
            return name == QLatin1String("device") ? device : m_folder->filePath(name);
        };

        UiFixture ui;
        auto holder = openLink(path(first));
        QVERIFY(holder);
        ui.ui.expectOk();
        QVERIFY2(!openLink(path(second)), "the device opened twice");
        QCOMPARE(ui.ui.texts().size(), 1);
        QVERIFY2(ui.ui.texts().first().startsWith(QStringLiteral("E037: Port ") + path(second) +
                                                  QStringLiteral(":není dostupný! Chyba:16")),
                 qPrintable(ui.ui.texts().first()));

        QVERIFY(closeLink(*holder));
        holder.reset();
        auto again = openLink(path(second));
        QVERIFY(again);
        QVERIFY(closeLink(*again));
    }

    // Both names lead to one lock file, named after the device.
    void lockFileOfTheDevice()
    {
        const QString device = m_sim.devicePath();
        const QString link = m_folder->filePath(QStringLiteral("ttyVorlix"));
        QVERIFY(QFile::link(device, link));
        QCOMPARE(resolvedDevicePath(link), device);
        QCOMPARE(serialPortLockFile(link), serialPortLockFile(device));
        const QString missing = m_folder->filePath(QStringLiteral("nothing"));
        QCOMPARE(resolvedDevicePath(missing), missing);
    }

    // A lock file that names no live process does not hold the port: it opens at once, without
    // a message, and the program's own lock replaces the old one.
    void lockNamingNoLiveProcess_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("text garbage") << QByteArray("garbage\nmore garbage\n");
        QTest::newRow("binary garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("process id 0") << QByteArray("0\nvorlix-cli\n") + host + '\n';
        QTest::newRow("process ended")
            << QByteArray::number(endedProcessId()) + "\nvorlix-cli\n" + host + '\n';
        // The process that started this test runs, but it is not the program the lock names.
        QTest::newRow("live process of another program")
            << QByteArray::number(::getppid()) + "\nvorlix-cli\n" + host + '\n';
    }
    void lockNamingNoLiveProcess()
    {
        QFETCH(QByteArray, content);
        const QString device = m_sim.devicePath();
        const QString lockName = serialPortLockFile(device);
        if (lockName.isEmpty())
            QSKIP("no usable lock folder");
        const auto removeLock = qScopeGuard([&] { QFile::remove(lockName); });
        QFile lock(lockName);
        QVERIFY2(lock.open(QIODevice::WriteOnly), qPrintable(lockName));
        lock.write(content);
        lock.close();
        QVERIFY(lock.open(QIODevice::ReadWrite));
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                         QFileDevice::FileModificationTime);
        lock.close();

        UiFixture ui;
        QElapsedTimer clock;
        clock.start();
        auto link = openLink(device);
        QVERIFY2(link, qPrintable(ui.ui.texts().join(QLatin1Char('\n'))));
        QVERIFY(clock.elapsed() < 10000); // not QSerialPort's stale time of 30 s
        QVERIFY(ui.ui.boxes().isEmpty());
        QFile own(lockName);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        own.close();
        QVERIFY(closeLink(*link));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    ModSim m_sim;
};

QTEST_GUILESS_MAIN(TestPortFaults)
#include "tst_portfaults.moc"
