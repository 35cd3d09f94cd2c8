// References of bench_startup, linking Qt Widgets only: an empty QMainWindow of the program's
// window size, or the same with one label. Built with the same flags as the program; nothing is
// measured here (the benchmark watches the X server).
//
//   bench_startup_window WIDTH HEIGHT [label]

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const bool label = argc > 3 && std::strcmp(argv[3], "label") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (label)
        window.setCentralWidget(new QLabel(QStringLiteral("Parametry modulu")));
    window.show();
    return app.exec();
}
