// The identity decoder on any reply to "C" (the module information and the firmware check).

#include "device/codecs.h"
#include "fuzzsupport.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Project module;
    if (decodeIdentity(bytes, module))
        isFirmwareSupported(module.version(), module.subversion());
    return 0;
}
