// A project file named on the command line: the hand-over of a second start to the running
// instance over the local socket, where the lock and the socket live, and the opening in the
// window (asking to save first, waiting while a dialog is open).

#include "app/filehandover.h"
#include "app/mainwindow.h"
#include "app/projectdocument.h"
#include "app/projectfileopener.h"
#include "app/singleinstance.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/settingslocation.h"
#include "scripteduserinterface.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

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

} // namespace

class TestFileHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runningInstanceTakesTheFile_data();
    void runningInstanceTakesTheFile();
    void nobodyListening();
    void leftoverSocketIsReplaced();
    void userSettingsKeepCompanionsInUserFolders();
    void openerAsksToSaveAndOpens();
    void openerWaitsForAnOpenDialog();

private:
    QTemporaryDir m_runtime;
};

void TestFileHandOver::initTestCase()
{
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
    QVERIFY(IsUserSettingsFile(userSettings));
    QCOMPARE(BackupFolderFor(userSettings),
             QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                 .filePath(QStringLiteral("backups")));
    QCOMPARE(InstanceLockPath(userSettings), m_runtime.filePath(QStringLiteral("vorlix.lock")));

    // A program in a folder it can write (a build tree) keeps everything beside settings.ini.
    const QString besideProgram = QStringLiteral("/work/build/app/settings.ini");
    QVERIFY(!IsUserSettingsFile(besideProgram));
    QCOMPARE(BackupFolderFor(besideProgram), QStringLiteral("/work/build/app/backups"));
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
    ProgramSettingsRecord() = ProgramSettings();
    frmMain window(dir.filePath(QStringLiteral("settings.ini")));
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
    ProgramSettingsRecord() = ProgramSettings();
    frmMain window(dir.filePath(QStringLiteral("settings.ini")));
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

QTEST_MAIN(TestFileHandOver)
#include "tst_filehandover.moc"
