/*
 * Table-driven checks of Fixed4, a signed value kept as a 64-bit count of ten-thousandths. Each
 * test slot has a _data twin that fills columns and rows, and QTest runs the slot once per row
 * with that row's values. The rows require fromDouble and toInt64 to round half to even. They also
 * require every out-of-range conversion, into Fixed4 itself or into a narrower integer, to throw a
 * Failure numbered ErrNo::Overflow.
 */
#include "model/failure.h"
#include "model/fixed4.h"

#include <QTest>

using namespace Vorlix;

class TestFixed4 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeNumbersRoundHalfToEven_data();
    void wholeNumbersRoundHalfToEven();
    void fromDoubleKeepsFourDecimals_data();
    void fromDoubleKeepsFourDecimals();
    void overflowIsAFailure_data();
    void overflowIsAFailure();
};

void TestFixed4::wholeNumbersRoundHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("whole");
    // 127.5 is an exact half, so it goes to the even neighbour 128, while 126.5 and 76.5 drop to
    // 126 and 76.
    QTest::newRow("127.5 up to even") << 127.5 << qint64(128);
    QTest::newRow("126.5 down to even") << 126.5 << qint64(126);
    QTest::newRow("76.5 down to even") << 76.5 << qint64(76);
    QTest::newRow("63.75 nearest") << 63.75 << qint64(64);
    // 76.4999 lies below the half, so it gives 76 whatever the tie rule.
    QTest::newRow("76.4999") << 76.4999 << qint64(76);
    // Negative ties also go to the even neighbour: -2.5 gives -2 and -3.5 gives -4, so this is not
    // rounding away from zero.
    QTest::newRow("-2.5 to even") << -2.5 << qint64(-2);
    QTest::newRow("-3.5 to even") << -3.5 << qint64(-4);
    QTest::newRow("-3.6") << -3.6 << qint64(-4);
}

void TestFixed4::wholeNumbersRoundHalfToEven()
{
    QFETCH(double, value);
    QFETCH(qint64, whole);
    QCOMPARE(Fixed4::fromDouble(value).toInt64(), whole);
}

void TestFixed4::fromDoubleKeepsFourDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    // 127.5 times 10000 is exactly 1275000, with no rounding involved.
    QTest::newRow("5 V in counts") << 127.5 << qint64(1275000);
    // Exact binary halves of a ten-thousandth.
    QTest::newRow("half to even (down)") << 1.03125 << qint64(10312);
    // 1.09375 scales to 10937.5, which rounds up to the even 10938.
    QTest::newRow("half to even (up)") << 1.09375 << qint64(10938);
    // -1.23456 scales to about -12345.6, past the half, so it goes to -12346.
    QTest::newRow("negative") << -1.23456 << qint64(-12346);
    QTest::newRow("zero") << 0.0 << qint64(0);
    // Decimal halves are not exact in binary: the double lies just above or below the half, and
    // that decides. Scaling by 10000 in double first lands each of these on the exact half.
    QTest::newRow("0.00005 lies above the half") << 0.00005 << qint64(1);
    QTest::newRow("0.00035 lies below the half") << 0.00035 << qint64(3);
    QTest::newRow("0.00095 lies below the half") << 0.00095 << qint64(9);
    QTest::newRow("127.00005 lies above the half") << 127.00005 << qint64(1270001);
    QTest::newRow("127.00035 lies below the half") << 127.00035 << qint64(1270003);
    QTest::newRow("-2.50115 lies nearer zero") << -2.50115 << qint64(-25011);
    QTest::newRow("-2.50145 lies farther from zero") << -2.50145 << qint64(-25015);
    // The smallest positive subnormal scales to far below half a ten-thousandth and must give 0
    // rather than fail.
    QTest::newRow("smallest double") << 4.9e-324 << qint64(0);
    // 9e14 scales to 9e18, still below 2^63 minus 1, about 9.223e18.
    QTest::newRow("9e14 fits") << 9e14 << qint64(9'000'000'000'000'000'000);
}

void TestFixed4::fromDoubleKeepsFourDecimals()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(Fixed4::fromDouble(value).raw(), raw);
}

void TestFixed4::overflowIsAFailure_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("target"); // 0 Fixed4 itself, 8 byte, 16, 32
    // 1e16 scales to 1e20 ten-thousandths, far past the 64-bit range.
    QTest::newRow("beyond 64 bits") << 1e16 << 0;
    QTest::newRow("infinity") << qInf() << 0;
    QTest::newRow("not a number") << qQNaN() << 0;
    // 922337203685477.6 scales to about 9223372036854776000, just over 2^63 minus 1 =
    // 9223372036854775807.
    QTest::newRow("just beyond 2^63 ten-thousandths") << 922337203685477.6 << 0;
    QTest::newRow("negative, just beyond") << -922337203685477.6 << 0;
    QTest::newRow("256 in a byte") << 256.0 << 8;
    // 255.5 is a tie whose even neighbour is 256, so rounding alone pushes it out of the 0 to 255
    // byte range.
    QTest::newRow("255.5 rounds to 256 in a byte") << 255.5 << 8;
    QTest::newRow("negative in a byte") << -1.0 << 8;
    // 32768 is one past the largest 16-bit signed value, 32767.
    QTest::newRow("32768 in 16 bits") << 32768.0 << 16;
    QTest::newRow("2^31 in 32 bits") << 2147483648.0 << 32;
}

void TestFixed4::overflowIsAFailure()
{
    QFETCH(double, value);
    QFETCH(int, target);
    // For target 0 nothing follows fromDouble, so the row passes only if fromDouble itself throws;
    // any row that reaches QFAIL converted without error.
    try {
        const Fixed4 f = Fixed4::fromDouble(value);
        if (target == 8)
            f.toByte();
        else if (target == 16)
            f.toInt16();
        else if (target == 32)
            f.toInt32();
        QFAIL("no overflow raised");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), ErrNo::Overflow);
    }
}

QTEST_GUILESS_MAIN(TestFixed4)
#include "tst_fixed4.moc"
