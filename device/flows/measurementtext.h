#pragma once

// The texts of one measured input: in the project's technical unit ("5,02 V", two decimals with
// the user's decimal separator) and in device units ("(128)"). The window's frame "Online měření"
// and vorlix-cli's measure both show these.

#include <QString>

namespace Vorlix {

class Project;

struct MeasurementTexts
{
    QString technical; // "5,02 V"
    QString counts;    // "(128)"
};

MeasurementTexts measurementTexts(const Project &project, int counts);

// "(128)": the device units alone.
QString countsText(int counts);

} // namespace Vorlix
