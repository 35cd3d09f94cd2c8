// The identity decoder on any reply to "C" (the module information and the firmware check), and
// the judgement whether the reply is a whole module image: what passes it decodes to a module of
// the catalogue, with its outputs, and a fresh record keeps the input range 0 to 10.

#include "device/link/codecs.h"
#include "fuzzsupport.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Project module;
    const bool decoded = decodeIdentity(bytes, module);
    if (decoded)
        isFirmwareSupported(module.version(), module.subversion());
    if (isWholeModuleImage(bytes)) {
        check(decoded);
        check(module.outputs() == 4 || module.outputs() == 6 || module.outputs() == 8);
        check(module.rangeMin() == 0.0 && module.rangeMax() == 10.0);
    }
    return 0;
}
