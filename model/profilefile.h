#pragma once

// Module Shared: single keys of profile files (project files, settings.ini) and decimal numbers
// stored independently of the user's regional settings. The functions taking a file name read the
// file for their one key (and write it back whole, atomically, for a set); the overloads taking a
// ProfileDocument apply exactly the same rules to a file read once, for callers that handle many
// keys. Unexpected failures are reported under "Shared.<function>".

#include "model/profiledocument.h"
#include "model/profiledocumentchanges.h"

#include <QString>

#include <optional>

namespace Vorlix {

// Longest value a key reads as; longer values are cut.
constexpr int IniValueMaxLength = 254;

// The key's value cut to 254 characters; an absent key or an empty value reads as the default.
// A missing (or unreadable) file reads as all defaults.
QString iniKeyGet(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue);
QString iniKeyGet(const ProfileDocument &document, const QString &section, const QString &key,
                  const QString &defaultValue);

// For readers that must tell a missing key from every value: the key's value as iniKeyGet reads
// it with the text of `marker` (-100, -200) as the default, or nothing when that reads as the
// marker's text (an absent or empty key, or one stored as exactly that text).
std::optional<QString> iniKeyFind(const ProfileDocument &document, const QString &section,
                                  const QString &key, qint64 marker);

// Replaces the key's value in place, or adds the key at the end of its section, or the section at
// the end of the file (creating the file). Whether the write succeeded is not reported.
void iniKeySet(const QString &fileName, const QString &section, const QString &key,
               const QString &value);
void iniKeySet(ProfileDocument &document, const QString &section, const QString &key,
               const QString &value);

// A decimal number: "." or the user's decimal separator, an optional sign, an exponent and
// blanks around it are accepted. A text that is no number is reported and gives the default.
double iniFloatGet(const QString &fileName, const QString &section, const QString &key,
                   double defaultValue);
double iniFloatGet(const ProfileDocument &document, const QString &section, const QString &key,
                   double defaultValue);
// The same on a value's stored bytes (a null view for an absent key).
double iniFloatGet(QByteArrayView stored, double defaultValue);

// Writes the number in its stored form (floatToIniText); nonzero when the write succeeded.
qint32 iniFloatSet(const QString &fileName, const QString &section, const QString &key,
                   double value);
qint32 iniFloatSet(ProfileDocument &document, const QString &section, const QString &key,
                   double value);
// The same for keys gathered to be set at once.
qint32 iniFloatSet(ProfileChanges &changes, QStringView section, QByteArrayView key, double value);

// Locale information of the user's locale for a Windows locale information code: 14 the decimal
// separator, 15 the group separator; other codes give an empty text.
QString delimiter(qint32 localeInfo);
constexpr qint32 LocaleDecimalSeparator = 14;
constexpr qint32 LocaleGroupSeparator = 15;

// The stored form of a number: "." as the decimal point, at most 15 significant digits, no group
// separators, no trailing zeros ("10", "2.5", "0.392156862745098"); magnitudes from 1E+15 up and
// below 1E-04 take the exponent form ("1E+15", "2.5E-07"). A number that is not finite raises
// ErrNo::Overflow.
QString floatToIniText(double value);
// The same into a buffer (ASCII, no terminating NUL); gives the length.
constexpr qsizetype FloatToIniCharsSize = 32;
qsizetype floatToIniChars(double value, char (&text)[FloatToIniCharsSize]);
// A decimal number as iniFloatGet reads it; nothing when the text is no finite number.
std::optional<double> iniTextToFloat(const QString &text);
// The same two on a value's bytes in the file (Windows-1250), for readers of many keys.
std::optional<double> iniBytesToFloat(QByteArrayView bytes);
// A whole number as the project file stores it: an optional "-" and decimal digits, blanks around
// them ignored; nothing when the text is not of that form or the number lies outside
// minimum..maximum.
std::optional<qint64> iniTextToWhole(const QString &text, qint64 minimum, qint64 maximum);
std::optional<qint64> iniBytesToWhole(QByteArrayView bytes, qint64 minimum, qint64 maximum);

// The key's stored bytes as iniKeyGet reads them, before the default: cut to 254 characters; a
// null view when the key or its section is absent. The view is valid until the document changes.
QByteArrayView iniValueBytes(const ProfileDocument &document, QStringView section, QStringView key);
// The cut alone, for values taken from ProfileDocument::numberedValues().
QByteArrayView iniValueBytes(QByteArrayView stored);

} // namespace Vorlix
