// Loading hostile project files: a 10 MB file of many keys (TableItemsCount=32767, every range
// and output key present, plus keys of no meaning) and a 10 MB file of many one-key sections.
// Each load runs in a process of its own (this program started again with --load), so that the
// peak is the whole process's (wait4's maximum resident size), and is paired with a run of the
// floor (--bytes): the same process reading the file's bytes and nothing more, in an order that
// alternates from run to run. Goals: each load within 0.2 s, and the whole process's peak within
// 3 x the file.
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
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

double threadCpuSeconds()
{
    return threadCpuNs() / 1e9;
}

// The child: loads the file (or only reads its bytes) and prints the elapsed and processor
// seconds it took; exit status 0 when the load gave `columns` columns.
int child(const char *mode, const char *file, int columns)
{
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral(","));
    const QString name = QString::fromLocal8Bit(file);
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadCpuSeconds();
    bool right = true;
    if (std::strcmp(mode, "--load") == 0) {
        Project hw;
        right =
            readProjectFile(name, hw) != LoadResult::NotAProject && hw.table()->count() == columns;
    } else {
        QFile bytes(name);
        right = bytes.open(QIODevice::ReadOnly) && !bytes.readAll().isEmpty();
    }
    std::printf("%.6f %.6f\n", timer.nsecsElapsed() / 1e9, threadCpuSeconds() - cpu);
    return right ? 0 : 1;
}

struct ChildRun
{
    double seconds = 0;
    double cpuSeconds = 0;
    double peakBytes = 0; // the whole process's maximum resident size
};

std::optional<ChildRun> runChild(const char *self, const char *mode, const QByteArray &file,
                                 int columns)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const QByteArray count = QByteArray::number(columns);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, mode, file.constData(), count.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[128] = {};
    qsizetype filled = 0;
    for (ssize_t got; (got = read(out[0], text + filled, sizeof text - 1 - filled)) > 0;)
        filled += got;
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    ChildRun run;
    if (std::sscanf(text, "%lf %lf", &run.seconds, &run.cpuSeconds) != 2)
        return std::nullopt;
    run.peakBytes = double(usage.ru_maxrss) * 1024;
    return run;
}

bool measure(const char *self, const char *what, const QByteArray &bytes, int columns, int runs,
             const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    const QByteArray path = QFile::encodeName(name);
    QList<double> seconds, cpuSeconds, peak, peakRatio, floorPeak;
    for (int run = 0; run < runs; ++run) {
        std::optional<ChildRun> load;
        std::optional<ChildRun> floor;
        if (run % 2 == 0) {
            load = runChild(self, "--load", path, columns);
            floor = runChild(self, "--bytes", path, columns);
        } else {
            floor = runChild(self, "--bytes", path, columns);
            load = runChild(self, "--load", path, columns);
        }
        if (!load || !floor)
            return false;
        seconds.append(load->seconds);
        cpuSeconds.append(load->cpuSeconds);
        peak.append(load->peakBytes / double(bytes.size()));
        floorPeak.append(floor->peakBytes / double(bytes.size()));
        peakRatio.append(load->peakBytes / floor->peakBytes);
    }
    const Spread time = spreadOf(seconds);
    const Spread cpu = spreadOf(cpuSeconds);
    const Spread whole = spreadOf(peak);
    const Spread ratio = spreadOf(peakRatio);
    std::printf("%s (%.1f MB), %d runs:\n"
                "  load           min %.3f / median %.3f / max %.3f s (goal <= 0.2 s)\n"
                "  processor time min %.3f / median %.3f / max %.3f s\n"
                "  whole-process peak / file size min %.2f / median %.2f / max %.2f (goal <= 3); "
                "a process reading the bytes only: median %.2f\n"
                "  peak / peak of the process reading the bytes only: min %.2f / median %.2f / "
                "max %.2f\n",
                what, bytes.size() / 1e6, runs, time.min, time.median, time.max, cpu.min,
                cpu.median, cpu.max, whole.min, whole.median, whole.max, spreadOf(floorPeak).median,
                ratio.min, ratio.median, ratio.max);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && argv[1][0] == '-')
        return child(argv[1], argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("hostile.prj"));
    if (!measure(self.constData(), "many keys", manyKeys(), 32767, runs, name) ||
        !measure(self.constData(), "many one-key sections", manySections(), 0, runs, name))
        return 1;
    return 0;
}
