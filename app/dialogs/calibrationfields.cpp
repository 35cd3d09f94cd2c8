/*
 * Keeps one rule per calibration field (range, whether decimals are kept and how many, which
 * character groups may be typed), and every field operation looks up its rule through ruleOf.
 * isCharAllowed filters typing against the rule's groups. When the focus leaves a field,
 * validatedFieldText cleans the typed text with cleanString and falls back to the remembered text.
 * fieldValue reads the validated text back as a double.
 */
#include "app/dialogs/calibrationfields.h"

#include "device/flows/calibrationcommand.h"
#include "model/displaytext.h"
#include "model/strings.h"

namespace Vorlix {

namespace {

// Period takes whole numbers from 4 to 1023 and has no sign group, so a minus cannot be typed.
const CalibrationFieldRule PeriodRule{4, 1023, false, 0, CharGroup::Digits | CharGroup::Backspace};
const CalibrationFieldRule ZeroGainRule{-100, 100, false, 0,
                                        CharGroup::Digits | CharGroup::Backspace | CharGroup::Sign};
// Hysteresis keeps two decimals between 0 and 3, and takes the point group instead of a sign.
const CalibrationFieldRule HystRule{0, 3, true, 2,
                                    CharGroup::Digits | CharGroup::Backspace | CharGroup::Point};

QString cleanedFieldText(const CalibrationFieldRule &rule, const QString &text)
{
    return cleanString(text, rule.minimum, rule.maximum, rule.decimalsAllowed, rule.decimals);
}

} // namespace

// Zero and Gain share one rule. The return after the switch also covers any value outside the
// enum.
const CalibrationFieldRule &ruleOf(CalibrationField field)
{
    switch (field) {
    case CalibrationField::Period:
        return PeriodRule;
    case CalibrationField::Hyst:
        return HystRule;
    case CalibrationField::Zero:
    case CalibrationField::Gain:
        break;
    }
    return ZeroGainRule;
}

bool isCharAllowed(CalibrationField field, const QString &character)
{
    return isCharInGroup(character, ruleOf(field).allowedCharacters);
}

QString validatedFieldText(CalibrationField field, const QString &typed, const QString &remembered)
{
    const CalibrationFieldRule &rule = ruleOf(field);
    const QString cleaned = cleanedFieldText(rule, typed);
    // An empty cleaned result falls back to the remembered text, cleaned by the same rule, so the
    // field never ends up showing nothing typed.
    return cleaned.isEmpty() ? cleanedFieldText(rule, remembered) : cleaned;
}

QString initialFieldText(CalibrationField field, const CalibrationValues &values)
{
    switch (field) {
    case CalibrationField::Period:
        return QString::number(values.period);
    case CalibrationField::Zero:
        return QString::number(values.zero);
    case CalibrationField::Gain:
        return QString::number(values.gain);
    case CalibrationField::Hyst:
        break;
    }
    // Only hysteresis is written with numberText; the other three fields use QString::number.
    return numberText(values.hyst);
}

double fieldValue(const QString &validatedText)
{
    QString text = validatedText;
    text.replace(decimalSeparator(), QStringLiteral("."));
    return text.toDouble();
}

} // namespace Vorlix
