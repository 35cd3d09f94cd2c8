#include "cli/cliarguments.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return Vorlix::CliExit::WrongUsage;
}
