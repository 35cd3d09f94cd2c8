// The copies of a module's contents kept before each write: only the newest ones up to the limit
// of settings.ini stay, and nothing but those copies is ever removed.

#include "device/flows/modulebackup.h"
#include "model/clock.h"
#include "model/messagelog.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/userinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;

namespace {

void touch(const QDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList filesIn(const QDir &dir)
{
    return dir.entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestModuleBackup : public QObject
{
    Q_OBJECT

private slots:
    void prune_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("left");
        const QStringList three{"modul-2026-01-02-10-00-00.prj", "modul-2026-12-01-09-00-00.prj",
                                "modul-2025-12-31-23-59-59.prj"};
        QTest::newRow("under the limit") << three << 3 << three;
        QTest::newRow("0 keeps all") << three << 0 << three;
        QTest::newRow("newest by the time in the name, not by the order of creation")
            << three << 2
            << QStringList{"modul-2026-01-02-10-00-00.prj", "modul-2026-12-01-09-00-00.prj"};
        // Within one second the copy without a number came first, then -2, then -10.
        QTest::newRow("numbered copies of one second")
            << QStringList{"modul-2026-01-02-10-00-00.prj", "modul-2026-01-02-10-00-00-2.prj",
                           "modul-2026-01-02-10-00-00-10.prj"}
            << 2
            << QStringList{"modul-2026-01-02-10-00-00-10.prj", "modul-2026-01-02-10-00-00-2.prj"};
        // A user's own files in the folder are no copies, whatever the limit.
        QTest::newRow("other files untouched")
            << QStringList{"modul-2026-01-02-10-00-00.prj", "modul-2026-01-03-10-00-00.prj",
                           "pump.prj", "modul-old.prj", "modul-2020-01-01-00-00-00.prj.txt"}
            << 1
            << QStringList{"modul-2020-01-01-00-00-00.prj.txt", "modul-2026-01-03-10-00-00.prj",
                           "modul-old.prj", "pump.prj"};
    }
    void prune()
    {
        QFETCH(QStringList, files);
        QFETCH(int, keep);
        QFETCH(QStringList, left);
        QTemporaryDir temp;
        const QDir dir(temp.path());
        for (const QString &name : files)
            touch(dir, name);
        const qsizetype before = filesIn(dir).size();
        const int removed = pruneBackups(dir.path(), keep);
        left.sort();
        QCOMPARE(filesIn(dir), left);
        QCOMPARE(removed, before - left.size());
    }

    // A write's copy is saved first, then the oldest go: the new copy is always among those kept.
    void backupKeepsTheNewest()
    {
        QTemporaryDir temp;
        const QDir dir(temp.path());
        for (const char *name : {"modul-2026-01-01-08-00-00.prj", "modul-2026-01-01-09-00-00.prj",
                                 "modul-2026-01-01-10-00-00.prj", "notes.txt"})
            touch(dir, QLatin1String(name));
        MemoryMessageLog log;
        setClock([] { return QDateTime(QDate(2026, 1, 1), QTime(11, 0)); });
        Project module;
        QCOMPARE(readProjectFile(QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj"), module),
                 LoadResult::Intact);
        const QString file = backupModuleContents(module, dir.path(), 2, log);
        setClock({});
        QVERIFY2(QFileInfo(file).fileName() == QStringLiteral("modul-2026-01-01-11-00-00.prj"),
                 qPrintable(log.lines().join(QLatin1Char('\n'))));
        QCOMPARE(filesIn(dir), (QStringList{"modul-2026-01-01-10-00-00.prj",
                                            "modul-2026-01-01-11-00-00.prj", "notes.txt"}));
    }
};

QTEST_GUILESS_MAIN(TestModuleBackup)
#include "tst_modulebackup.moc"
