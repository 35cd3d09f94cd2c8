#include "model/stalelock.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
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
        // This test stands for the live holder: the lock names it and its program.
        const QByteArray self = QByteArray::number(::getpid());
        const QByteArray program =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
        QTest::newRow("process alive") << true << self + '\n' + program + '\n' + host + '\n'
                                       << 60 << false;
        QTest::newRow("another machine")
            << true << QByteArray::number(endedProcessId()) + "\nvorlix-cli\nelsewhere\n"
            << 60 << false;
        // The number now belongs to another program: the holder is gone.
        QTest::newRow("process alive, another program")
            << true << self + "\nvorlix-cli\n" + host + '\n'
            << 0 << true;
        // Other programs' locks name just the process (UUCP: the id in ASCII, padded).
        QTest::newRow("UUCP lock, process alive")
            << true << QByteArray::number(::getpid()).rightJustified(10) + '\n'
            << 60 << false;
        QTest::newRow("UUCP lock, process ended")
            << true << QByteArray::number(endedProcessId()).rightJustified(10) + '\n'
            << 0 << true;
        // Garbage names no process: stale once it cannot be a lock being filled.
        QTest::newRow("garbage, just made") << true << QByteArray("garbage\n") << 0 << false;
        QTest::newRow("garbage, 5 s old") << true << QByteArray("garbage\n") << 5 << true;
        QTest::newRow("binary garbage")
            << true << QByteArray("\x89\xff\x00\x13 17\n\x01\n", 10) << 5 << true;
        QTest::newRow("process id 0") << true << QByteArray("0\nvorlix\n") << 5 << true;
        QTest::newRow("negative process id")
            << true << QByteArray("-1\nvorlix\n" + host + '\n') << 5 << true;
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
            QVERIFY(file.flush()); // before the time is set, which a later write would move
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }
        QCOMPARE(isStaleLockFile(lock), stale);
        QCOMPARE(removeStaleLockFile(lock), stale);
        QCOMPARE(QFile::exists(lock), exists && !stale);
    }
};

QTEST_GUILESS_MAIN(TestStaleLock)
#include "tst_stalelock.moc"
