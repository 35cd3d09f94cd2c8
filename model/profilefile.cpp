#include "model/profilefile.h"

#include "model/codepage.h"
#include "model/failure.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Vorlix {

namespace {

// A value that does not read as its kind: one report that ends here; the caller goes on with
// the default.
void reportNotANumber(const QString &label, int step)
{
    errShow(label, ErrNo::TypeMismatch, standardErrorDescription(ErrNo::TypeMismatch), step, true);
}

} // namespace

namespace {

// True when the value lies exactly halfway between two numbers of 15 significant digits: its
// exact decimal form has 16 digits, the last a 5. `digits` is the value rounded to 16 digits
// ("d.ddddddddddddddde+XX").
bool isHalfwayAt15Digits(double value, std::string_view digits)
{
    if (digits.size() < 18 || digits[16] != '5')
        return false;
    quint64 mantissa = quint64(digits[0] - '0');
    for (std::size_t i = 2; i < 17; ++i)
        mantissa = mantissa * 10 + quint64(digits[i] - '0');
    int exponent = 0;
    std::from_chars(digits.data() + 18 + (digits[18] == '+'), digits.data() + digits.size(),
                    exponent);
    exponent -= 15; // value == mantissa * 10^exponent when it is exact
    const double magnitude = std::fabs(value);
    if (exponent >= 0) {
        // mantissa * 5^exponent * 2^exponent; odd, so exact only below 2^53.
        for (int i = 0; i < exponent && mantissa < (quint64(1) << 53); ++i)
            mantissa *= 5;
        return mantissa < (quint64(1) << 53) && std::ldexp(double(mantissa), exponent) == magnitude;
    }
    // mantissa / 5^-exponent / 2^-exponent: a binary fraction only when 5^-exponent divides it.
    for (int i = 0; i < -exponent; ++i) {
        if (mantissa % 5 != 0)
            return false;
        mantissa /= 5;
    }
    return std::ldexp(double(mantissa), exponent) == magnitude;
}

} // namespace

qsizetype floatToIniChars(double value, char (&text)[FloatToIniCharsSize])
{
    if (!std::isfinite(value))
        raiseFailure(ErrNo::Overflow);
    char *out = text;
    if (value == 0.0) { // minus zero too
        *out++ = '0';
        return 1;
    }
    // The value to 16 digits, from which the 15 are rounded unless the 16th is a 5: then
    // rounding again could differ from rounding the exact value once. to_chars rounds a value
    // exactly halfway to the even digit, the stored form away from zero (as QString::number
    // does), which is rare enough to be left to it.
    char rounded[32];
    const std::to_chars_result sixteen =
        std::to_chars(rounded, rounded + sizeof rounded, value, std::chars_format::scientific, 15);
    const bool negative = value < 0;
    const std::string_view digits(rounded + negative, sixteen.ptr);
    if (digits[16] == '5') {
        if (isHalfwayAt15Digits(value, digits)) {
            const QByteArray latin = QString::number(value, 'g', 15).toLatin1();
            for (const char c : latin)
                *out++ = c == 'e' ? 'E' : c;
            return out - text;
        }
        const std::to_chars_result end =
            std::to_chars(text, text + FloatToIniCharsSize, value, std::chars_format::general, 15);
        for (char *c = text; c != end.ptr; ++c)
            *c = *c == 'e' ? 'E' : *c;
        return end.ptr - text;
    }
    char mantissa[16]; // the 15 digits
    mantissa[0] = digits[0];
    std::memcpy(mantissa + 1, digits.data() + 2, 14);
    int exponent = 0;
    std::from_chars(digits.data() + 18 + (digits[18] == '+'), digits.data() + digits.size(),
                    exponent);
    if (digits[16] > '5') {
        int i = 14;
        for (; i >= 0 && mantissa[i] == '9'; --i)
            mantissa[i] = '0';
        if (i >= 0) {
            ++mantissa[i];
        } else {
            mantissa[0] = '1';
            ++exponent;
        }
    }
    int length = 15;
    while (length > 1 && mantissa[length - 1] == '0')
        --length;
    // As %.15g writes it: the exponent form below 1E-04 and from 1E+15 up.
    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= 15) {
        *out++ = mantissa[0];
        if (length > 1) {
            *out++ = '.';
            std::memcpy(out, mantissa + 1, size_t(length - 1));
            out += length - 1;
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *out++ = '0';
        out = std::to_chars(out, text + FloatToIniCharsSize, magnitude).ptr;
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            *out++ = i < length ? mantissa[i] : '0';
        if (length > exponent + 1) {
            *out++ = '.';
            std::memcpy(out, mantissa + exponent + 1, size_t(length - exponent - 1));
            out += length - exponent - 1;
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = 1; i < -exponent; ++i)
            *out++ = '0';
        std::memcpy(out, mantissa, size_t(length));
        out += length;
    }
    return out - text;
}

QString floatToIniText(double value)
{
    char text[FloatToIniCharsSize];
    const qsizetype size = floatToIniChars(value, text);
    return QString::fromLatin1(text, size);
}

namespace {

// A number of the plain form [+-]digits[.digits][E[+-]digits] ("." standing also for the user's
// decimal separator when that is one other ASCII character), read as QLocale reads it; nothing
// for any other text, which then takes the general way. `at(i)` gives the i-th character of the
// trimmed text.
template <typename At>
std::optional<double> plainNumber(qsizetype size, At at)
{
    if (size == 0 || size > IniValueMaxLength)
        return std::nullopt;
    const QString separator = decimalSeparator();
    char16_t point = u'.';
    if (separator.size() == 1)
        point = separator.at(0).unicode();
    else if (!separator.isEmpty())
        return std::nullopt;
    char text[IniValueMaxLength + 1];
    qsizetype out = 0;
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype first = i;
        for (; i < size && at(i) >= u'0' && at(i) <= u'9'; ++i)
            text[out++] = char(at(i));
        return i > first;
    };
    if (at(0) == u'+') {
        ++i; // from_chars takes no plus sign
    } else if (at(0) == u'-') {
        text[out++] = '-';
        ++i;
    }
    if (!digits())
        return std::nullopt;
    if (i < size && (at(i) == u'.' || at(i) == point)) {
        text[out++] = '.';
        ++i;
        if (!digits())
            return std::nullopt;
    }
    if (i < size && (at(i) == u'E' || at(i) == u'e')) {
        text[out++] = 'e';
        ++i;
        if (i < size && (at(i) == u'+' || at(i) == u'-'))
            text[out++] = char(at(i++));
        if (!digits())
            return std::nullopt;
    }
    if (i != size)
        return std::nullopt;
    double value = 0;
    const std::from_chars_result read = std::from_chars(text, text + out, value);
    if (read.ec != std::errc() || read.ptr != text + out || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The general way: QLocale's reading of the text, the user's separator standing for ".".
std::optional<double> localeNumber(const QString &text)
{
    QString plain = text.trimmed();
    const QString separator = decimalSeparator();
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

// An optional "-" and decimal digits, nothing else; nothing when the text is not of that form or
// the number lies outside minimum..maximum. `at(i)` gives the i-th character of the trimmed text.
template <typename At>
std::optional<qint64> wholeNumber(qsizetype size, At at, qint64 minimum, qint64 maximum)
{
    const bool negative = size > 0 && at(0) == u'-';
    qsizetype i = negative ? 1 : 0;
    if (i == size)
        return std::nullopt;
    // Counted downwards, so that the lowest number fits as well.
    qint64 value = 0;
    for (; i < size; ++i) {
        const char16_t ch = at(i);
        if (ch < u'0' || ch > u'9' || __builtin_mul_overflow(value, 10, &value) ||
            __builtin_sub_overflow(value, qint64(ch - u'0'), &value))
            return std::nullopt;
    }
    if (!negative && __builtin_mul_overflow(value, -1, &value))
        return std::nullopt;
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// The bytes of a value without the blanks around it.
QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    const bool *blank = codePageNames().blank;
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && blank[uchar(bytes[begin])])
        ++begin;
    while (end > begin && blank[uchar(bytes[end - 1])])
        --end;
    return bytes.sliced(begin, end - begin);
}

// A byte of the code page as the number readers see it: ASCII as it is, every other byte as a
// character that is no part of a number.
char16_t numberCharacter(char byte)
{
    return uchar(byte) < 0x80 ? char16_t(uchar(byte)) : u'\xFFFF';
}

// What a number key reads as when it is absent or empty: its default's stored text read back.
std::optional<double> defaultAsRead(double defaultValue)
{
    // A whole number of fewer than 16 digits is its own stored text (minus zero is stored as 0).
    if (std::isfinite(defaultValue) && defaultValue == std::trunc(defaultValue) &&
        std::fabs(defaultValue) < 1e15 && !(defaultValue == 0.0 && std::signbit(defaultValue)))
        return defaultValue;
    return iniTextToFloat(floatToIniText(defaultValue));
}

} // namespace

std::optional<double> iniTextToFloat(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const std::optional<double> plain =
        plainNumber(trimmed.size(), [&](qsizetype i) { return trimmed[i].unicode(); });
    return plain ? plain : localeNumber(text);
}

std::optional<double> iniBytesToFloat(QByteArrayView bytes)
{
    const QByteArrayView trimmed = trimmedBytes(bytes);
    const std::optional<double> plain =
        plainNumber(trimmed.size(), [&](qsizetype i) { return numberCharacter(trimmed[i]); });
    return plain ? plain : localeNumber(fromCodePage(bytes));
}

std::optional<qint64> iniTextToWhole(const QString &text, qint64 minimum, qint64 maximum)
{
    const QStringView trimmed = QStringView(text).trimmed();
    return wholeNumber(
        trimmed.size(), [&](qsizetype i) { return trimmed[i].unicode(); }, minimum, maximum);
}

std::optional<qint64> iniBytesToWhole(QByteArrayView bytes, qint64 minimum, qint64 maximum)
{
    const QByteArrayView trimmed = trimmedBytes(bytes);
    return wholeNumber(
        trimmed.size(), [&](qsizetype i) { return numberCharacter(trimmed[i]); }, minimum, maximum);
}

QByteArrayView iniValueBytes(const ProfileDocument &document, QStringView section, QStringView key)
{
    return iniValueBytes(document.valueBytes(section, key));
}

QByteArrayView iniValueBytes(QByteArrayView stored)
{
    if (stored.size() > IniValueMaxLength)
        return stored.first(IniValueMaxLength);
    return stored;
}

QString iniKeyGet(const ProfileDocument &document, const QString &section, const QString &key,
                  const QString &defaultValue)
{
    return guarded(QStringLiteral("Shared.IniKeyGet"), defaultValue, [&](Steps &at) {
        at(10);
        const QByteArrayView stored = document.valueBytes(section, key);
        at(20);
        if (stored.isNull()) {
            const QString text = defaultValue.left(IniValueMaxLength);
            at(30);
            return text.isEmpty() ? defaultValue : text;
        }
        at(30);
        return stored.isEmpty() ? defaultValue : fromCodePage(iniValueBytes(stored));
    });
}

QString iniKeyGet(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue)
{
    ProfileDocument document;
    document.read(fileName);
    return iniKeyGet(document, section, key, defaultValue);
}

std::optional<QString> iniKeyFind(const ProfileDocument &document, const QString &section,
                                  const QString &key, qint64 marker)
{
    const QString missing = QString::number(marker);
    const QString text = iniKeyGet(document, section, key, missing);
    if (text == missing)
        return std::nullopt;
    return text;
}

void iniKeySet(ProfileDocument &document, const QString &section, const QString &key,
               const QString &value)
{
    guardedVoid(QStringLiteral("Shared.IniKeySet"), [&](Steps &at) {
        at(10);
        document.setValue(section, key, value);
    });
}

void iniKeySet(const QString &fileName, const QString &section, const QString &key,
               const QString &value)
{
    ProfileDocument document;
    // A file that exists but cannot be read is left alone rather than replaced.
    if (document.read(fileName) == ProfileDocument::ReadResult::Unreadable)
        return;
    iniKeySet(document, section, key, value);
    document.write(fileName);
}

double iniFloatGet(QByteArrayView stored, double defaultValue)
{
    return guarded(QStringLiteral("Shared.IniFloatGet"), defaultValue, [&](Steps &at) {
        at(10);
        const QByteArrayView text = iniValueBytes(stored);
        at(20);
        // An absent or empty key reads as the default's stored text.
        const std::optional<double> value =
            text.isEmpty() ? defaultAsRead(defaultValue) : iniBytesToFloat(text);
        if (value)
            return *value;
        at(30);
        reportNotANumber(QStringLiteral("Shared.IniFloatGet"), 30);
        return defaultValue;
    });
}

double iniFloatGet(const ProfileDocument &document, const QString &section, const QString &key,
                   double defaultValue)
{
    return iniFloatGet(document.valueBytes(section, key), defaultValue);
}

double iniFloatGet(const QString &fileName, const QString &section, const QString &key,
                   double defaultValue)
{
    ProfileDocument document;
    document.read(fileName);
    return iniFloatGet(document, section, key, defaultValue);
}

qint32 iniFloatSet(ProfileDocument &document, const QString &section, const QString &key,
                   double value)
{
    return guarded(QStringLiteral("Shared.IniFloatSet"), qint32(0), [&](Steps &at) {
        at(10);
        const QString text = floatToIniText(value);
        at(20);
        document.setValue(section, key, text);
        return qint32(1);
    });
}

qint32 iniFloatSet(ProfileChanges &changes, QStringView section, QByteArrayView key, double value)
{
    return guarded(QStringLiteral("Shared.IniFloatSet"), qint32(0), [&](Steps &at) {
        at(10);
        char text[FloatToIniCharsSize];
        const qsizetype size = floatToIniChars(value, text);
        at(20);
        changes.set(section, key, QByteArrayView(text, size));
        return qint32(1);
    });
}

qint32 iniFloatSet(const QString &fileName, const QString &section, const QString &key,
                   double value)
{
    return guarded(QStringLiteral("Shared.IniFloatSet"), qint32(0), [&](Steps &at) {
        at(10);
        const QString text = floatToIniText(value);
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

QString delimiter(qint32 localeInfo)
{
    return guarded(QStringLiteral("Shared.Delimiter"), QString(), [&](Steps &at) {
        at(10);
        const QLocale locale = userLocale();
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
