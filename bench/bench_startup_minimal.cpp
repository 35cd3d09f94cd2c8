// The reference of bench_startup: a QApplication and a QMainWindow of the given size, shown and
// reported the same way as the program. A program of its own, built with the same flags and
// linking Qt Widgets only, so that what the program loads and the window does not counts.
//
//   bench_startup_minimal WIDTH HEIGHT

#include "startupreport.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdlib>

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc < 3)
        return 2;
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    VorlixBench::ExposedReport report(window, sinceMain);
    window.show();
    return app.exec();
}
