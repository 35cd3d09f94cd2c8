// The live trend's cost of one new point when it already holds 1200 (ten minutes at 500 ms):
// the point taken into the series, the range refreshed from the project, and the plot painted
// again (offscreen, painted at once). The aim is at most 2 ms per point.
//   build/bench/bench_trend [points] [columns]   (default 300 new points, 48 switching columns)

#include "app/dialogs/trendwindow.h"
#include "device/flows/measurement.h"
#include "model/project.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Vorlix;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int points = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int columns = argc > 2 ? std::clamp(atoi(argv[2]), 1, 48) : 48;

    Project project;
    project.setRangeMin(0);
    project.setRangeMax(10);
    project.initTable();
    for (int i = 1; i <= columns; ++i)
        project.table()->add(TableColumn((i * 37) & 0xFF, i * 10.0 / columns));
    LiveMeasurement measurement;
    TrendWindow window(measurement, [&project] { return project; });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the trend window was not shown\n");
        return 1;
    }

    constexpr qint64 StepMs = 500;
    const qint64 start = 1'800'000'000'000;
    const auto volts = [](int i) { return 5.0 + 4.5 * std::sin(i / 40.0); };
    int i = 0;
    for (; i < 1200; ++i)
        window.addValue(volts(i), int(volts(i) * 25.5), start + i * StepMs);
    window.plot()->repaint();

    QList<double> series;
    QList<double> painted;
    for (int n = 0; n < points; ++n, ++i) {
        QElapsedTimer timer;
        timer.start();
        window.addValue(volts(i), int(volts(i) * 25.5), start + i * StepMs);
        series.append(timer.nsecsElapsed() / 1e6);
        window.plot()->repaint();
        painted.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(series.begin(), series.end());
    std::sort(painted.begin(), painted.end());
    std::printf("plot %dx%d px, %d limits; ", window.plot()->width(), window.plot()->height(),
                columns - 1);
    std::printf("trend at %d points: new point %.3f ms median; with the plot painted %.2f ms "
                "median, %.2f ms max (%d points)\n",
                int(window.series().points().size()), series.at(series.size() / 2),
                painted.at(painted.size() / 2), painted.last(), points);
    return 0;
}
