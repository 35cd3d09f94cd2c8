#include "model/userlocale.h"

#include <QRegularExpression>

#include <optional>

namespace Vorlix {

namespace {

std::optional<QLocale> &chosenLocale()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

QLocale UserLocale()
{
    return chosenLocale().value_or(QLocale::system());
}

void SetUserLocale(const QLocale &locale)
{
    chosenLocale() = locale;
}

void ResetUserLocale()
{
    chosenLocale().reset();
}

QString UserShortDateFormat(const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    const bool yearFirst = pattern.trimmed().startsWith(QLatin1Char('y'));
    pattern.replace(years, QStringLiteral("yyyy"));
    if (!yearFirst) {
        static const QRegularExpression paddedDay(QStringLiteral("(?<!d)dd(?!d)"));
        static const QRegularExpression paddedMonth(QStringLiteral("(?<!M)MM(?!M)"));
        pattern.replace(paddedDay, QStringLiteral("d"));
        pattern.replace(paddedMonth, QStringLiteral("M"));
    }
    return pattern;
}

QString UserLongTimeFormat(const QLocale &locale)
{
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    // The time zone ("t", "tt", ...) and the blanks around it are dropped: a project's time of
    // saving is local time.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])\\s*"));
    pattern.replace(zone, QStringLiteral(" "));
    return pattern.trimmed();
}

QString UserDateTimeText(const QDate &date, const QTime &time, const QLocale &locale)
{
    return locale.toString(date, UserShortDateFormat(locale)) + QLatin1Char(' ') +
           locale.toString(time, UserLongTimeFormat(locale));
}

QString UserDateTimeText(const QDateTime &moment, const QLocale &locale)
{
    return UserDateTimeText(moment.date(), moment.time(), locale);
}

QDateTime UserDateTimeFromText(const QString &text, const QLocale &locale)
{
    return locale.toDateTime(text, UserShortDateFormat(locale) + QLatin1Char(' ') +
                                       UserLongTimeFormat(locale));
}

QString CzechDateTimeText(const QDateTime &moment)
{
    return UserDateTimeText(moment, QLocale(QLocale::Czech, QLocale::Czechia));
}

} // namespace Vorlix
