#pragma once

// The user's regional settings: the decimal separator and the date and time forms the program
// shows. They come from QLocale::system(), which follows LANG / LC_ALL / LC_NUMERIC / LC_TIME;
// setUserLocale() overrides it (tests set an explicit locale so that they pass on any machine).

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Vorlix {

QLocale userLocale();
// Use this locale from now on instead of the system's.
void setUserLocale(const QLocale &locale);
// Back to the system's locale.
void resetUserLocale();

// The user's short date form: the locale's short date pattern with day and month unpadded and a
// four-digit year (Czech "dd.MM.yy" gives "d.M.yyyy"); patterns that begin with the year keep
// their padding ("yyyy-MM-dd").
QString userShortDateFormat(const QLocale &locale = userLocale());
// The user's long time form: the locale's long time pattern without the time zone
// (Czech "H:mm:ss").
QString userLongTimeFormat(const QLocale &locale = userLocale());
// A moment as the user reads it: short date, one blank, long time (Czech "8.1.2004 14:05:09").
QString userDateTimeText(const QDateTime &moment, const QLocale &locale = userLocale());
QString userDateTimeText(const QDate &date, const QTime &time,
                         const QLocale &locale = userLocale());
// The same in Czech whatever the user's locale ("8.1.2004 14:05:09"): for Vorlix's own documents,
// whose texts are Czech (the project sheet, the description of a module's backup copy).
QString czechDateTimeText(const QDateTime &moment);
// A text userDateTimeText made with the same locale, back as a moment; invalid for any other
// text ("dosud neuloženo", "Neznámé", a stored text that was no date).
QDateTime userDateTimeFromText(const QString &text, const QLocale &locale = userLocale());

} // namespace Vorlix
