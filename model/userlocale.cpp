/*
 * Holds an optional process-wide locale override and derives the program's date and time patterns
 * from whichever locale is active. userLocale gives the override or else the system locale. The
 * pattern functions rewrite the locale's own patterns, and the text functions join the date and
 * time patterns with one blank. userDateTimeFromText parses with that same joined pattern, so it
 * reads back what userDateTimeText wrote with the same locale.
 */
#include "model/userlocale.h"

#include <QRegularExpression>

#include <optional>

namespace Vorlix {

namespace {

std::optional<QLocale> &chosenLocale()
{
    // Created on first use and empty until setUserLocale fills it.
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

QLocale userLocale()
{
    // While there is no override, the system locale is asked again on each call.
    return chosenLocale().value_or(QLocale::system());
}

void setUserLocale(const QLocale &locale)
{
    chosenLocale() = locale;
}

void resetUserLocale()
{
    chosenLocale().reset();
}

QString userShortDateFormat(const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    // Checked before the year is widened, so that the padding decision follows the locale's own
    // pattern.
    const bool yearFirst = pattern.trimmed().startsWith(QLatin1Char('y'));
    // Every run of y becomes "yyyy", so "y" and "yy" alike.
    pattern.replace(years, QStringLiteral("yyyy"));
    if (!yearFirst) {
        // The lookarounds match exactly two letters, so the day and month names ("ddd", "MMMM")
        // stay as they are.
        static const QRegularExpression paddedDay(QStringLiteral("(?<!d)dd(?!d)"));
        static const QRegularExpression paddedMonth(QStringLiteral("(?<!M)MM(?!M)"));
        pattern.replace(paddedDay, QStringLiteral("d"));
        pattern.replace(paddedMonth, QStringLiteral("M"));
    }
    return pattern;
}

QString userLongTimeFormat(const QLocale &locale)
{
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    // The time zone ("t", "tt", ...) and the blanks around it are dropped: a project's time of
    // saving is local time.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])\\s*"));
    // The zone and its blanks become one blank before trimming, so "H:mm:ss t" gives "H:mm:ss" and
    // a zone in the middle leaves a single blank.
    pattern.replace(zone, QStringLiteral(" "));
    return pattern.trimmed();
}

QString userDateTimeText(const QDate &date, const QTime &time, const QLocale &locale)
{
    return locale.toString(date, userShortDateFormat(locale)) + QLatin1Char(' ') +
           locale.toString(time, userLongTimeFormat(locale));
}

QString userDateTimeText(const QDateTime &moment, const QLocale &locale)
{
    return userDateTimeText(moment.date(), moment.time(), locale);
}

QDateTime userDateTimeFromText(const QString &text, const QLocale &locale)
{
    // Text that does not follow this pattern gives an invalid QDateTime.
    return locale.toDateTime(text, userShortDateFormat(locale) + QLatin1Char(' ') +
                                       userLongTimeFormat(locale));
}

QString czechDateTimeText(const QDateTime &moment)
{
    return userDateTimeText(moment, QLocale(QLocale::Czech, QLocale::Czechia));
}

} // namespace Vorlix
