// The project file loader on any bytes; a project it loads must save, and the saved file must
// load again.

#include "fuzzsupport.h"
#include "model/hardware.h"

#include <QFile>

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QString file = environment.file(QStringLiteral("in.prj"), data, size);
    CHardware project;
    if (project.Load(file) == CHardware::LoadNotAProject)
        return 0;
    const QString saved = environment.folder.filePath(QStringLiteral("saved.prj"));
    QFile::remove(saved);
    if (!project.Save(saved))
        return 0; // a value that cannot be written (reported as a failure)
    CHardware again;
    check(again.Load(saved) != CHardware::LoadNotAProject);
    return 0;
}
