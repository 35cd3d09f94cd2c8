#pragma once

// Module Strings: text helpers. Filtering and normalising of numbers the user types, cutting and
// escaping of the project comment for profile-file lines, and small path and byte-array helpers.
// Unexpected failures are reported under "Strings.<function>".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Vorlix {

// Group flags of isCharInGroup (16 is not assigned).
namespace CharGroup {
constexpr qint16 Digits = 1;           // "0" to "9"
constexpr qint16 Letters = 2;          // "a" to "z", "A" to "Z"
constexpr qint16 Point = 4;            // "." or ","
constexpr qint16 DecimalSeparator = 8; // the user's decimal separator
constexpr qint16 Backspace = 32;       // character code 8
constexpr qint16 Sign = 64;            // "+" or "-"
constexpr qint16 NumberRelated = Digits | Point | Sign;
} // namespace CharGroup

// The application-wide decimal separator. The main window sets it once at start-up from
// Delimiter(14); until then it is the user's locale's separator.
QString decimalSeparator();
void setDecimalSeparator(const QString &separator);

// True when the text (one character) belongs to a group whose flag is set. The ranges compare
// the whole text in character-code order; an empty text is in no group.
bool isCharInGroup(const QString &ch, qint16 groups);

// The digits, "." / "," and signs of the text, in order ("abc-12.5 V" gives "-12.5").
QString numRelatedCharsOnly(const QString &text);

// Whatever the user typed as the canonical text of a number within minimum..maximum: "." and ","
// are both read as the decimal separator; the result has exactly `decimals` places (when
// decimalsAllowed) or none, exact halves rounded away from zero, the decimal separator of
// decimalSeparator(), no group separators. Text that is no number gives an empty text.
QString cleanString(const QString &text, double minimum, double maximum, bool decimalsAllowed,
                    quint8 decimals);

// Cuts the text into pieces of `length` characters (the last one shorter) and appends them to
// *pieces. False without a list; a length below 1 is reported and gives false.
bool splitStr(const QString &text, qint32 length, QStringList *pieces);

// CR -> "\r", LF -> "\l", "\" -> "\\"; strCrlfIn undoes it (other pairs stay as they are).
QString strCrlfOut(const QString &text);
QString strCrlfIn(const QString &text);
// strCrlfIn on a value's bytes in a file (Windows-1250), appended to `out`: for readers that join
// many pieces.
void appendStrCrlfIn(QByteArray &out, QByteArrayView text);

// A 1-based byte array of fixed size: position p is bytes[p - 1]. Writes the code-page bytes of
// the text into positions 1..n and 0 at n + 1. A text the array has no room for fills what fits,
// is reported and gives false.
bool strToArrCopy(const QString &text, QByteArray &bytes);

// The path up to and including its last "\" or "/" (both separate folders, so that Linux paths
// work too); an empty text when there is none ("C:\prj\a.prj" gives "C:\prj\").
QString getPathOnly(const QString &path);

} // namespace Vorlix
