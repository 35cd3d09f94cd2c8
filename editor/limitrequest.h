#pragma once

// What the limit entry dialog is asked for: the range of a new limit, or the range an existing
// limit can reach between its neighbours, with the unit and where a typed value ends up.

#include <QString>

#include <functional>

namespace Vorlix {

struct LimitRequest
{
    double minimum = 0.0;
    double maximum = 0.0;
    QString unit;
    // An existing limit: an adjusted value is shown before the dialog closes.
    bool existing = false;
    // Where a value of the range ends up in the module (its nearest level); none: kept as is.
    std::function<double(double)> result;
};

} // namespace Vorlix
