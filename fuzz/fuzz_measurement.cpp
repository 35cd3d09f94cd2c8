// The measurement reply decoder on any reply to "M": a value only for "/m" and its byte.

#include "device/link/codecs.h"
#include "fuzzsupport.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<quint8> value = decodeMeasurement(bytes);
    if (value)
        check(bytes.size() >= Frame::MeasurementSize && quint8(bytes[2]) == *value);
    return 0;
}
