// Loading hostile project files: a 10 MB file of many keys (TableItemsCount=32767, every range
// and output key present, plus 100000 keys of no meaning) and a 10 MB file of many sections.
// Time and memory must grow linearly with the file (target: well under a second each).
//   build/bench/bench_hostilefiles

#include "model/project.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Vorlix;

namespace {

QByteArray header(int count)
{
    return "[HEADER]\r\nIdent=PROJECT_TORVEL\r\n[Info]\r\nHWType=4\r\nOutputs=6\r\nADconvBits=8\r\n"
           "rangeMin=0\r\nrangeMax=10\r\nTableItemsCount=" +
           QByteArray::number(count) + "\r\n";
}

// Fills the file up to about `size` bytes with `unit(i)` for i = 0, 1, 2, ...
template <typename Unit>
QByteArray grow(QByteArray bytes, qsizetype size, Unit unit)
{
    for (int i = 0; bytes.size() < size; ++i)
        bytes += unit(i);
    return bytes;
}

} // namespace

class BenchHostileFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        SetDecimalSeparator(QStringLiteral(","));
    }

    void manyKeys()
    {
        QByteArray bytes = header(32767) + "[TableRanges]\r\n";
        for (int i = 1; i <= 32767; ++i)
            bytes += "Range" + QByteArray::number(i).rightJustified(2, '0') + '=' +
                     QByteArray::number(10.0 * i / 32767, 'g', 15) + "\r\n";
        bytes += "[TableOutputs]\r\n";
        for (int i = 1; i <= 32767; ++i)
            bytes += "Output" + QByteArray::number(i).rightJustified(2, '0') + "=000011\r\n";
        bytes += "[Description]\r\n";
        bytes = grow(bytes, 10'000'000, [](int i) {
            return "Key" + QByteArray::number(i) + "=" + QByteArray(60, 'v') + "\r\n";
        });
        load(bytes, 32767);
    }

    void manySections()
    {
        const QByteArray bytes = grow(header(32767), 10'000'000, [](int i) {
            return "[Section" + QByteArray::number(i) + "]\r\nRange01=1\r\n";
        });
        load(bytes, 0);
    }

private:
    void load(const QByteArray &bytes, int columns)
    {
        const QString name = m_dir.filePath(QStringLiteral("hostile.prj"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        qInfo("%.1f MB", bytes.size() / 1e6);
        QBENCHMARK_ONCE
        {
            Project hw;
            QVERIFY(readProjectFile(name, hw) != LoadResult::NotAProject);
            QCOMPARE(hw.table()->count(), columns);
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        qInfo("peak memory of the process so far: %ld MB", usage.ru_maxrss / 1024);
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(BenchHostileFiles)
#include "bench_hostilefiles.moc"
