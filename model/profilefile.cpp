#include "model/profilefile.h"

#include "model/failure.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <QRegularExpression>

#include <cmath>

namespace Vorlix {

namespace {

// A value that does not read as its kind: one report that ends here; the caller goes on with
// the default.
void reportNotANumber(const QString &label, int step)
{
    ErrShow(label, ErrNo::TypeMismatch, StandardErrorDescription(ErrNo::TypeMismatch), step, true);
}

} // namespace

QString FloatToIniText(double value)
{
    if (!std::isfinite(value))
        Raise(ErrNo::Overflow);
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

std::optional<double> IniTextToFloat(const QString &text)
{
    QString plain = text.trimmed();
    const QString separator = DecimalSeparator();
    if (!separator.isEmpty() && separator != QStringLiteral("."))
        plain.replace(separator, QStringLiteral("."));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> IniTextToWhole(const QString &text, qint64 minimum, qint64 maximum)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

QString IniKeyGet(const ProfileDocument &document, const QString &section, const QString &key,
                  const QString &defaultValue)
{
    return guarded(QStringLiteral("Shared.IniKeyGet"), defaultValue, [&](Steps &at) {
        at(10);
        const QString stored = document.value(section, key);
        at(20);
        const QString text = (stored.isNull() ? defaultValue : stored).left(IniValueMaxLength);
        at(30);
        return text.isEmpty() ? defaultValue : text;
    });
}

QString IniKeyGet(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue)
{
    ProfileDocument document;
    document.read(fileName);
    return IniKeyGet(document, section, key, defaultValue);
}

std::optional<QString> IniKeyFind(const ProfileDocument &document, const QString &section,
                                  const QString &key, qint64 marker)
{
    const QString missing = QString::number(marker);
    const QString text = IniKeyGet(document, section, key, missing);
    if (text == missing)
        return std::nullopt;
    return text;
}

void IniKeySet(ProfileDocument &document, const QString &section, const QString &key,
               const QString &value)
{
    guardedVoid(QStringLiteral("Shared.IniKeySet"), [&](Steps &at) {
        at(10);
        document.setValue(section, key, value);
    });
}

void IniKeySet(const QString &fileName, const QString &section, const QString &key,
               const QString &value)
{
    ProfileDocument document;
    // A file that exists but cannot be read is left alone rather than replaced.
    if (document.read(fileName) == ProfileDocument::ReadResult::Unreadable)
        return;
    IniKeySet(document, section, key, value);
    document.write(fileName);
}

double IniFloatGet(const ProfileDocument &document, const QString &section, const QString &key,
                   double defaultValue)
{
    return guarded(QStringLiteral("Shared.IniFloatGet"), defaultValue, [&](Steps &at) {
        at(10);
        const QString text = IniKeyGet(document, section, key, FloatToIniText(defaultValue));
        at(20);
        const std::optional<double> value = IniTextToFloat(text);
        if (value)
            return *value;
        at(30);
        reportNotANumber(QStringLiteral("Shared.IniFloatGet"), 30);
        return defaultValue;
    });
}

double IniFloatGet(const QString &fileName, const QString &section, const QString &key,
                   double defaultValue)
{
    ProfileDocument document;
    document.read(fileName);
    return IniFloatGet(document, section, key, defaultValue);
}

qint32 IniFloatSet(ProfileDocument &document, const QString &section, const QString &key,
                   double value)
{
    return guarded(QStringLiteral("Shared.IniFloatSet"), qint32(0), [&](Steps &at) {
        at(10);
        const QString text = FloatToIniText(value);
        at(20);
        document.setValue(section, key, text);
        return qint32(1);
    });
}

qint32 IniFloatSet(const QString &fileName, const QString &section, const QString &key,
                   double value)
{
    return guarded(QStringLiteral("Shared.IniFloatSet"), qint32(0), [&](Steps &at) {
        at(10);
        const QString text = FloatToIniText(value);
        at(20);
        ProfileDocument document;
        if (document.read(fileName) == ProfileDocument::ReadResult::Unreadable)
            return qint32(0);
        at(30);
        document.setValue(section, key, text);
        at(40);
        return document.write(fileName) ? qint32(1) : qint32(0);
    });
}

QString Delimiter(qint32 localeInfo)
{
    return guarded(QStringLiteral("Shared.Delimiter"), QString(), [&](Steps &at) {
        at(10);
        const QLocale locale = UserLocale();
        QString info;
        if (localeInfo == LocaleDecimalSeparator)
            info = locale.decimalPoint();
        else if (localeInfo == LocaleGroupSeparator)
            info = locale.groupSeparator();
        at(20);
        const qsizetype nul = info.indexOf(QChar(0));
        return (nul >= 0 ? info.left(nul) : info).left(128);
    });
}

} // namespace Vorlix
