#pragma once

// Module BitWork: single bits of a number and output patterns as "0"/"1" texts. Bits are
// numbered from 0, the least significant; bits 0 to 30 are usable. Failures (a bit number above
// 30, a value or total beyond range) are reported under "BitWork.<function>".

#include "model/fixed4.h"

#include <QByteArrayView>
#include <QString>

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

namespace Vorlix {

// Any numeric operand of the bit operations, converted to a 32-bit signed integer by the Fixed4
// rule (nearest, an exact half to even). A value outside that range is an overflow failure when
// the operation uses it.
class BitValue
{
public:
    template <typename T>
    requires std::integral<T> BitValue(T value)
        : m_fits(std::cmp_greater_equal(value, std::numeric_limits<qint32>::min()) &&
                 std::cmp_less_equal(value, std::numeric_limits<qint32>::max()))
        , m_value(m_fits ? static_cast<qint32>(value) : 0)
    {}
    BitValue(double value);
    BitValue(Fixed4 value);

    // The 32-bit value; raises ErrNo::Overflow when it does not fit.
    qint32 toInt32() const;
    bool fits() const { return m_fits; }

private:
    bool m_fits = true;
    qint32 m_value = 0;
};

bool getBit(BitValue value, quint8 bit);
qint32 setBit(BitValue value, quint8 bit);
qint32 clearBit(BitValue value, quint8 bit);
qint32 negBit(BitValue value, quint8 bit);

// `width` characters, the highest bit first: decToBin(5, 6) is "000101".
QString decToBin(BitValue value, quint8 width);
// A pattern text back to its value; characters other than "0" and "1" are skipped.
Fixed4 binToDec(const QString &text);
// The same on the pattern's bytes in a file (Windows-1250).
Fixed4 binToDec(QByteArrayView text);

} // namespace Vorlix
