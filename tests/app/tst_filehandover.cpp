// A project file named on the command line: the hand-over of a second start to the running
// instance over the session bus (a private one here), the names the instances own, where the lock
// lives, and the opening in the window (asking to save first, waiting while a dialog is open).

#include "app/document/projectdocument.h"
#include "app/handover/filehandover.h"
#include "app/handover/singleinstance.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/projectfileopener.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/settingslocation.h"
#include "privatebus.h"
#include "scripteduserinterface.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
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

// The sending side blocks while it waits for the answer, so it runs in a thread of its own, on a
// connection of its own as a second start has.
bool handOverFromAnotherThread(const QString &serviceName, const QString &fileName)
{
    bool taken = false;
    std::unique_ptr<QThread> sender(QThread::create([&] {
        taken = handFileToRunningInstance(serviceName, fileName, 5000,
                                          QDBusConnection(QStringLiteral("sender")));
    }));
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
    void desktopOpensItsUris_data();
    void desktopOpensItsUris();
    void activateRaisesTheWindow();
    void nobodyListening();
    void nameOfAnEndedInstanceIsFree();
    void userSettingsKeepCompanionsInUserFolders();
    void openerAsksToSaveAndOpens();
    void openerWaitsForAnOpenDialog();
    void questionWhileTheSenderLeaves_data();
    void questionWhileTheSenderLeaves();

private:
    // The bus the running instance listens on.
    QDBusConnection bus() const { return QDBusConnection(QStringLiteral("instance")); }
    QString serviceFor(const char *folder) const
    {
        return handOverServiceName(m_runtime.filePath(QLatin1String(folder) + "/vorlix.lock"),
                                   m_runtime.filePath(QStringLiteral("own/vorlix.lock")));
    }

    QTemporaryDir m_runtime;
    PrivateSessionBus m_bus;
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
    if (m_bus.address().isEmpty())
        QSKIP("dbus-daemon cannot be started");
    QVERIFY(
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("instance")).isConnected());
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("sender")).isConnected());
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
    const QString name = serviceFor("a");
    FileHandOverServer server;
    QVERIFY(server.listen(name, bus()));
    QSignalSpy received(&server, &FileHandOverServer::fileReceived);
    QVERIFY(handOverFromAnotherThread(name, fileName));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), fileName);
}

void TestFileHandOver::desktopOpensItsUris_data()
{
    // What the desktop sends for files dropped on the program or opened with it.
    QTest::addColumn<QStringList>("uris");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("two files") << QStringList{"file:///tmp/a.prj", "file:///tmp/b.prj"}
                               << QStringList{"/tmp/a.prj", "/tmp/b.prj"};
    QTest::newRow("escaped blanks and Czech letters")
        << QStringList{"file:///tmp/%C4%8Cerpadlo%20%C5%BE.prj"}
        << QStringList{QStringLiteral("/tmp/Čerpadlo ž.prj")};
    QTest::newRow("not a file") << QStringList{"https://example.org/a.prj", "mailto:x@y"}
                                << QStringList{};
}

void TestFileHandOver::desktopOpensItsUris()
{
    QFETCH(QStringList, uris);
    QFETCH(QStringList, files);
    const QString name = serviceFor("e");
    FileHandOverServer server;
    QVERIFY(server.listen(name, bus()));
    QSignalSpy received(&server, &FileHandOverServer::fileReceived);
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, QStringLiteral("/cz/vorlix/Vorlix/") + name.section(QLatin1Char('.'), -1),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    call << uris << QVariantMap();
    QDBusConnection(QStringLiteral("sender")).call(call, QDBus::NoBlock);
    QTRY_COMPARE(received.size(), files.size());
    QTest::qWait(50);
    QStringList got;
    for (const QList<QVariant> &arguments : std::as_const(received))
        got.append(arguments.first().toString());
    QCOMPARE(got, files);
}

void TestFileHandOver::activateRaisesTheWindow()
{
    const QString name = serviceFor("f");
    FileHandOverServer server;
    QVERIFY(server.listen(name, bus()));
    QSignalSpy activated(&server, &FileHandOverServer::activated);
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, QStringLiteral("/cz/vorlix/Vorlix/") + name.section(QLatin1Char('.'), -1),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    call << QVariantMap();
    QDBusConnection(QStringLiteral("sender")).call(call, QDBus::NoBlock);
    QTRY_COMPARE(activated.size(), 1);
}

void TestFileHandOver::nobodyListening()
{
    QVERIFY(!handFileToRunningInstance(serviceFor("b"), QStringLiteral("/tmp/x.prj"), 2000,
                                       QDBusConnection(QStringLiteral("sender"))));
    // No bus at all: nothing is handed over, the start goes on to its own checks.
    QVERIFY(!handFileToRunningInstance(serviceFor("b"), QStringLiteral("/tmp/x.prj"), 2000,
                                       QDBusConnection(QStringLiteral("none"))));
}

void TestFileHandOver::nameOfAnEndedInstanceIsFree()
{
    const QString name = serviceFor("c");
    {
        // An instance that ends (or crashes) loses its name with its connection.
        QDBusConnection gone = QDBusConnection::connectToBus(m_bus.address(), "gone");
        FileHandOverServer first;
        QVERIFY(first.listen(name, gone));
        // While it runs, nobody else can take the name.
        FileHandOverServer second;
        QVERIFY(!second.listen(name, bus()));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("gone"));
    QTRY_VERIFY(!bus().interface()->isServiceRegistered(name).value());
    FileHandOverServer server;
    QVERIFY(server.listen(name, bus()));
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
    QCOMPARE(instanceLockPath(userSettings), m_runtime.filePath(QStringLiteral("vorlix.lock")));

    // A program in a folder it can write (a build tree) keeps everything beside settings.ini.
    const QString besideProgram = QStringLiteral("/work/build/app/settings.ini");
    QVERIFY(!isUserSettingsFile(besideProgram));
    QCOMPARE(backupFolderFor(besideProgram), QStringLiteral("/work/build/app/backups"));
    QCOMPARE(instanceLockPath(besideProgram), QStringLiteral("/work/build/app/vorlix.lock"));

    // One bus name per lock: the program's own settings have the desktop entry's name.
    const QString own = instanceLockPath(userSettings);
    QCOMPARE(handOverServiceName(own, own), QStringLiteral("cz.vorlix.Vorlix"));
    const QString name = handOverServiceName(instanceLockPath(besideProgram), own);
    QVERIFY(name.startsWith(QStringLiteral("cz.vorlix.Vorlix.Settings_")));
    QCOMPARE(handOverServiceName(instanceLockPath(besideProgram), own), name);
    QVERIFY(name != handOverServiceName(QStringLiteral("/tmp/other/vorlix.lock"), own));
}

void TestFileHandOver::openerAsksToSaveAndOpens()
{
    UiFixture fixture;
    QTemporaryDir dir;
    MainWindow window(dir.filePath(QStringLiteral("settings.ini")), nullptr, &fixture.ui,
                      &fixture.busy);
    QVERIFY(window.setUpContents());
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
    MainWindow window(dir.filePath(QStringLiteral("settings.ini")), nullptr, &fixture.ui,
                      &fixture.busy);
    QVERIFY(window.setUpContents());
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
    MainWindow window(dir.filePath(QStringLiteral("settings.ini")), nullptr, &box, &fixture.busy);
    QVERIFY(window.setUpContents());
    window.document().setModified(true);
    const QString untitled = window.windowTitle();

    const QString name = serviceFor("d");
    FileHandOverServer server;
    QVERIFY(server.listen(name, bus()));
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
