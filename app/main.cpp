// vorlix: the configuration tool for the switching modules. vorlix [FILE.prj]

#include "app/application.h"
#include "app/startup.h"
#include "model/filesizesignal.h"

int main(int argc, char *argv[])
{
    Vorlix::ignoreFileSizeSignal();
    Vorlix::VorlixApplication app(argc, argv);
    return Vorlix::RunVorlix(app);
}
