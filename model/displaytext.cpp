/*
 * Formats a number as profile-file text or with fixed decimals, then replaces every dot with the
 * user's decimal separator.
 */
#include "model/displaytext.h"

#include "model/profilefile.h"
#include "model/strings.h"

namespace Vorlix {

namespace {

QString withUserSeparator(QString text)
{
    return text.replace(QLatin1Char('.'), decimalSeparator());
}

} // namespace

QString numberText(double value)
{
    return withUserSeparator(floatToIniText(value));
}

QString fixedText(double value, int decimals)
{
    return withUserSeparator(QString::number(value, 'f', decimals));
}

} // namespace Vorlix
