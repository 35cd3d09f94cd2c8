/*
 * Tests process-level behaviour of the application object: a Failure thrown inside an event
 * handler ends as a single error box instead of leaving the event loop, SIGTERM closes the window
 * given to closeOnTerminationSignals, and SingleInstance lets only one holder of the lock file
 * count as first. main builds one VorlixApplication before QTest runs the slots, because the first
 * two tests reach it through QCoreApplication::instance and the fixture's scripted interface. The
 * lock tests write the lock file by hand to act out a live owner, a vanished one and one that
 * never finished writing.
 */
#include "app/application.h"
#include "app/handover/singleinstance.h"
#include "model/failure.h"
#include "scripteduserinterface.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// An object whose events end in a failure nobody caught.
class FailingReceiver : public QObject
{
public:
    // Turns each User event into an uncaught Failure. Every other event goes to the base handler,
    // so the object still behaves as an ordinary QObject.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw Failure(ErrNo::DivisionByZero);
        return QObject::event(e);
    }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureNeverCrossesTheEventLoop();
    void terminationSignalClosesTheMainWindow();
    void secondInstanceIsRefused();
    void lockOfAVanishedInstanceIsTakenOver();
    void emptyLockIsTakenOverAfterASecond();
};

// The application must catch the Failure, show exactly one box, and make sendEvent report the
// event as unhandled (false). expectOk scripts the answer to that box, and its title and text are
// checked afterwards.
void TestApplication::failureNeverCrossesTheEventLoop()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Vorlix>."));
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&receiver, &event), false);
    QCOMPARE(fixture.ui.boxes().size(), 1);
    QVERIFY(fixture.ui.boxes().first().text.endsWith(QStringLiteral("11 - Dělení nulou")));
    QCOMPARE(fixture.ui.boxes().first().title, QStringLiteral("Chyba"));
}

void TestApplication::terminationSignalClosesTheMainWindow()
{
    auto *app = qobject_cast<VorlixApplication *>(QCoreApplication::instance());
    QVERIFY(app);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    app->closeOnTerminationSignals(&window);
    // QTRY_VERIFY polls the event loop, so the window may close after raise returns rather than
    // inside the signal handler.
    std::raise(SIGTERM);
    QTRY_VERIFY(!window.isVisible());
}

void TestApplication::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    // instanceLockPath maps settings.ini to vorlix.lock in the same directory.
    const QString lock = instanceLockPath(dir.filePath(QStringLiteral("settings.ini")));
    QCOMPARE(lock, dir.filePath(QStringLiteral("vorlix.lock")));
    {
        // While first is alive it holds the lock, so second in the same scope is refused. Leaving
        // the scope destroys both, and the file must then be gone.
        const SingleInstance first(lock);
        QVERIFY(first.isFirst());
        const SingleInstance second(lock);
        QVERIFY(!second.isFirst());
    }
    QVERIFY(!QFile::exists(lock)); // the first one gave it back
    const SingleInstance next(lock);
    QVERIFY(next.isFirst());
}

void TestApplication::lockOfAVanishedInstanceIsTakenOver()
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("vorlix.lock"));
    QFile file(lock);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The format QLockFile writes: process id, application name, host name.
    file.write("2147483646\nvorlix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    // 2147483646 is one below INT_MAX. With this host's name in the file, the lock reads as owned
    // by a local process that is not running, and SingleInstance takes it over.
    const SingleInstance instance(lock);
    QVERIFY(instance.isFirst());
}

// An empty lock is one being filled for a second; older, its writer died before filling it.
void TestApplication::emptyLockIsTakenOverAfterASecond()
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("vorlix.lock"));
    QFile file(lock);
    QVERIFY(file.open(QIODevice::WriteOnly));
    {
        // The file was created a moment ago and is still empty, so it counts as a lock being
        // written and this instance is refused.
        const SingleInstance instance(lock);
        QVERIFY(!instance.isFirst());
    }
    // Backdating the modification time by five seconds puts the empty lock past the one-second
    // grace period, after which it is taken over.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                             QFileDevice::FileModificationTime));
    file.close();
    const SingleInstance instance(lock);
    QVERIFY(instance.isFirst());
}

int main(int argc, char *argv[])
{
    VorlixApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
