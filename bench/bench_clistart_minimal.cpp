// The reference of bench_clistart: a program that links QtCore alone, makes its
// QCoreApplication and prints a version, as the least a Qt command-line tool does.

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--version")))
        std::printf("vorlix-cli 1.0\n");
    return 0;
}
