// Save and load of a 48-column project with a 500-character comment (target: under 5 ms each).
//   build/bench/bench_projectfile                      on the disk of TMPDIR (saving waits for
//                                                      the file to reach the disk)
//   TMPDIR=/dev/shm build/bench/bench_projectfile      the program's own share, in memory

#include "model/hardware.h"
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
    void fill(CHardware &hw) const;

    QTemporaryDir m_dir;
};

void BenchProjectFile::initTestCase()
{
    SetUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    SetDecimalSeparator(QStringLiteral(","));
}

void BenchProjectFile::fill(CHardware &hw) const
{
    hw.setOutputs(8);
    hw.InitDataTable();
    for (int i = 1; i <= 48; ++i)
        hw.AddToTable(Fixed4::fromInt(i % 256), 10.0 * i / 48, 0);
    QString comment;
    const QString words = QStringLiteral("Čerpadla hala B, řádek\r\n\\ ");
    while (comment.size() < 500)
        comment += words;
    hw.setDescription(comment.left(500));
    hw.setHyst(0.12);
}

void BenchProjectFile::saveNewFile()
{
    CHardware hw;
    fill(hw);
    const QString name = m_dir.filePath(QStringLiteral("new.prj"));
    QBENCHMARK
    {
        QFile::remove(name);
        QVERIFY(hw.Save(name));
    }
}

void BenchProjectFile::saveOverExistingFile()
{
    CHardware hw;
    fill(hw);
    const QString name = m_dir.filePath(QStringLiteral("existing.prj"));
    QVERIFY(hw.Save(name));
    QBENCHMARK
    {
        QVERIFY(hw.Save(name));
    }
}

void BenchProjectFile::load()
{
    CHardware saved;
    fill(saved);
    const QString name = m_dir.filePath(QStringLiteral("load.prj"));
    QVERIFY(saved.Save(name));
    CHardware hw;
    QBENCHMARK
    {
        QCOMPARE(hw.Load(name), CHardware::LoadIntact);
    }
    QCOMPARE(hw.DataTable()->count(), 48);
    QCOMPARE(hw.Description(), saved.Description());
}

QTEST_GUILESS_MAIN(BenchProjectFile)
#include "bench_projectfile.moc"
