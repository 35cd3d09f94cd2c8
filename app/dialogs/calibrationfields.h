#pragma once

// The four fields of the calibration dialog without the widgets: which typed characters each
// field lets through, and how its text is cleaned when the focus leaves it.

#include <QString>

namespace Vorlix {

struct CalibrationValues;

enum class CalibrationField { Period, Zero, Gain, Hyst };

struct CalibrationFieldRule
{
    double minimum;
    double maximum;
    bool decimalsAllowed;
    quint8 decimals;
    qint16 allowedCharacters; // CharGroup flags
};

const CalibrationFieldRule &ruleOf(CalibrationField field);

// Whether a typed character reaches the field: period digits and backspace; zero and gain also
// "+" and "-"; hysteresis digits, backspace, "." and ",".
bool isCharAllowed(CalibrationField field, const QString &character);

// What the field shows after the focus left it: the typed text read as a number and pulled into
// the field's range (whole numbers, the hysteresis with two decimals); text that reads as no
// number (an empty field too) brings back the remembered text, cleaned the same way.
QString validatedFieldText(CalibrationField field, const QString &typed, const QString &remembered);

// The text a value is first written as, before its validation: whole numbers, the hysteresis as
// its decimal text.
QString initialFieldText(CalibrationField field, const CalibrationValues &values);

// The value of a validated field text.
double fieldValue(const QString &validatedText);

} // namespace Vorlix
