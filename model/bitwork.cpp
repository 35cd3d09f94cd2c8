/*
 * Implements single-bit operations and pattern-text conversions on BitValue operands. Each public
 * operation runs its work inside guarded or guardedVoid under its own name. Failures come from
 * toInt32, when the operand did not fit 32 bits, from mask, for a bit above 30, and from
 * patternValue, when a total would pass 2^62. negBit is built from getBit, clearBit and setBit, so
 * it passes through their guards as well. decToBin builds its text at once when it can and
 * otherwise goes bit by bit through getBit.
 */
#include "model/bitwork.h"

#include "model/failure.h"

namespace Vorlix {

namespace {

// Bit 31, the sign bit, is excluded, so mask(31) raises an overflow.
constexpr int HighestBit = 30;

qint32 mask(quint8 bit)
{
    if (bit > HighestBit)
        raiseFailure(ErrNo::Overflow);
    return qint32(1) << bit;
}

} // namespace

BitValue::BitValue(double value)
{
    // Rounding comes first, so 2.5 gives 2 and 3.5 gives 4. NaN, infinity or a value beyond the
    // qint32 range leaves m_fits false and the stored value 0.
    const double rounded = roundHalfEven(value);
    m_fits = std::isfinite(rounded) && rounded >= std::numeric_limits<qint32>::min() &&
             rounded <= std::numeric_limits<qint32>::max();
    m_value = m_fits ? static_cast<qint32>(rounded) : 0;
}

BitValue::BitValue(Fixed4 value)
{
    const qint64 whole = value.toInt64();
    m_fits =
        whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max();
    m_value = m_fits ? static_cast<qint32>(whole) : 0;
}

qint32 BitValue::toInt32() const
{
    if (!m_fits)
        raiseFailure(ErrNo::Overflow);
    return m_value;
}

bool getBit(BitValue value, quint8 bit)
{
    return guarded(QStringLiteral("BitWork.GetBit"), false, [&](Steps &at) {
        at(10);
        return (value.toInt32() & mask(bit)) != 0;
    });
}

qint32 setBit(BitValue value, quint8 bit)
{
    return guarded(QStringLiteral("BitWork.SetBit"), qint32(0), [&](Steps &at) {
        at(10);
        return value.toInt32() | mask(bit);
    });
}

qint32 clearBit(BitValue value, quint8 bit)
{
    return guarded(QStringLiteral("BitWork.ClearBit"), qint32(0), [&](Steps &at) {
        at(10);
        return value.toInt32() & ~mask(bit);
    });
}

qint32 negBit(BitValue value, quint8 bit)
{
    return guarded(QStringLiteral("BitWork.NegBit"), qint32(0), [&](Steps &at) {
        at(10);
        // Toggling reads the bit first and then clears or sets it, each step in its own guarded
        // call.
        if (getBit(value, bit)) {
            at(20);
            return clearBit(value, bit);
        }
        at(30);
        return setBit(value, bit);
    });
}

QString decToBin(BitValue value, quint8 width)
{
    QString text;
    guardedVoid(QStringLiteral("BitWork.Dec2Bin"), [&](Steps &at) {
        at(10);
        // No bit of a value that fits can fail below bit 31: the text is made at once.
        if (value.fits() && width <= HighestBit + 1) {
            const qint32 bits = value.toInt32();
            text = QString(width, QLatin1Char('0'));
            for (int bit = 0; bit < width; ++bit) {
                if ((bits >> bit) & 1)
                    text[width - 1 - bit] = QLatin1Char('1');
            }
            return;
        }
        // Slow path, for a value that does not fit or a width over 31: each character comes from
        // getBit, and prepending puts the highest bit first.
        text.reserve(width);
        for (int bit = 0; bit < width; ++bit) {
            at(20);
            text.prepend(getBit(value, static_cast<quint8>(bit)) ? QLatin1Char('1')
                                                                 : QLatin1Char('0'));
        }
    });
    return text;
}

namespace {

char16_t unitOf(QChar ch)
{
    return ch.unicode();
}
// A byte goes through uchar so that bytes of 0x80 and above do not become negative units; only '0'
// and '1' are matched.
char16_t unitOf(char byte)
{
    return uchar(byte);
}

template <typename Text>
Fixed4 patternValue(const Text &text)
{
    Fixed4 total;
    guardedVoid(QStringLiteral("BitWork.Bin2Dec"), [&](Steps &at) {
        at(10);
        int position = 0;
        // Reads from the right. position advances only on '0' and '1', so "1 0 1" gives positions
        // 0 and 2, a total of 5.
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            at(20);
            const char16_t ch = unitOf(text[i]);
            if (ch == u'1') {
                at(30);
                // 2^position beyond 2^62 cannot be a Fixed4 either.
                if (position > 62)
                    raiseFailure(ErrNo::Overflow);
                total = total + Fixed4::fromInt(qint64(1) << position);
                ++position;
            } else if (ch == u'0') {
                ++position;
            }
        }
    });
    return total;
}

} // namespace

Fixed4 binToDec(const QString &text)
{
    return patternValue(text);
}

Fixed4 binToDec(QByteArrayView text)
{
    return patternValue(text);
}

} // namespace Vorlix
