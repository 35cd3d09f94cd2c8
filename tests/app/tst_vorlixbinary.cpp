// One start of the real program: it starts, closes cleanly and writes its settings.ini beside
// itself. The program is copied into a scratch folder first, so that its settings and its
// single-instance lock are its own.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestVorlixBinary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAndClosesCleanly();
};

void TestVorlixBinary::startsAndClosesCleanly()
{
#ifndef VORLIX_APP_PATH
    QSKIP("the program is not built");
#else
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("vorlix"));
    QVERIFY(QFile::copy(QStringLiteral(VORLIX_APP_PATH), program));
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    const QString lock = dir.filePath(QStringLiteral("vorlix.lock"));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY(process.waitForStarted());

    // The lock is taken at start-up; give the window time to come up (a box would block it).
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 30000);
    QTest::qWait(1000);
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(!QFile::exists(settings)); // written only at the end

    process.terminate(); // the system asks it to close
    QVERIFY2(process.waitForFinished(60000), "the program did not close");
    const QByteArray errors = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, errors.constData());

    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    for (const char *section :
         {"[Paths]", "[WindowsPos]", "[RecentFiles]", "[Preferences]", "[Ports]"})
        QVERIFY2(content.contains(section), section);
    QVERIFY(content.contains("\r\nFile01=-\r\n"));
    QVERIFY(content.contains("\r\nComPort=0\r\n"));
    QVERIFY(!QFile::exists(lock));
#endif
}

QTEST_GUILESS_MAIN(TestVorlixBinary)
#include "tst_vorlixbinary.moc"
