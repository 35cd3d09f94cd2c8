#pragma once

// A module of a series as the series window's rows show it: the first one, a PX-26C with
// firmware 1.62, with the given result.

#include "device/record/seriesrecord.h"

namespace Vorlix::Testing {

inline SeriesEntry seriesModule(SeriesResult result)
{
    SeriesEntry entry;
    entry.number = 1;
    entry.identity = {QStringLiteral("1.62"), QStringLiteral("PX-26C"), QStringLiteral("0 - 10 V"),
                      QStringLiteral("6"), QStringLiteral("8 bitů")};
    entry.result = result;
    return entry;
}

} // namespace Vorlix::Testing
