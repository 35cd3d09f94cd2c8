#include "model/stalelock.h"
#include "testfiles.h"

#include <QDateTime>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The id of a process that has ended (and been reaped).
qint64 endedProcessId()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

class TestStaleLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staleness_data()
    {
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("stale");
        QTest::newRow("missing") << false << QByteArray() << 0 << false;
        QTest::newRow("empty, just made") << true << QByteArray() << 0 << false;
        QTest::newRow("empty, 5 s old") << true << QByteArray() << 5 << true;
        QTest::newRow("process ended")
            << true << QByteArray::number(endedProcessId()) + "\nvorlix-cli\n" + host + "\n"
            << 0 << true;
        QTest::newRow("process alive")
            << true << QByteArray::number(::getpid()) + "\nvorlix-cli\n" + host + "\n"
            << 60 << false;
        QTest::newRow("another machine")
            << true << QByteArray::number(endedProcessId()) + "\nvorlix-cli\nelsewhere\n"
            << 60 << false;
        QTest::newRow("no process id") << true << QByteArray("garbage\n") << 60 << false;
    }
    void staleness()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, stale);
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("LCK..pts_9"));
        if (exists) {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }
        QCOMPARE(IsStaleLockFile(lock), stale);
        QCOMPARE(RemoveStaleLockFile(lock), stale);
        QCOMPARE(QFile::exists(lock), exists && !stale);
    }
};

QTEST_GUILESS_MAIN(TestStaleLock)
#include "tst_stalelock.moc"
