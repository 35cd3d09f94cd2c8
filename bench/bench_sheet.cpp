// The project sheet of a 48-column project as a PDF (offscreen), in milliseconds; the aim is at
// most 300 ms for one sheet.
//   build/bench/bench_sheet [runs] [file.pdf]       (default 10 runs; keeps the last PDF)

#include "model/project.h"
#include "report/projectsheet.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Vorlix;

int main(int argc, char **argv)
{
    // An offscreen platform is set only when the caller chose none, so a platform given in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for a non-number, which max raises to one run, so times is never empty below.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    // A path given keeps the PDF after the program ends; the default lies in dir, which is removed
    // with it.
    const QString pdf =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("sheet.pdf"));

    SheetContent content;
    Project &project = content.project;
    project.setHwType(4);
    project.setOutputs(8);
    project.setRangeMin(0);
    project.setRangeMax(10);
    project.setDescription(QStringLiteral("Čerpací stanice, rozvaděč R3: 48 rozsahů"));
    project.initTable();
    for (int i = 1; i <= 48; ++i)
        project.table()->add(TableColumn((i * 37) & 0xFF, i * 10.0 / 48));
    content.fileName = QStringLiteral("/home/technik/stanice-r3.prj");
    content.printed = QDateTime::currentDateTime();

    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!WriteProjectSheetPdf(pdf, content)) {
            std::fprintf(stderr, "the PDF could not be written\n");
            return 1;
        }
        times.append(timer.nsecsElapsed() / 1e6);
    }
    // Once sorted, the middle index is the median; with 10 runs it is index 5, the upper of the
    // two middle times.
    std::sort(times.begin(), times.end());
    std::printf("48-column sheet PDF: fastest %.1f ms, median %.1f ms, max %.1f ms (%d runs)\n",
                times.first(), times.at(times.size() / 2), times.last(), runs);
    return 0;
}
