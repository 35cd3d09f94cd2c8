// Loading hostile project files: a 10 MB file of many keys (TableItemsCount=32767, every range
// and output key present, plus keys of no meaning) and a 10 MB file of many one-key sections.
// Time and memory must grow linearly with the file. Goals: each load within 0.5 s, and the
// memory the load takes at its peak (above what the process held before) within 6 x the file.
//   build/bench/bench_hostilefiles [runs]
// Build with optimisation (-DCMAKE_BUILD_TYPE=Release) for figures worth comparing.

#include "benchsupport.h"

#include "model/project.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace Vorlix;
using namespace VorlixBench;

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

QByteArray manyKeys()
{
    QByteArray bytes = header(32767) + "[TableRanges]\r\n";
    for (int i = 1; i <= 32767; ++i)
        bytes += "Range" + QByteArray::number(i).rightJustified(2, '0') + '=' +
                 QByteArray::number(10.0 * i / 32767, 'g', 15) + "\r\n";
    bytes += "[TableOutputs]\r\n";
    for (int i = 1; i <= 32767; ++i)
        bytes += "Output" + QByteArray::number(i).rightJustified(2, '0') + "=000011\r\n";
    bytes += "[Description]\r\n";
    return grow(bytes, 10'000'000, [](int i) {
        return "Key" + QByteArray::number(i) + "=" + QByteArray(60, 'v') + "\r\n";
    });
}

QByteArray manySections()
{
    return grow(header(32767), 10'000'000,
                [](int i) { return "[Section" + QByteArray::number(i) + "]\r\nRange01=1\r\n"; });
}

// A field of /proc/self/status in bytes.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Processor time of this thread: on a shared machine it varies far less than the elapsed time.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Lets the peak resident size start again from the present one.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

bool measure(const char *what, const QByteArray &bytes, int columns, int runs, const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    QList<double> seconds;
    QList<double> cpuSeconds;
    QList<double> memory;
    for (int run = 0; run < runs; ++run) {
        const bool peakReset = resetPeak();
        const qint64 before = statusBytes("VmRSS");
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuSeconds();
        {
            Project hw;
            if (readProjectFile(name, hw) == LoadResult::NotAProject ||
                hw.table()->count() != columns)
                return false;
            seconds.append(timer.nsecsElapsed() / 1e9);
            cpuSeconds.append(threadCpuSeconds() - cpuBefore);
        }
        if (peakReset)
            memory.append(double(statusBytes("VmHWM") - before) / double(bytes.size()));
    }
    const Spread time = spreadOf(seconds);
    const Spread cpu = spreadOf(cpuSeconds);
    std::printf("%s (%.1f MB): load min %.3f / median %.3f / max %.3f s (goal <= 0.5 s); "
                "processor time min %.3f / median %.3f / max %.3f s\n",
                what, bytes.size() / 1e6, time.min, time.median, time.max, cpu.min, cpu.median,
                cpu.max);
    if (!memory.isEmpty()) {
        const Spread peak = spreadOf(memory);
        std::printf("  peak memory of the load / file size: min %.2f / median %.2f / max %.2f "
                    "(goal <= 6)\n",
                    peak.min, peak.median, peak.max);
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral(","));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("hostile.prj"));
    if (!measure("many keys", manyKeys(), 32767, runs, name) ||
        !measure("many one-key sections", manySections(), 0, runs, name))
        return 1;
    return 0;
}
