#pragma once

// Fixed4: a signed decimal number with four decimal places, held as a 64-bit count of
// ten-thousandths. Conversions round to the nearest, an exact half to the even neighbour; a value
// outside the target's range is an overflow failure (Failure with ErrNo::Overflow).

#include <QtGlobal>

namespace Vorlix {

// Nearest integer, an exact half to the even neighbour (127.5 -> 128, 126.5 -> 126).
double roundHalfEven(double value);

class Fixed4
{
public:
    constexpr Fixed4() = default;

    static Fixed4 fromDouble(double value);
    static constexpr Fixed4 fromRaw(qint64 tenThousandths)
    {
        Fixed4 f;
        f.m_raw = tenThousandths;
        return f;
    }
    static Fixed4 fromInt(qint64 value);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }

    // Whole numbers, nearest with halves to even.
    qint64 toInt64() const;
    qint32 toInt32() const;
    qint16 toInt16() const;
    quint8 toByte() const;

    Fixed4 operator+(Fixed4 other) const;
    Fixed4 operator-(Fixed4 other) const;
    friend constexpr bool operator==(Fixed4 a, Fixed4 b) = default;
    friend constexpr auto operator<=>(Fixed4 a, Fixed4 b) = default;

private:
    qint64 m_raw = 0;
};

} // namespace Vorlix
