#include "model/fixed4.h"

#include "model/failure.h"

#include <cmath>
#include <limits>

namespace Vorlix {

double roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

namespace {

template <typename T>
T checkedWhole(qint64 raw)
{
    qint64 whole = raw / 10000;
    const qint64 rest = raw % 10000; // same sign as raw
    if (rest > 5000 || (rest == 5000 && (whole % 2 != 0)))
        ++whole;
    else if (rest < -5000 || (rest == -5000 && (whole % 2 != 0)))
        --whole;
    if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max())
        raiseFailure(ErrNo::Overflow);
    return static_cast<T>(whole);
}

} // namespace

Fixed4 Fixed4::fromDouble(double value)
{
    if (!std::isfinite(value))
        raiseFailure(ErrNo::Overflow);
    // A double is an exact binary fraction mantissa x 2^exponent. Scaling it by 10000 in double
    // arithmetic first could round a value just off a half onto the half (or past it), so the
    // product is formed exactly in 128 bits and rounded once, an exact half to the even neighbour.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<qint64>(std::ldexp(fraction, 53)); // exact, < 2^53
    exponent -= 53;
    const __int128 product = static_cast<__int128>(mantissa) * 10000; // < 2^67
    constexpr __int128 limit = static_cast<__int128>(std::numeric_limits<qint64>::max()) + 1;

    // A nonzero double is at least 2^52 x 2^exponent, so from 2^0 on the product exceeds 2^63.
    if (exponent >= 0)
        raiseFailure(ErrNo::Overflow);
    __int128 magnitude = 0;
    if (-exponent < 127) {
        const int shift = -exponent;
        const __int128 one = 1;
        magnitude = product >> shift;
        const __int128 rest = product & ((one << shift) - 1);
        const __int128 half = one << (shift - 1);
        if (rest > half || (rest == half && (magnitude & 1) != 0))
            ++magnitude;
    }
    // Negative values may reach -2^63, positive ones stop below 2^63.
    if (magnitude > limit || (magnitude == limit && value > 0))
        raiseFailure(ErrNo::Overflow);
    return fromRaw(static_cast<qint64>(value < 0 ? -magnitude : magnitude));
}

Fixed4 Fixed4::fromInt(qint64 value)
{
    if (value > std::numeric_limits<qint64>::max() / 10000 ||
        value < std::numeric_limits<qint64>::min() / 10000)
        raiseFailure(ErrNo::Overflow);
    return fromRaw(value * 10000);
}

qint64 Fixed4::toInt64() const
{
    return checkedWhole<qint64>(m_raw);
}
qint32 Fixed4::toInt32() const
{
    return checkedWhole<qint32>(m_raw);
}
qint16 Fixed4::toInt16() const
{
    return checkedWhole<qint16>(m_raw);
}
quint8 Fixed4::toByte() const
{
    return checkedWhole<quint8>(m_raw);
}

Fixed4 Fixed4::operator+(Fixed4 other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        raiseFailure(ErrNo::Overflow);
    return fromRaw(sum);
}

Fixed4 Fixed4::operator-(Fixed4 other) const
{
    qint64 diff = 0;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &diff))
        raiseFailure(ErrNo::Overflow);
    return fromRaw(diff);
}

} // namespace Vorlix
