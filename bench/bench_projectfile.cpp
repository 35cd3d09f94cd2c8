// Save and load of a 48-column project with a 500-character comment (target: under 5 ms each).
//   build/bench/bench_projectfile                      on the disk of TMPDIR (saving waits for
//                                                      the file to reach the disk)
//   TMPDIR=/dev/shm build/bench/bench_projectfile      the program's own share, in memory

#include "model/project.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;

class BenchProjectFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saveNewFile();
    void saveOverExistingFile();
    void load();

private:
    void fill(Project &hw) const;

    QTemporaryDir m_dir;
};

void BenchProjectFile::initTestCase()
{
    SetUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    SetDecimalSeparator(QStringLiteral(","));
}

void BenchProjectFile::fill(Project &hw) const
{
    hw.setOutputs(8);
    hw.initTable();
    for (int i = 1; i <= 48; ++i)
        hw.addColumn(Fixed4::fromInt(i % 256), 10.0 * i / 48);
    QString comment;
    const QString words = QStringLiteral("Čerpadla hala B, řádek\r\n\\ ");
    while (comment.size() < 500)
        comment += words;
    hw.setDescription(comment.left(500));
    hw.setHyst(0.12);
}

void BenchProjectFile::saveNewFile()
{
    Project hw;
    fill(hw);
    const QString name = m_dir.filePath(QStringLiteral("new.prj"));
    QBENCHMARK
    {
        QFile::remove(name);
        QVERIFY(writeProjectFile(name, hw));
    }
}

void BenchProjectFile::saveOverExistingFile()
{
    Project hw;
    fill(hw);
    const QString name = m_dir.filePath(QStringLiteral("existing.prj"));
    QVERIFY(writeProjectFile(name, hw));
    QBENCHMARK
    {
        QVERIFY(writeProjectFile(name, hw));
    }
}

void BenchProjectFile::load()
{
    Project saved;
    fill(saved);
    const QString name = m_dir.filePath(QStringLiteral("load.prj"));
    QVERIFY(writeProjectFile(name, saved));
    Project hw;
    QBENCHMARK
    {
        QCOMPARE(readProjectFile(name, hw), LoadResult::Intact);
    }
    QCOMPARE(hw.table()->count(), 48);
    QCOMPARE(hw.description(), saved.description());
}

QTEST_GUILESS_MAIN(BenchProjectFile)
#include "bench_projectfile.moc"
