// The file layer under faults: a write that fails part way (file size limit, full filesystem),
// files that are no regular files, hostile sizes, a byte-order mark, a limit too large for the
// device scale, and a saving process killed at random moments.

#include "childprocess.h"
#include "model/clock.h"
#include "model/failure.h"
#include "model/fileguard.h"
#include "model/profiledocument.h"
#include "model/profilefile.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/safesave.h"
#include "model/strings.h"
#include "model/userlocale.h"
#include "scripteduserinterface.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <optional>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QDateTime SavedAt(QDate(2004, 1, 8), QTime(14, 5, 9));

// A record that saves to more than `size` bytes (a long comment).
void fillProject(Project &hw, QChar letter = QLatin1Char('x'), int commentLength = 200)
{
    hw.initTable();
    hw.addColumn(Fixed4::fromInt(1), 2.5);
    hw.addColumn(Fixed4::fromInt(32), 10.0);
    hw.setDescription(QString(commentLength, letter));
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A child's result: 0 when the writer reported the failure, 1 when it claimed success.
int failed(bool written)
{
    return written ? 1 : 0;
}

enum Writer { WholeFile, ProjectSave, FloatKey, DocumentWrite };

// Runs the writer over `file` (which holds a project); true when it reported success.
bool runWriter(int writer, const QString &file)
{
    switch (writer) {
    case WholeFile:
        return writeFileWhole(file, QByteArray(8192, 'n'));
    case ProjectSave: {
        UiFixture fixture;
        fixture.ui.expectOk();
        Project hw;
        fillProject(hw);
        return writeProjectFile(file, hw);
    }
    case FloatKey:
        return iniFloatSet(file, QStringLiteral("Info"), QString(300, QLatin1Char('k')), 2.5) != 0;
    case DocumentWrite: {
        ProfileDocument document;
        document.read(file);
        document.setValue(QStringLiteral("Preferences"), QStringLiteral("ComPort"),
                          QString(300, QLatin1Char('1')));
        return document.write(file);
    }
    }
    return true;
}

void addWriterRows()
{
    QTest::addColumn<int>("writer");
    QTest::newRow("whole file") << int(WholeFile);
    QTest::newRow("project Save") << int(ProjectSave);
    QTest::newRow("IniFloatSet") << int(FloatKey);
    QTest::newRow("settings document") << int(DocumentWrite);
}

QByteArray generatedProject(int count, int ranges, int sections)
{
    QByteArray bytes = "[HEADER]\r\nIdent=PROJECT_TORVEL\r\n[Info]\r\nHWType=4\r\nOutputs=6\r\n"
                       "ADconvBits=8\r\nrangeMin=0\r\nrangeMax=10\r\nTableItemsCount=" +
                       QByteArray::number(count) + "\r\n";
    for (int s = 0; s < sections; ++s)
        bytes += "[S" + QByteArray::number(s) + "]\r\n";
    bytes += "[TableRanges]\r\n";
    for (int i = 1; i <= ranges; ++i)
        bytes += "Range" + QByteArray::number(i).rightJustified(2, '0') + '=' +
                 QByteArray::number(10.0 * i / ranges, 'g', 15) + "\r\n";
    bytes += "[TableOutputs]\r\n";
    for (int i = 1; i <= ranges; ++i)
        bytes += "Output" + QByteArray::number(i).rightJustified(2, '0') + "=000011\r\n";
    return bytes + "[Description]\r\nLength=0\r\n[Calibration]\r\nPeriod=4\r\nGain=0\r\nZero=0\r\n"
                   "Hyst=0\r\n";
}

enum Fault { FileSizeLimit, FullFilesystem, ReadOnlyFilesystem, ReadOnlyFolder };

// What a failed save said: the report box of the project save and the reason writeFileWhole gave,
// found in a child process (under the file size limit for FileSizeLimit) and sent up a pipe,
// which the limit does not cut.
struct SaveFailure
{
    bool ran = false;
    QString box;
    QString reason;
};

SaveFailure saveFailureInChild(const QString &file, qint64 fileSizeLimit)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const int status = runInChild(
        [&] {
            ::close(ends[0]);
            UiFixture fixture;
            fixture.ui.expectOk();
            Project hw;
            fillProject(hw, QLatin1Char('x'), 8000);
            FileWriteError failure;
            if (writeProjectFile(file, hw) || writeFileWhole(file, QByteArray(8192, 'n'), &failure))
                return 1;
            const QByteArray said =
                (fixture.ui.texts().value(0) + QChar(0) + failure.text).toUtf8();
            return ::write(ends[1], said.constData(), size_t(said.size())) == said.size() ? 0 : 1;
        },
        fileSizeLimit);
    ::close(ends[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(ends[0]);
    const QStringList parts = QString::fromUtf8(said).split(QChar(0));
    return {status == 0, parts.value(0), parts.value(1)};
}

// What the window reports for a file that is no project (its box and its log lines), found in a
// child process that is not the superuser when `unprivileged` (the superuser reads any file), and
// sent up a pipe; empty when the file loaded as a project.
QStringList notAProjectReport(const QString &file, bool unprivileged)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    runInChild([&] {
        ::close(ends[0]);
        if (unprivileged && !leaveSuperuser())
            return 1;
        Project hw;
        if (readProjectFile(file, hw) != LoadResult::NotAProject)
            return 1;
        UiFixture fixture;
        fixture.ui.expectOk();
        ProjectFileText::reportNotAProject(fixture.side(), file);
        const QStringList report =
            QStringList{fixture.ui.texts().value(0), ProjectFileText::notAProject(file)} +
            fixture.log.lines();
        const QByteArray said = report.join(QChar(0)).toUtf8();
        return ::write(ends[1], said.constData(), size_t(said.size())) == said.size() ? 0 : 1;
    });
    ::close(ends[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(ends[0]);
    return said.isEmpty() ? QStringList() : QString::fromUtf8(said).split(QChar(0));
}

} // namespace

class TestFileFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        setDecimalSeparator(QStringLiteral(","));
        setClock([] { return SavedAt; });
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        setClock({});
        resetUserLocale();
    }

    // A write cut short by the file size limit fails and leaves the old file byte for byte.
    void writeBeyondFileSizeLimit_data() { addWriterRows(); }
    void writeBeyondFileSizeLimit()
    {
        QFETCH(int, writer);
        const QString file = m_dir->filePath(QStringLiteral("old.prj"));
        const QByteArray old = readBytes(fixtureFile(QStringLiteral("example.prj")));
        writeBytes(file, old);
        QCOMPARE(runInChild([&] { return failed(runWriter(writer, file)); }, 64), 0);
        QCOMPARE(readBytes(file), old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("old.prj")});
    }

    // The same on a filesystem with no room left (as the superuser, where mounting is allowed).
    void writeOnFullFilesystem_data() { addWriterRows(); }
    void writeOnFullFilesystem()
    {
        QFETCH(int, writer);
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs the superuser");
        const QString mountPoint = m_dir->filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") !=
            0)
            QSKIP("mounting a tmpfs is not permitted here");
        const auto unmount =
            qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
        const QString file = mountPoint + QStringLiteral("/old.prj");
        const QByteArray old = readBytes(fixtureFile(QStringLiteral("example.prj")));
        writeBytes(file, old);
        QFile filler(mountPoint + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, 'f')) == 4096) {
        }
        filler.close();
        QVERIFY(!runWriter(writer, file));
        QCOMPARE(readBytes(file), old);
        QCOMPARE(entriesOf(mountPoint),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("old.prj")}));
    }

    // A failed save names its real cause: a full disk by its own failure number, anything else
    // with the system's reason in Czech beside the number's description.
    void failureNamesItsCause_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("description"); // %1 stands for the file
        QTest::addColumn<QString>("reason");
        QTest::newRow("file size limit")
            << int(FileSizeLimit)
            << QStringLiteral("75 - Chyba přístupu k cestě nebo souboru: %1 (Soubor by "
                              "překročil největší povolenou velikost)")
            << QStringLiteral("Soubor by překročil největší povolenou velikost");
        QTest::newRow("full filesystem")
            << int(FullFilesystem) << QStringLiteral("61 - Disk je plný: %1")
            << QStringLiteral("Disk je plný");
        QTest::newRow("read-only filesystem")
            << int(ReadOnlyFilesystem)
            << QStringLiteral("75 - Chyba přístupu k cestě nebo souboru: %1 (Systém souborů je "
                              "jen pro čtení)")
            << QStringLiteral("Systém souborů je jen pro čtení");
        QTest::newRow("read-only folder")
            << int(ReadOnlyFolder) << QStringLiteral("70 - Přístup odepřen: %1")
            << QStringLiteral("Přístup odepřen");
    }
    void failureNamesItsCause()
    {
        QFETCH(int, fault);
        QFETCH(QString, description);
        QFETCH(QString, reason);
        const bool superuser = ::geteuid() == 0;
        QString folder = m_dir->path();
        std::optional<QByteArray> mountPoint;
        const auto unmount = qScopeGuard([&] {
            if (mountPoint)
                ::umount2(mountPoint->constData(), MNT_DETACH);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (fault == FullFilesystem || fault == ReadOnlyFilesystem) {
            if (!superuser)
                QSKIP("mounting a tmpfs needs the superuser");
            folder = m_dir->filePath(QStringLiteral("mounted"));
            QVERIFY(QDir().mkpath(folder));
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") !=
                0)
                QSKIP("mounting a tmpfs is not permitted here");
            mountPoint = QFile::encodeName(folder);
        }
        if (fault == ReadOnlyFolder && superuser)
            QSKIP("the superuser writes into read-only folders");

        const QString file = folder + QStringLiteral("/old.prj");
        const QByteArray old = readBytes(fixtureFile(QStringLiteral("example.prj")));
        writeBytes(file, old);
        if (fault == FullFilesystem) {
            QFile filler(folder + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(4096, 'f')) == 4096) {
            }
        } else if (fault == ReadOnlyFilesystem) {
            QCOMPARE(::mount("tmpfs", mountPoint->constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                             "size=64k"),
                     0);
        } else if (fault == ReadOnlyFolder) {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }

        const SaveFailure said = saveFailureInChild(file, fault == FileSizeLimit ? 64 : -1);
        QVERIFY2(said.ran, "a save claimed success");
        QVERIFY2(said.box.endsWith(QStringLiteral("\r\n") + description.arg(file)),
                 qPrintable(said.box));
        QCOMPARE(said.reason, reason);
        QCOMPARE(readBytes(file), old);
    }

    // A FIFO, a device or a folder named as a project or settings file is refused at once: a
    // project is no project, settings read as their defaults, a save fails and leaves it alone.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("character device") << QStringLiteral("/dev/null");
        QTest::newRow("folder") << QStringLiteral(".");
    }
    void notARegularFile()
    {
        QFETCH(QString, file);
        file = QDir(m_dir->path()).absoluteFilePath(file);
        if (file.endsWith(QLatin1String("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        const int status = runInChild([&] {
            Project hw;
            if (readProjectFile(file, hw) != LoadResult::NotAProject)
                return 1;
            if (iniKeyGet(file, QStringLiteral("Preferences"), QStringLiteral("ComPort"),
                          QStringLiteral("0")) != QStringLiteral("0"))
                return 2;
            if (ProfileDocument().read(file) != ProfileDocument::ReadResult::Unreadable)
                return 3;
            return 0;
        });
        QCOMPARE(status, 0);
        QCOMPARE(checkFile(file), FileCheck::NotRegular);
    }
    void saveOverFifoFails()
    {
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const int status = runInChild([&] {
            UiFixture fixture;
            fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save>"));
            Project hw;
            fillProject(hw);
            const bool saved = writeProjectFile(fifo, hw);
            return saved || fixture.ui.boxes().size() != 1 ? 1 : 0;
        });
        QCOMPARE(status, 0);
        QVERIFY(!writeFileWhole(fifo, "x"));
        QCOMPARE(checkFile(fifo), FileCheck::NotRegular);
    }

    // A project file above 16 MiB is no project and is not read; one of exactly 16 MiB is.
    void projectSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("result");
        QTest::newRow("16 MiB") << ProjectFileMaxSize << int(LoadResult::Repaired);
        QTest::newRow("16 MiB + 1") << ProjectFileMaxSize + 1 << int(LoadResult::NotAProject);
    }
    void projectSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(int, result);
        const QString file = m_dir->filePath(QStringLiteral("big.prj"));
        writeBytes(file, "[HEADER]\r\nIdent=PROJECT_TORVEL\r\n");
        QVERIFY(QFile::resize(file, size)); // the rest is one line of NULs (sparse)
        Project hw;
        QCOMPARE(int(readProjectFile(file, hw)), result);
    }

    // E063 stays as it is and, when the file could not even be read, its cause follows as a
    // second paragraph of the box (and as vorlix-cli's message) and as a log line of its own. A
    // file that was read (another identifier) or is not there gets E063 alone.
    void notAProjectNamesItsCause_data()
    {
        QTest::addColumn<QString>("name"); // in the test's folder, or an absolute path
        QTest::addColumn<QString>("reason");
        QTest::newRow("not there") << QStringLiteral("missing.prj") << QString();
        QTest::newRow("another identifier")
            << fixtureFile(QStringLiteral("ident-other-case.prj")) << QString();
        QTest::newRow("no right to read")
            << QStringLiteral("locked.prj") << QStringLiteral("přístup odepřen");
        QTest::newRow("above the size limit")
            << QStringLiteral("big.prj")
            << QStringLiteral("má 16777217 bajtů, program čte soubory nejvýše do 16 MiB");
        QTest::newRow("folder") << QStringLiteral("folder.prj") << QStringLiteral("je to složka");
        QTest::newRow("FIFO") << QStringLiteral("fifo.prj")
                              << QStringLiteral("je to pojmenovaná roura (FIFO)");
        QTest::newRow("device") << QStringLiteral("/dev/null") << QStringLiteral("je to zařízení");
    }
    void notAProjectNamesItsCause()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString file = QDir(m_dir->path()).absoluteFilePath(name);
        if (name == QLatin1String("locked.prj")) {
            writeBytes(file, readBytes(fixtureFile(QStringLiteral("example.prj"))));
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
            // The user nobody may reach the file, not read it.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ExeOther));
        } else if (name == QLatin1String("big.prj")) {
            writeBytes(file, readBytes(fixtureFile(QStringLiteral("example.prj"))));
            QVERIFY(QFile::resize(file, ProjectFileMaxSize + 1));
        } else if (name == QLatin1String("folder.prj")) {
            QVERIFY(QDir().mkpath(file));
        } else if (name == QLatin1String("fifo.prj")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        const QStringList report = notAProjectReport(file, name == QLatin1String("locked.prj"));
        QVERIFY2(report.size() >= 3, "the file loaded, or the child failed");
        const QString e063 = QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen.");
        if (reason.isEmpty()) {
            QCOMPARE(report, (QStringList{e063, e063, QStringLiteral("     ") + e063}));
            return;
        }
        const QString cause = QStringLiteral("Soubor %1 nelze číst: %2.").arg(file, reason);
        QCOMPARE(report,
                 (QStringList{e063 + QStringLiteral("\n\n") + cause,
                              e063 + QStringLiteral("\n\n") + cause, QStringLiteral("     ") + e063,
                              QStringLiteral("     ") + cause}));
    }

    // Counts and key numbers from the file allocate nothing ahead, and lookups do not grow with
    // the number of keys or sections (each lookup walking the file made loading quadratic).
    void hostileCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ranges");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("result");
        QTest::newRow("count 32767, two ranges")
            << 32767 << 2 << 0 << 2 << int(LoadResult::Repaired);
        QTest::newRow("20000 columns among 20000 sections")
            << 20000 << 20000 << 20000 << 20000 << int(LoadResult::Intact);
    }
    void hostileCounts()
    {
        QFETCH(int, count);
        QFETCH(int, ranges);
        QFETCH(int, sections);
        QFETCH(int, columns);
        QFETCH(int, result);
        const QString file = m_dir->filePath(QStringLiteral("hostile.prj"));
        writeBytes(file, generatedProject(count, ranges, sections));
        Project hw;
        QCOMPARE(int(readProjectFile(file, hw)), result);
        QCOMPARE(hw.table()->count(), columns);
    }

    // A UTF-8 byte-order mark before the first section is skipped, and kept when the file is
    // written back.
    void byteOrderMark()
    {
        const QByteArray mark = "\xEF\xBB\xBF";
        const QString project = m_dir->filePath(QStringLiteral("bom.prj"));
        writeBytes(project, mark + readBytes(fixtureFile(QStringLiteral("example.prj"))));
        Project hw;
        QCOMPARE(readProjectFile(project, hw), LoadResult::Intact);
        QCOMPARE(hw.table()->count(), 3);

        const QString settings = m_dir->filePath(QStringLiteral("settings.ini"));
        writeBytes(settings, mark + "[Preferences]\r\nComPort=2\r\n");
        QCOMPARE(iniKeyGet(settings, QStringLiteral("Preferences"), QStringLiteral("ComPort"),
                           QStringLiteral("0")),
                 QStringLiteral("2"));
        iniKeySet(settings, QStringLiteral("Preferences"), QStringLiteral("ComPort"),
                  QStringLiteral("3"));
        QCOMPARE(readBytes(settings), mark + "[Preferences]\r\nComPort=3\r\n");
    }

    // A limit too large for the device scale is an invalid value: skipped without a report, and
    // the rest of the file loads.
    void limitBeyondDeviceScale()
    {
        QByteArray bytes = readBytes(fixtureFile(QStringLiteral("example.prj")));
        QVERIFY(bytes.contains("Range02=5.01960784313725\r\n"));
        bytes.replace("Range02=5.01960784313725\r\n", "Range02=1E+300\r\n");
        const QString file = m_dir->filePath(QStringLiteral("overflow.prj"));
        writeBytes(file, bytes);
        UiFixture fixture;
        Project hw;
        QCOMPARE(readProjectFile(file, hw), LoadResult::Repaired);
        QVERIFY(fixture.ui.boxes().isEmpty());
        QCOMPARE(hw.table()->count(), 2);
        QCOMPARE(hw.table()->item(1).rangeMaxTech(), 2.5);
        QCOMPARE(hw.table()->item(2).rangeMaxTech(), 10.0);
        QCOMPARE(hw.table()->item(2).bits(), 32);
        QCOMPARE(hw.description(), QStringLiteral("Čerpadla hala B"));
        QCOMPARE(hw.hyst(), 0.12);
    }

    // A process saving in a loop, killed at random moments: the file is always one whole
    // version, never a mix or a cut.
    void killedWhileSaving()
    {
        // In memory where there is such a folder: a save then takes about a millisecond, so the
        // kills land in every stage of it rather than in the wait for the disk.
        const QString memory = QStringLiteral("/dev/shm");
        QTemporaryDir dir(QFileInfo(memory).isWritable()
                              ? memory + QStringLiteral("/vorlix-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/vorlix-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("loop.prj"));
        Project first;
        Project second;
        fillProject(first, QLatin1Char('a'), 4000);
        fillProject(second, QLatin1Char('b'), 4000);
        QVERIFY(writeProjectFile(file, first));
        QVERIFY(writeProjectFile(file, second));
        const QByteArray secondBytes = readBytes(file);
        QVERIFY(writeProjectFile(file, first));
        const QByteArray firstBytes = readBytes(file);
        QVERIFY(firstBytes != secondBytes);

        int seen[2] = {0, 0};
        for (int round = 0; round < 200; ++round) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(20);
                for (;;) {
                    writeProjectFile(file, second);
                    writeProjectFile(file, first);
                }
            }
            QVERIFY(pid > 0);
            ::usleep(200 + QRandomGenerator::global()->bounded(8000));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            const QByteArray bytes = readBytes(file);
            QVERIFY2(bytes == firstBytes || bytes == secondBytes,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(bytes.size())));
            ++seen[bytes == secondBytes ? 1 : 0];
        }
        qInfo("first version %d times, second %d times", seen[0], seen[1]);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
