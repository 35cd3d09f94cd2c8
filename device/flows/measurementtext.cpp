/*
 * Builds the two texts of one measured input: the counts converted to the project's human range,
 * with two decimals and the hardware type's unit, and the raw counts in parentheses.
 */
#include "device/flows/measurementtext.h"

#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/fixed4.h"
#include "model/project.h"

namespace Vorlix {

MeasurementTexts measurementTexts(const Project &project, int counts)
{
    const double value = project.toHumanRange(Fixed4::fromInt(counts));
    return {fixedText(value, 2) + QLatin1Char(' ') + hwList()(project.hwType()).Unit,
            countsText(counts)};
}

QString countsText(int counts)
{
    return QLatin1Char('(') + QString::number(counts) + QLatin1Char(')');
}

} // namespace Vorlix
