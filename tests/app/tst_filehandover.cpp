// A project file named on the command line: the hand-over of a second start to the running
// instance over the local socket, where the lock and the socket live, and the opening in the
// window (asking to save first, waiting while a dialog is open).

#include "app/filehandover.h"
#include "app/mainwindow.h"
#include "app/document/projectdocument.h"
#include "app/projectfileopener.h"
#include "app/singleinstance.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/settingslocation.h"
#include "scripteduserinterface.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

#include <malloc.h>

Q_DECLARE_METATYPE(Vorlix::MsgAnswer)

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// The sending side blocks while it waits for the answer, so it runs in a thread of its own.
bool handOverFromAnotherThread(const QString &serverName, const QString &fileName)
{
    bool taken = false;
    std::unique_ptr<QThread> sender(
        QThread::create([&] { taken = HandFileToRunningInstance(serverName, fileName, 5000); }));
    sender->start();
    while (!sender->wait(10))
        QCoreApplication::processEvents();
    return taken;
}

// A message box as the window shows it: the question runs an event loop of its own until the user
// answers, and the scripted answer comes after that loop.
class BoxWithEventLoop : public ScriptedUserInterface
{
public:
    MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                     const QString &title) override
    {
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
        return ScriptedUserInterface::msgBox(text, buttons, icon, title);
    }
};

} // namespace

class TestFileHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runningInstanceTakesTheFile_data();
    void runningInstanceTakesTheFile();
    void messageArrivesWhole_data();
    void messageArrivesWhole();
    void nobodyListening();
    void leftoverSocketIsReplaced();
    void userSettingsKeepCompanionsInUserFolders();
    void openerAsksToSaveAndOpens();
    void openerWaitsForAnOpenDialog();
    void questionWhileTheSenderLeaves_data();
    void questionWhileTheSenderLeaves();

private:
    QTemporaryDir m_runtime;
};

void TestFileHandOver::initTestCase()
{
    // Freed memory is overwritten, so that an object used after it was deleted (a socket
    // deleted under its own read handler) crashes here instead of going unnoticed.
    mallopt(M_PERTURB, 0xa5);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlix"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestFileHandOver::runningInstanceTakesTheFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << QStringLiteral("/home/technik/pump.prj");
    QTest::newRow("blanks and Czech letters")
        << QStringLiteral("/home/technik/Projekty čerpadel/Čerpadlo ž 2.prj");
    QTest::newRow("line feed in the name") << QStringLiteral("/home/technik/a\nb.prj");
}

void TestFileHandOver::runningInstanceTakesTheFile()
{
    QFETCH(QString, fileName);
    const QString name = HandOverServerName(m_runtime.filePath(QStringLiteral("a/vorlix.lock")));
    FileHandOverServer server;
    QVERIFY(server.listen(name));
    QSignalSpy received(&server, &FileHandOverServer::fileReceived);
    QVERIFY(handOverFromAnotherThread(name, fileName));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), fileName);
}

void TestFileHandOver::messageArrivesWhole_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("received"); // empty: none, and the connection is dropped
    const QString name = QStringLiteral("/tmp/a\nb.prj");
    const QByteArray message = HandOverMessage(name);
    QTest::newRow("whole") << QByteArrayList{message} << name;
    QTest::newRow("in three pieces")
        << QByteArrayList{message.left(2), message.mid(2, 5), message.mid(7)} << name;
    QTest::newRow("too long to be a path")
        << QByteArrayList{QByteArray::fromHex("00100001") + "/tmp/x.prj"} << QString();
    QTest::newRow("empty path") << QByteArrayList{QByteArray::fromHex("00000000")} << QString();
}

void TestFileHandOver::messageArrivesWhole()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, received);
    const QString name = HandOverServerName(m_runtime.filePath(QStringLiteral("e/vorlix.lock")));
    FileHandOverServer server;
    QVERIFY(server.listen(name));
    QSignalSpy files(&server, &FileHandOverServer::fileReceived);
    QLocalSocket sender;
    sender.connectToServer(name);
    QVERIFY(sender.waitForConnected(2000));
    for (const QByteArray &piece : std::as_const(pieces)) {
        sender.write(piece);
        sender.flush();
        QTest::qWait(50);
    }
    if (received.isEmpty()) {
        QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
        QTest::qWait(50);
        QCOMPARE(files.size(), 0);
    } else {
        QTRY_COMPARE(files.size(), 1);
        QCOMPARE(files.first().first().toString(), received);
        QByteArray reply;
        QTRY_COMPARE(reply += sender.readAll(), QByteArray("OK\n"));
    }
}

void TestFileHandOver::nobodyListening()
{
    const QString name = HandOverServerName(m_runtime.filePath(QStringLiteral("b/vorlix.lock")));
    QVERIFY(!HandFileToRunningInstance(name, QStringLiteral("/tmp/x.prj"), 2000));
}

void TestFileHandOver::leftoverSocketIsReplaced()
{
    // A crashed instance leaves its socket file; the next holder of the lock listens anyway.
    const QString name = HandOverServerName(m_runtime.filePath(QStringLiteral("c/vorlix.lock")));
    {
        QFile leftover(name);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }
    FileHandOverServer server;
    QVERIFY(server.listen(name));
    QSignalSpy received(&server, &FileHandOverServer::fileReceived);
    QVERIFY(handOverFromAnotherThread(name, QStringLiteral("/tmp/y.prj")));
    QTRY_COMPARE(received.size(), 1);
}

void TestFileHandOver::userSettingsKeepCompanionsInUserFolders()
{
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString userSettings = QDir(configFolder).filePath(SettingsFileName);
    QVERIFY(isUserSettingsFile(userSettings));
    QCOMPARE(backupFolderFor(userSettings),
             QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                 .filePath(QStringLiteral("backups")));
    QCOMPARE(InstanceLockPath(userSettings), m_runtime.filePath(QStringLiteral("vorlix.lock")));

    // A program in a folder it can write (a build tree) keeps everything beside settings.ini.
    const QString besideProgram = QStringLiteral("/work/build/app/settings.ini");
    QVERIFY(!isUserSettingsFile(besideProgram));
    QCOMPARE(backupFolderFor(besideProgram), QStringLiteral("/work/build/app/backups"));
    QCOMPARE(InstanceLockPath(besideProgram), QStringLiteral("/work/build/app/vorlix.lock"));

    // One socket per lock, in the user's runtime folder.
    const QString name = HandOverServerName(InstanceLockPath(besideProgram));
    QVERIFY(name.startsWith(m_runtime.path() + QLatin1Char('/')));
    QCOMPARE(HandOverServerName(InstanceLockPath(besideProgram)), name);
    QVERIFY(HandOverServerName(InstanceLockPath(userSettings)) != name);
}

void TestFileHandOver::openerAsksToSaveAndOpens()
{
    UiFixture fixture;
    QTemporaryDir dir;
    frmMain window(dir.filePath(QStringLiteral("settings.ini")), nullptr, &fixture.ui,
                   &fixture.busy);
    QVERIFY(window.Form_Load());
    window.document().setModified(true);
    fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    ProjectFileOpener opener(window);
    const QString file = Fixtures + QStringLiteral("/example.prj");
    opener.open(file);
    QCOMPARE(fixture.ui.boxes().size(), 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vorlix (") + file + QStringLiteral(")"));
    QVERIFY(!window.document().isModified());
}

void TestFileHandOver::openerWaitsForAnOpenDialog()
{
    UiFixture fixture;
    QTemporaryDir dir;
    frmMain window(dir.filePath(QStringLiteral("settings.ini")), nullptr, &fixture.ui,
                   &fixture.busy);
    QVERIFY(window.Form_Load());
    window.show();
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);

    ProjectFileOpener opener(window);
    const QString file = Fixtures + QStringLiteral("/example.prj");
    opener.open(file);
    QTest::qWait(600);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vorlix (nový.prj)"));
    dialog.close();
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Vorlix (") + file + QStringLiteral(")"));
}

void TestFileHandOver::questionWhileTheSenderLeaves_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Ne") << MsgAnswer::No << true;
    QTest::newRow("Storno") << MsgAnswer::Cancel << false;
}

void TestFileHandOver::questionWhileTheSenderLeaves()
{
    // The running window has unsaved edits: the handed file brings the save question, and the
    // second start gets its answer and closes the connection while the question is open.
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, opens);
    BoxWithEventLoop box;
    UiFixture fixture(&box);
    QTemporaryDir dir;
    frmMain window(dir.filePath(QStringLiteral("settings.ini")), nullptr, &box, &fixture.busy);
    QVERIFY(window.Form_Load());
    window.document().setModified(true);
    const QString untitled = window.windowTitle();

    const QString name = HandOverServerName(m_runtime.filePath(QStringLiteral("d/vorlix.lock")));
    FileHandOverServer server;
    QVERIFY(server.listen(name));
    ProjectFileOpener opener(window);
    connect(&server, &FileHandOverServer::fileReceived, &opener, &ProjectFileOpener::open);
    box.expect(answer, QStringLiteral("Uložit změny v projektu?"));
    const QString file = Fixtures + QStringLiteral("/example.prj");
    QVERIFY(handOverFromAnotherThread(name, file));
    QTRY_COMPARE(box.boxes().size(), 1);
    QTRY_COMPARE(box.pendingAnswers(), 0);
    QTest::qWait(100);
    if (opens) {
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Vorlix (") + file + QStringLiteral(")"));
        QVERIFY(!window.document().isModified());
    } else {
        QCOMPARE(window.windowTitle(), untitled);
        QVERIFY(window.document().isModified());
    }
}

QTEST_MAIN(TestFileHandOver)
#include "tst_filehandover.moc"
