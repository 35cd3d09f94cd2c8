// The start of vorlix-cli as a tool: `vorlix-cli --version`, a whole process from fork to exit,
// against a minimal program that links QtCore alone, makes its QCoreApplication and prints a
// version (bench_clistart_minimal), built with the same flags, the two run side by side in
// alternating order. Elapsed time and the processor time of the process (wait4) are compared per
// pair; min / median / max of the ratios. Goal: elapsed <= 1.5 x the minimal program.
//   bench_clistart [pairs]       (default 41)
// Build with optimisation (-DCMAKE_BUILD_TYPE=Release) for figures worth comparing.

#include "benchsupport.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VorlixBench;

namespace {

struct ProcessTime
{
    double elapsedMs = 0;
    double processorMs = 0;
};

// Runs the program to its end with its output to /dev/null; nothing when it failed.
std::optional<ProcessTime> runOnce(const QByteArray &program, const char *argument)
{
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(program.constData(), program.constData(), argument, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ProcessTime{(after.tv_sec - before.tv_sec) * 1e3 +
                           (after.tv_nsec - before.tv_nsec) / 1e6,
                       ms(usage.ru_utime) + ms(usage.ru_stime)};
}

} // namespace

int main(int argc, char **argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const QByteArray cli = VORLIX_CLI_PATH;
    const QByteArray minimal =
        QFile::encodeName(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path() +
                          QStringLiteral("/bench_clistart_minimal"));
    // Once each first, not counted: the libraries are in the page cache.
    if (!runOnce(cli, "--version") || !runOnce(minimal, "--version")) {
        std::fprintf(stderr, "a program failed\n");
        return 1;
    }
    QList<double> elapsed, processor, cliMs, minimalMs;
    for (int i = 0; i < pairs; ++i) {
        std::optional<ProcessTime> tool;
        std::optional<ProcessTime> plain;
        if (i % 2 == 0) {
            tool = runOnce(cli, "--version");
            plain = runOnce(minimal, "--version");
        } else {
            plain = runOnce(minimal, "--version");
            tool = runOnce(cli, "--version");
        }
        if (!tool || !plain) {
            std::fprintf(stderr, "a program failed\n");
            return 1;
        }
        elapsed.append(tool->elapsedMs / plain->elapsedMs);
        processor.append(tool->processorMs / std::max(plain->processorMs, 0.001));
        cliMs.append(tool->elapsedMs);
        minimalMs.append(plain->elapsedMs);
    }
    const Spread e = spreadOf(elapsed);
    const Spread p = spreadOf(processor);
    std::printf("vorlix-cli --version: median %.1f ms; minimal QtCore program: median %.1f ms (%d "
                "pairs)\n",
                spreadOf(cliMs).median, spreadOf(minimalMs).median, pairs);
    std::printf("elapsed / minimal:        min %.2f / median %.2f / max %.2f (goal <= 1.5)\n",
                e.min, e.median, e.max);
    std::printf("processor time / minimal: min %.2f / median %.2f / max %.2f (10 ms ticks)\n",
                p.min, p.median, p.max);
    return 0;
}
