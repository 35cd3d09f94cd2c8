// The module image decoder on any reply to "C": decoding into a fresh record, the table check,
// the comparison report against a project without a table and against the decoded record itself
// (which must agree), and encoding the decoded table again.

#include "device/flows/comparisonreport.h"
#include "device/link/codecs.h"
#include "fuzzsupport.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    isTablePartUsable(bytes);
    Project module;
    if (!decodeModuleImage(bytes, module)) {
        check(!isModuleImage(bytes) || bytes.size() < Frame::ModuleImageSize);
        return 0;
    }
    check(module.table() != nullptr);
    const QDateTime started(QDate(2004, 1, 8), QTime(9, 44, 13));
    ComparisonReport report;
    writeComparison(report, Project(), QString(), module, started);
    check(writeComparison(report, module, QString(), module, started));
    encodeConfiguration(module);
    encodeCalibration(module);
    return 0;
}
