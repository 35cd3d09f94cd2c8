#pragma once

// What the benchmarks against the paced simulator share: the wire time of a character at
// 1200 bit/s 8E1, the median time of repeated steps, and the 48-column project a series writes.

#include "model/project.h"

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace VorlixBench {

// A start bit, eight data bits, the parity bit and a stop bit at 1200 bit/s.
constexpr double CharacterMs = 11.0 * 1000.0 / 1200.0;
// One module of a series: the question that finds it, the check, the copy of its contents, both
// images and the read back.
constexpr int SeriesModuleCharacters = 3 * 126 + 102 + 20;

// The median of the times, ms.
inline double medianOf(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0.0 : times.at(times.size() / 2);
}

// The median time of `rounds` runs of `step`, ms; -1 when a run failed.
inline double medianMs(int rounds, const std::function<bool()> &step)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!step()) {
            std::fprintf(stderr, "step failed\n");
            return -1.0;
        }
        times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    return medianOf(times);
}

// Six outputs, 48 columns of alternating patterns over the whole range.
inline Vorlix::Project seriesProject()
{
    Vorlix::Project project;
    project.setOutputs(6);
    project.initTable();
    for (int k = 1; k <= 48; ++k)
        project.table()->add(
            Vorlix::TableColumn(k % 2 ? 0x15 : 0x2A, k == 48 ? 10.0 : k * 5 * 10.0 / 255));
    return project;
}

} // namespace VorlixBench
