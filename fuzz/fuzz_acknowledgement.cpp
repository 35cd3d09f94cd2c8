// The acknowledgement check on any reply to "I" or "S".

#include "device/link/codecs.h"
#include "fuzzsupport.h"

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char letter : {Frame::ConfigurationAck, Frame::CalibrationAck}) {
        // Whenever the check accepts the bytes for a letter, they must be at least an
        // acknowledgement long and start with Frame::Start followed by that letter; otherwise the
        // run aborts.
        if (isAcknowledgement(bytes, letter))
            check(bytes.size() >= Frame::AcknowledgementSize && bytes[0] == Frame::Start &&
                  bytes[1] == letter);
    }
    return 0;
}
