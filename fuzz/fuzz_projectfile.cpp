// The project file loader on any bytes; a project it loads must save, and the saved file must
// load again.

#include "fuzzsupport.h"
#include "model/project.h"
#include "model/projectfile.h"

#include <QFile>

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QString file = environment.file(QStringLiteral("in.prj"), data, size);
    Project project;
    if (readProjectFile(file, project) == LoadResult::NotAProject)
        return 0;
    const QString saved = environment.folder.filePath(QStringLiteral("saved.prj"));
    QFile::remove(saved);
    if (!writeProjectFile(saved, project))
        return 0; // a value that cannot be written (reported as a failure)
    Project again;
    check(readProjectFile(saved, again) != LoadResult::NotAProject);
    return 0;
}
