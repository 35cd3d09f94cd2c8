// Starts of the real program: it starts, closes cleanly and writes its settings.ini beside
// itself; it opens a project named on its command line; a second start with a project hands it
// to the first. The program is copied into a scratch folder first, so that its settings and its
// single-instance lock are its own.

#include "privatebus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class TestVorlixBinary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAndClosesCleanly();
    void opensTheProjectGivenAtStart();
    void secondStartHandsItsProjectOver();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void helpInCzech_data();
    void helpInCzech();
};

#ifdef VORLIX_APP_PATH
namespace {

// A copy of the program in a scratch folder, a project beside it, and a runtime folder of its
// own for the hand-over socket.
struct ProgramCopy
{
    ProgramCopy()
    {
        program = dir.filePath(QStringLiteral("vorlix"));
        settings = dir.filePath(QStringLiteral("settings.ini"));
        lock = dir.filePath(QStringLiteral("vorlix.lock"));
        project = dir.filePath(QStringLiteral("čerpadlo 1.prj"));
        ok = QFile::copy(QStringLiteral(VORLIX_APP_PATH), program) &&
             QFile::copy(QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj"), project) &&
             QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner) &&
             runtime.isValid();
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test computes the socket name as the program does.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    void start(QProcess &process, const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // A bus of its own: the copy must never meet (or hand files to) a Vorlix of the desktop.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           bus.address().isEmpty() ? QStringLiteral("unix:path=/nonexistent")
                                                   : bus.address());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }

    // Asks the program to close and returns what it wrote into settings.ini.
    static QByteArray closeAndReadSettings(QProcess &process, const QString &settings)
    {
        process.terminate();
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return process.readAllStandardError();
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    Vorlix::Testing::PrivateSessionBus bus;
    QString program, settings, lock, project;
    bool ok = false;
};

// The recent-files entry the program writes for a file it has opened.
QByteArray recentEntry(const QString &file)
{
    return "\r\nFile01=" + QStringEncoder("windows-1250").encode(file) + "\r\nFile02=-\r\n";
}

} // namespace
#endif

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

void TestVorlixBinary::opensTheProjectGivenAtStart()
{
#ifndef VORLIX_APP_PATH
    QSKIP("the program is not built");
#else
    ProgramCopy copy;
    QVERIFY(copy.ok);
    QProcess process;
    copy.start(process, {copy.project});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy.lock), 30000);
    QTest::qWait(1500);
    const QByteArray settings = ProgramCopy::closeAndReadSettings(process, copy.settings);
    QVERIFY2(settings.contains(recentEntry(copy.project)), settings.constData());
#endif
}

void TestVorlixBinary::secondStartHandsItsProjectOver()
{
#ifndef VORLIX_APP_PATH
    QSKIP("the program is not built");
#else
    ProgramCopy copy;
    QVERIFY(copy.ok);
    QProcess first;
    copy.start(first, {});
    QVERIFY(first.waitForStarted());
    if (copy.bus.address().isEmpty())
        QSKIP("dbus-daemon cannot be started");
    // The first instance offers the hand-over on the bus once it is up.
    QDBusConnection bus = QDBusConnection::connectToBus(copy.bus.address(), "watcher");
    const auto offered = [&bus] {
        const QStringList names = bus.interface()->registeredServiceNames().value();
        return std::any_of(names.cbegin(), names.cend(), [](const QString &name) {
            return name.startsWith(QStringLiteral("cz.vorlix.Vorlix"));
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(offered(), 30000);

    // The second start gives its project to the first and ends at once, without a box.
    QProcess second;
    copy.start(second, {copy.project});
    QVERIFY2(second.waitForFinished(30000), "the second start did not end");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The first opens the file from its event loop after it has answered: give a loaded
    // machine (or a sanitizer build) time for that before it is closed.
    QTest::qWait(4000);
    QCOMPARE(first.state(), QProcess::Running);

    const QByteArray settings = ProgramCopy::closeAndReadSettings(first, copy.settings);
    QVERIFY2(settings.contains(recentEntry(copy.project)), settings.constData());
#endif
}

// --version and --help are answered without a display (no DISPLAY, no WAYLAND_DISPLAY, no
// platform chosen), and without Qt's warnings about the missing runtime folder.
void TestVorlixBinary::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringLiteral("^Vorlix [0-9]+(\\.[0-9]+)+\n$");
    QTest::newRow("-v") << QStringLiteral("-v") << QStringLiteral("^Vorlix [0-9]+(\\.[0-9]+)+\n$");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("--version");
}

void TestVorlixBinary::answersWithoutDisplay()
{
#ifndef VORLIX_APP_PATH
    QSKIP("the program is not built");
#else
    QFETCH(QString, option);
    QFETCH(QString, pattern);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "QT_LOGGING_RULES"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VORLIX_APP_PATH), {option});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(QRegularExpression(pattern).match(out).hasMatch(), qPrintable(out));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
#endif
}

// The command line speaks Czech throughout, Qt's own lines included ("Usage:", "Displays help
// on commandline options."), and wrong usage ends with status 64.
void TestVorlixBinary::helpInCzech_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "Použití: vorlix [volby] [soubor.prj]\n\nVolby:\n"
                               "  -h, --help                 tento popis\n"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "  -v, --version              verze programu\n"
                        << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0
                                << "\nVolby Qt:\n  -platform NÁZEV            platforma oken"
                                << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 64 << ""
                                    << "vorlix: neznámá volba \"--bogus\"\n"
                                       "Použití: vorlix [volby] [soubor.prj]\n";
    QTest::newRow("two files") << QStringList{"a.prj", "b.prj", "--help"} << 0 << "Použití:"
                               << "";
}

void TestVorlixBinary::helpInCzech()
{
#ifndef VORLIX_APP_PATH
    QSKIP("the program is not built");
#else
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // --bogus alone would start the window: the platform then has nothing to show on.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VORLIX_APP_PATH), arguments);
    QVERIFY(process.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    for (const char *english : {"Usage", "Options", "Arguments", "Displays", "help on"})
        QVERIFY2(!(stdOut + stdErr).contains(QLatin1String(english)), english);
#endif
}

QTEST_GUILESS_MAIN(TestVorlixBinary)
#include "tst_vorlixbinary.moc"
