// Start-up of the program to its shown main window, and its memory once idle.
//
//   bench_startup [runs]     (default 10; run it under the platform to measure, e.g. xvfb-run)
//
// Each run is a fresh process (this program started again with --child) that does what the
// program does at start-up, on a settings file of its own: the application object, the user
// interface, frmMain with Form_Load, show, and the wait until the window is exposed. A run reports
// the time from its process start (the kernel's start time, so loading the libraries counts) and
// from main() to the exposed window, the processor time it used until then, and the resident and
// proportional memory after one idle second. The parent prints the median and the worst run.
// Targets: 250 ms, 60 MB.

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/qtuserinterface.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds since this process was started, from /proc (10 ms resolution).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Field 22 (starttime, clock ticks since boot) counts from after the command's ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Processor time this process has used so far (user and system), ms. On a shared machine it
// varies far less than the elapsed time.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A field of /proc/self/status or smaps_rollup in MB.
double memoryMb(const QString &file, const QByteArray &field)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

int child(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    Vorlix::VorlixApplication app(argc, argv);
    const Vorlix::QtUserInterfaceScope userInterface;
    QTemporaryDir dir;
    Vorlix::frmMain window(dir.filePath(QStringLiteral("settings.ini")));
    if (!window.Form_Load())
        return 1;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const double fromMain = sinceMain.nsecsElapsed() / 1e6;
    const double fromStart = msSinceProcessStart();
    const double cpu = cpuMs();
    QTest::qWait(1000);
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", fromStart, fromMain, cpu,
                memoryMb(QStringLiteral("/proc/self/status"), "VmRSS"),
                memoryMb(QStringLiteral("/proc/self/smaps_rollup"), "Pss"));
    return 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return child(argc, argv);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QList<double> fromStart, fromMain, cpu, rss, pss;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        const QList<QByteArray> values = process.readAllStandardOutput().trimmed().split(' ');
        fromStart.append(values.value(0).toDouble());
        fromMain.append(values.value(1).toDouble());
        cpu.append(values.value(2).toDouble());
        rss.append(values.value(3).toDouble());
        pss.append(values.value(4).toDouble());
    }
    const auto worst = [](const QList<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("start-up to the shown window, from process start: median %.0f ms, worst %.0f ms "
                "(target 250 ms)\n",
                median(fromStart), worst(fromStart));
    std::printf("start-up to the shown window, from main(): median %.0f ms, worst %.0f ms\n",
                median(fromMain), worst(fromMain));
    std::printf("processor time to the shown window: median %.0f ms, worst %.0f ms\n", median(cpu),
                worst(cpu));
    std::printf("idle memory: resident %.1f MB (worst %.1f), proportional %.1f MB (target 60 MB)\n",
                median(rss), worst(rss), median(pss));
    return 0;
}
