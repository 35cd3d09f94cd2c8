// vorlix: the configuration tool for the switching modules. vorlix [FILE.prj]

#include "app/application.h"
#include "app/commandline.h"
#include "app/startup.h"
#include "model/filesizesignal.h"
#include "model/qtwarnings.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// --help and --version are answered before the window's application object exists, so that they
// need no display: projectFileArgument prints them in Czech and ends the program. (Other options,
// Qt's own such as -platform among them, are the window's application object's to read.)
void answerOptionsWithoutDisplay(int &argc, char **argv)
{
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"-h", "--help", "--help-all", "-v", "--version"})
            asked = asked || std::strcmp(argv[i], option) == 0;
    if (!asked)
        return;
    QCoreApplication core(argc, argv);
    Vorlix::setApplicationIdentity();
    Vorlix::projectFileArgument(QCoreApplication::arguments());
}

} // namespace

int main(int argc, char *argv[])
{
    Vorlix::ignoreFileSizeSignal();
    Vorlix::silenceQtOwnWarnings();
    answerOptionsWithoutDisplay(argc, argv);
    Vorlix::VorlixApplication app(argc, argv);
    return Vorlix::runVorlix(app);
}
