#pragma once

// Numbers as the user reads them.

#include <QString>

namespace Vorlix {

// The shortest decimal text of a number (at most 15 significant digits) with the user's decimal
// separator: 0, 10, 2,5.
QString numberText(double value);

// A fixed number of decimals with the user's decimal separator: fixedText(5.0196, 2) is 5,02.
QString fixedText(double value, int decimals);

} // namespace Vorlix
