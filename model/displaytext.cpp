#include "model/displaytext.h"

#include "model/profilefile.h"
#include "model/strings.h"

namespace Vorlix {

namespace {

QString withUserSeparator(QString text)
{
    return text.replace(QLatin1Char('.'), DecimalSeparator());
}

} // namespace

QString NumberText(double value)
{
    return withUserSeparator(FloatToIniText(value));
}

QString FixedText(double value, int decimals)
{
    return withUserSeparator(QString::number(value, 'f', decimals));
}

} // namespace Vorlix
