// Start-up of the program to its shown main window, and its memory once idle, against a minimal
// Qt Widgets window of the same size, in interleaved runs.
//
//   bench_startup [runs]     (default 10; run it under the platform to measure, e.g. xvfb-run)
//
// Each run is a fresh process (this program started again with --child) that runs the program's
// own start-up routine (StartVorlix) on a settings file of its own and waits until the window is
// exposed; what the start-up leaves for after the first paint runs in the idle second. A run
// reports the time from its process start (the kernel's start time, so loading the libraries
// counts) and from main() to the exposed window, the processor time it used until then, and the
// resident and proportional memory after one idle second (startupreport.h). Each run is paired with
// a run of bench_startup_minimal, a program of its own built with the same flags: a QApplication
// and a QMainWindow of the program's window size, shown and reported the same way. The parent
// prints the median and the worst run, and the ratios program / minimal window of each pair as
// minimum, median and maximum. Goals: first paint 1.05, idle PSS 1.10; 250 ms, 60 MB.

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "benchsupport.h"
#include "startupreport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The program's own start-up routine up to its shown window, on a settings file of its own.
int child(char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    int argc = 1; // the program without a project file
    Vorlix::VorlixApplication app(argc, argv);
    QTemporaryDir dir;
    int exitCode = 0;
    const Vorlix::VorlixSessionPointer session =
        Vorlix::StartVorlix(app, &exitCode, dir.filePath(QStringLiteral("settings.ini")));
    if (!session)
        return 1;
    VorlixBench::ExposedReport report(Vorlix::MainWindowOf(*session), sinceMain);
    return app.exec();
}

// One run of this program in the given mode; its figures, or nothing when it failed.
std::optional<QList<double>> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    QList<double> values;
    for (const QByteArray &value : process.readAllStandardOutput().trimmed().split(' '))
        values.append(value.toDouble());
    if (values.size() != 7)
        return std::nullopt;
    return values;
}

} // namespace

using namespace VorlixBench;

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return child(argv);
    QCoreApplication parent(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    // The reference is built beside this program.
    const QString minimal =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_minimal");

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QList<double> fromStart, fromMain, cpu, rss, pss;
    QList<double> paintRatio, pssRatio, cpuRatio;
    QList<double> minimalStart, minimalPss;
    QStringList size; // of the program's window
    for (int i = 0; i < runs; ++i) {
        // The program first in even runs, the minimal window first in odd ones; the minimal
        // window takes the size the program's window had in the run before (or its first run).
        std::optional<QList<double>> program;
        std::optional<QList<double>> plain;
        if (i % 2 == 0 || size.isEmpty()) {
            program = run(self, {QStringLiteral("--child")});
            if (program)
                size = {QString::number(program->at(5)), QString::number(program->at(6))};
            plain = run(minimal, size);
        } else {
            plain = run(minimal, size);
            program = run(self, {QStringLiteral("--child")});
        }
        if (!program || !plain) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        fromStart.append(program->at(0));
        fromMain.append(program->at(1));
        cpu.append(program->at(2));
        rss.append(program->at(3));
        pss.append(program->at(4));
        minimalStart.append(plain->at(0));
        minimalPss.append(plain->at(4));
        paintRatio.append(program->at(0) / plain->at(0));
        cpuRatio.append(program->at(2) / plain->at(2));
        pssRatio.append(program->at(4) / plain->at(4));
    }
    const auto median = [](const QList<double> &v) { return spreadOf(v).median; };
    const auto worst = [](const QList<double> &v) { return spreadOf(v).max; };
    std::printf("start-up to the shown window, from process start: median %.0f ms, worst %.0f ms "
                "(target 250 ms); minimal window: median %.0f ms\n",
                median(fromStart), worst(fromStart), median(minimalStart));
    std::printf("start-up to the shown window, from main(): median %.0f ms, worst %.0f ms\n",
                median(fromMain), worst(fromMain));
    std::printf("processor time to the shown window: median %.0f ms, worst %.0f ms\n", median(cpu),
                worst(cpu));
    std::printf("idle memory: resident %.1f MB (worst %.1f), proportional %.1f MB (target 60 MB); "
                "minimal window: proportional %.1f MB\n",
                median(rss), worst(rss), median(pss), median(minimalPss));
    const Spread paint = spreadOf(paintRatio);
    const Spread processor = spreadOf(cpuRatio);
    const Spread memory = spreadOf(pssRatio);
    std::printf("first paint / minimal window: min %.2f / median %.2f / max %.2f (goal 1.05)\n",
                paint.min, paint.median, paint.max);
    std::printf("processor time / minimal window: min %.2f / median %.2f / max %.2f\n",
                processor.min, processor.median, processor.max);
    std::printf("idle PSS / minimal window: min %.2f / median %.2f / max %.2f (goal 1.10)\n",
                memory.min, memory.median, memory.max);
    return 0;
}
