#include "model/fixed4.h"

#include "model/failure.h"

#include <cmath>
#include <limits>

namespace Vorlix {

double RoundHalfEven(double value)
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
        Raise(ErrNo::Overflow);
    return static_cast<T>(whole);
}

} // namespace

Fixed4 Fixed4::fromDouble(double value)
{
    const double scaled = RoundHalfEven(value * 10000.0);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 ||
        scaled < -9223372036854775808.0)
        Raise(ErrNo::Overflow);
    return fromRaw(static_cast<qint64>(scaled));
}

Fixed4 Fixed4::fromInt(qint64 value)
{
    if (value > std::numeric_limits<qint64>::max() / 10000 ||
        value < std::numeric_limits<qint64>::min() / 10000)
        Raise(ErrNo::Overflow);
    return fromRaw(value * 10000);
}

qint64 Fixed4::toInt64() const { return checkedWhole<qint64>(m_raw); }
qint32 Fixed4::toInt32() const { return checkedWhole<qint32>(m_raw); }
qint16 Fixed4::toInt16() const { return checkedWhole<qint16>(m_raw); }
quint8 Fixed4::toByte() const { return checkedWhole<quint8>(m_raw); }

Fixed4 Fixed4::operator+(Fixed4 other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        Raise(ErrNo::Overflow);
    return fromRaw(sum);
}

Fixed4 Fixed4::operator-(Fixed4 other) const
{
    qint64 diff = 0;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &diff))
        Raise(ErrNo::Overflow);
    return fromRaw(diff);
}

} // namespace Vorlix
