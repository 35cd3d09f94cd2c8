#pragma once

// What the benchmarks that compare with a reference share: timing of interleaved rounds, the
// ratios' minimum, median and maximum, and a count of the heap allocations made on this thread.

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace VorlixBench {

struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return {};
    return {values.first(), values.at(values.size() / 2), values.last()};
}

inline double threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Nanoseconds one call of fn takes, over `calls` calls: elapsed, and processor time of this thread
// (on a shared machine the elapsed time also holds the waits for other programs).
struct CallTime
{
    double elapsed = 0;
    double processor = 0;
};

inline CallTime nsPerCall(int calls, const std::function<void()> &fn)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadCpuNs();
    for (int i = 0; i < calls; ++i)
        fn();
    return {double(timer.nsecsElapsed()) / calls, (threadCpuNs() - cpu) / calls};
}

// Rounds of `calls` calls of the subject, then of the reference (their order alternating from
// round to round, so that neither always runs warm): the per-round ratios subject / reference,
// and the medians of the two times per call; elapsed and processor time.
struct Interleaved
{
    Spread ratio;
    double subjectNs = 0;
    double referenceNs = 0;
    Spread cpuRatio;
    double subjectCpuNs = 0;
    double referenceCpuNs = 0;
};

inline Interleaved interleave(int rounds, int calls, const std::function<void()> &subject,
                              const std::function<void()> &reference)
{
    QList<double> ratios, subjects, references;
    QList<double> cpuRatios, cpuSubjects, cpuReferences;
    for (int round = 0; round < rounds; ++round) {
        CallTime s;
        CallTime r;
        if (round % 2 == 0) {
            s = nsPerCall(calls, subject);
            r = nsPerCall(calls, reference);
        } else {
            r = nsPerCall(calls, reference);
            s = nsPerCall(calls, subject);
        }
        ratios.append(s.elapsed / r.elapsed);
        subjects.append(s.elapsed);
        references.append(r.elapsed);
        cpuRatios.append(s.processor / r.processor);
        cpuSubjects.append(s.processor);
        cpuReferences.append(r.processor);
    }
    return {spreadOf(ratios),    spreadOf(subjects).median,    spreadOf(references).median,
            spreadOf(cpuRatios), spreadOf(cpuSubjects).median, spreadOf(cpuReferences).median};
}

inline void printRatio(const char *what, const Interleaved &result, double goal)
{
    std::printf("%s (goal <= %.2f):\n  elapsed   ratio min %.2f / median %.2f / max %.2f; "
                "%.1f us against %.1f us\n  processor ratio min %.2f / median %.2f / max %.2f; "
                "%.1f us against %.1f us\n",
                what, goal, result.ratio.min, result.ratio.median, result.ratio.max,
                result.subjectNs / 1000, result.referenceNs / 1000, result.cpuRatio.min,
                result.cpuRatio.median, result.cpuRatio.max, result.subjectCpuNs / 1000,
                result.referenceCpuNs / 1000);
    std::fflush(stdout);
}

// Heap allocations (malloc, calloc, realloc, aligned) made on this thread so far. Counted by the
// allocator hooks of allocationcounter.cpp, which a benchmark links when it counts.
long allocationCount();

} // namespace VorlixBench
