// The project file loader on any bytes; a project it loads must save, and the saved file must
// load again. The bytes go through the loader's and the save's own rules without the disk (the
// file handling is the same for every file and tested on its own), which keeps the runs fast.

#include "fuzzsupport.h"
#include "model/project.h"
#include "model/projectfile.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Project project;
    if (readProjectBytes(bytes, project) == LoadResult::NotAProject)
        return 0;
    const QByteArray saved = projectFileBytes(project);
    if (saved.isEmpty())
        return 0; // a value that cannot be written (reported as a failure)
    Project again;
    check(readProjectBytes(saved, again) != LoadResult::NotAProject);
    return 0;
}
