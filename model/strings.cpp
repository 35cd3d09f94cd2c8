/*
 * Text helpers for number entry and stored strings. They filter typed characters, clamp and round
 * a typed number to a decimal text with the user's separator, split text into pieces, escape CR,
 * LF and backslash and undo it, copy text into a fixed byte buffer and take a path's folder. Most
 * public functions run inside guarded or guardedVoid and mark numbered steps with at(). The
 * decimal separator is the user locale's unless setDecimalSeparator has set one, and cleanString
 * and isCharInGroup both read it.
 */
#include "model/strings.h"

#include "model/codepage.h"
#include "model/failure.h"
#include "model/userlocale.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace Vorlix {

namespace {

// Empty until setDecimalSeparator is called, and from then on it replaces the locale's point until
// it is set again.
std::optional<QString> &keptSeparator()
{
    static std::optional<QString> separator;
    return separator;
}

const QString Backspace = QString(QChar(8));

bool inRange(const QString &text, QChar first, QChar last)
{
    // Bounds are inclusive, and an empty text never lies in range.
    return !text.isEmpty() && text >= QString(first) && text <= QString(last);
}

// Reads a number written with digits, an optional leading sign and at most one "." or ",".
std::optional<double> readTypedNumber(const QString &text)
{
    // Accepts "12", "-3,5", "7." and ".5", and rejects a bare sign, a lone point, spaces and
    // exponents.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    // A trailing point, as in "7.", is dropped before conversion.
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    bool ok = false;
    // The C locale reads only "." as the point, which the comma replacement above ensures.
    const double value = QLocale::c().toDouble(plain, &ok);
    if (ok)
        return value;
    // Only too many digits make a well-formed text fail: it stands beyond every bound.
    if (std::isinf(value))
        return value;
    return std::nullopt;
}

// Adds one unit in the last place of a text of decimal digits; the text may grow by a digit.
void incrementDigits(QString &digits)
{
    // Carries leftwards: "129" becomes "130", and "99" becomes "00" and then "100" through the
    // prepend.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = QLatin1Char('0');
    }
    digits.prepend(QLatin1Char('1'));
}

// The number with exactly `decimals` places and "." as the point, an exact half rounded away from
// zero. Rounding works on the shortest decimal text of the double, which is the text the user
// typed, so 2.675 rounds to 2.68 although its binary value lies just below.
QString roundedDecimalText(double value, int decimals)
{
    const QString shortest = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? shortest : shortest.left(point);
    QString fraction = point < 0 ? QString() : shortest.mid(point + 1);
    bool roundUp = false;
    // Only the first dropped digit decides: 2.675 at 2 places keeps "67", sees "5" and rounds up.
    if (fraction.size() > decimals) {
        roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
    } else {
        fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    }
    // Whole part and fraction are joined so that a carry can run into the whole part: 9.96 at 1
    // place gives "99", then "100", then "10.0".
    QString digits = whole + fraction;
    if (roundUp)
        incrementDigits(digits);
    whole = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // A value that rounds to zero, such as -0.004 at 2 places, prints without a minus sign as
    // "0.00".
    const bool isZero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString result = (value < 0 && !isZero) ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        result += QLatin1Char('.') + fraction;
    return result;
}

} // namespace

QString decimalSeparator()
{
    const std::optional<QString> &kept = keptSeparator();
    return kept ? *kept : userLocale().decimalPoint();
}

void setDecimalSeparator(const QString &separator)
{
    keptSeparator() = separator;
}

bool isCharInGroup(const QString &ch, qint16 groups)
{
    return guarded(QStringLiteral("Strings.IsCharInGroup"), false, [&](Steps &at) {
        at(10);
        if ((groups & CharGroup::Digits) && inRange(ch, u'0', u'9'))
            return true;
        at(20);
        if ((groups & CharGroup::Letters) && (inRange(ch, u'a', u'z') || inRange(ch, u'A', u'Z')))
            return true;
        at(30);
        // Point accepts both "." and ",", while DecimalSeparator accepts only the one currently in
        // use.
        if ((groups & CharGroup::Point) && (ch == QStringLiteral(".") || ch == QStringLiteral(",")))
            return true;
        at(40);
        if ((groups & CharGroup::DecimalSeparator) && !ch.isEmpty() && ch == decimalSeparator())
            return true;
        at(50);
        if ((groups & CharGroup::Backspace) && ch == Backspace)
            return true;
        at(60);
        return (groups & CharGroup::Sign) &&
               (ch == QStringLiteral("+") || ch == QStringLiteral("-"));
    });
}

QString numRelatedCharsOnly(const QString &text)
{
    QString result;
    guardedVoid(QStringLiteral("Strings.NumRelatedCharsOnly"), [&](Steps &at) {
        at(10);
        for (const QChar ch : text) {
            at(20);
            // Each character is tested on its own, so only those in the NumberRelated groups are
            // kept, in their order.
            if (isCharInGroup(QString(ch), CharGroup::NumberRelated))
                result += ch;
        }
    });
    return result;
}

QString cleanString(const QString &text, double minimum, double maximum, bool decimalsAllowed,
                    quint8 decimals)
{
    QString result;
    guardedVoid(QStringLiteral("Strings.CleanString"), [&](Steps &at) {
        at(10);
        // The result stays empty when the filtered text is not a single number of
        // readTypedNumber's form.
        const std::optional<double> typed = readTypedNumber(numRelatedCharsOnly(text));
        at(20);
        if (!typed)
            return;
        double value = *typed;
        at(30);
        // Clamped before the finiteness test, so an infinity from too many digits becomes the
        // bound when that bound is finite, and otherwise it raises Overflow.
        if (value > maximum)
            value = maximum;
        if (value < minimum)
            value = minimum;
        at(40);
        if (!std::isfinite(value))
            raiseFailure(ErrNo::Overflow);
        // Halves round away from zero: with decimals not allowed, 3.5 gives "4" and -2.5 gives
        // "-3".
        result = roundedDecimalText(value, decimalsAllowed ? decimals : 0);
        at(50);
        // Rounding always writes "."; it becomes the current separator only here.
        result.replace(QLatin1Char('.'), decimalSeparator());
    });
    return result;
}

bool splitStr(const QString &text, qint32 length, QStringList *pieces)
{
    return guarded(QStringLiteral("Strings.SplitStr"), false, [&](Steps &at) {
        at(10);
        // A null list answers false without raising a failure, and pieces are appended after
        // whatever the list already holds.
        if (!pieces)
            return false;
        at(20);
        if (length == 0)
            raiseFailure(ErrNo::DivisionByZero);
        if (length < 0)
            raiseFailure(ErrNo::InvalidCall);
        at(30);
        // The last piece may be shorter: "abcde" by 2 gives "ab", "cd" and "e". An empty text adds
        // nothing and still answers true.
        for (qsizetype start = 0; start < text.size(); start += length)
            pieces->append(text.mid(start, length));
        return true;
    });
}

QString strCrlfOut(const QString &text)
{
    QString result;
    guardedVoid(QStringLiteral("Strings.StrCRLFOut"), [&](Steps &at) {
        at(10);
        // CR is written as backslash r, LF as backslash l and a backslash is doubled; zero means
        // the character is kept as it is.
        const auto escape = [](QChar ch) -> char16_t {
            return ch == QLatin1Char('\r')   ? u'r'
                   : ch == QLatin1Char('\n') ? u'l'
                   : ch == QLatin1Char('\\') ? u'\\'
                                             : 0;
        };
        qsizetype escapes = 0;
        for (const QChar ch : text)
            escapes += escape(ch) != 0;
        // Written in place: the text's length is known before.
        result = QString(text.size() + escapes, Qt::Uninitialized);
        QChar *out = result.data();
        for (const QChar ch : text) {
            if (const char16_t code = escape(ch)) {
                *out++ = QLatin1Char('\\');
                *out++ = QChar(code);
            } else {
                *out++ = ch;
            }
        }
    });
    return result;
}

namespace {

// Undoes strCrlfOut, appending to `out`; the escapes are ASCII, so text and bytes of the code page
// go the same way.
template <typename Out, typename In>
void unescapeInto(Out &out, const In &text)
{
    guardedVoid(QStringLiteral("Strings.StrCRLFIn"), [&](Steps &at) {
        at(10);
        out.reserve(out.size() + text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto ch = text[i];
            // A backslash that ends the text is kept as it is.
            if (ch != '\\' || i + 1 == text.size()) {
                out.append(ch);
                continue;
            }
            const auto next = text[++i];
            if (next == 'r') {
                out.append('\r');
            } else if (next == 'l') {
                out.append('\n');
            } else if (next == '\\') {
                out.append('\\');
            } else {
                // An unknown escape such as backslash x stays as both of its characters.
                out.append(ch);
                out.append(next);
            }
        }
    });
}

} // namespace

QString strCrlfIn(const QString &text)
{
    QString result;
    unescapeInto(result, text);
    return result;
}

void appendStrCrlfIn(QByteArray &out, QByteArrayView text)
{
    unescapeInto(out, text);
}

bool strToArrCopy(const QString &text, QByteArray &bytes)
{
    return guarded(QStringLiteral("Strings.Str2ArrCopy"), false, [&](Steps &at) {
        at(10);
        const QByteArray encoded = toCodePage(text);
        at(20);
        // Copies the code-page bytes plus one terminating zero, so bytes must hold at least
        // encoded size plus one. A shorter buffer raises SubscriptOutOfRange after the bytes that
        // fit were written.
        for (qsizetype position = 1; position <= encoded.size() + 1; ++position) {
            if (position > bytes.size())
                raiseFailure(ErrNo::SubscriptOutOfRange);
            bytes[position - 1] = position <= encoded.size() ? encoded[position - 1] : '\0';
        }
        return true;
    });
}

QString getPathOnly(const QString &path)
{
    return guarded(QStringLiteral("Strings.GetPathOnly"), QString(), [&](Steps &at) {
        at(10);
        const qsizetype last =
            std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
        // Both slash and backslash count as separators, and the folder keeps its last one:
        // "a/b/c.prj" gives "a/b/", and a bare name gives an empty text.
        return last < 0 ? QString() : path.left(last + 1);
    });
}

} // namespace Vorlix
