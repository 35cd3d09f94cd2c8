/*
 * Checks the free layout functions behind the switching-table editor against worked numbers. These
 * are conversions between values and twip positions, column and limit spans, clamping of splits
 * and limit drags, context-menu flags, scrolling and zoom, the small overview strip and the
 * placing of the live label. Every case builds its metrics from volts10(), so a test depends only
 * on its own arguments. Cases that must fail expect a Failure exception rather than a return
 * value.
 */
#include "editor/tablegeometry.h"
#include "model/failure.h"

#include <QTest>

using namespace Vorlix;

namespace {

// The editor bound to a 0 to 10 V project with 8-bit levels on a 96-dpi screen.
TableMetrics volts10()
{
    TableMetrics m;
    m.twipsPerPixel = 15.0;
    m.levels = 256;
    m.maxColumns = 48;
    m.rangeMin = 0.0;
    m.rangeMax = 10.0;
    // The inner width is the widest control, 78915 twips, which is 5261 pixels at 15 twips per
    // pixel, so the whole 0 to 10 V range fills it.
    m.innerWidth = m.maxControlWidth();
    return m;
}

} // namespace

class TestTableGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constants();
    void tech2Twip_data();
    void tech2Twip();
    void twip2Tech_data();
    void twip2Tech();
    void twip2TechPrecise();
    void zeroRangeIsADivisionByZero();
    void gridSpans_data();
    void gridSpans();
    void limitSpanCoversTheGap();
    void splitOffset_data();
    void splitOffset();
    void limitShift_data();
    void limitShift();
    void menuState_data();
    void menuState();
    void scrolling();
    void tinyFrameAndLimit();
    void tinyWindow_data();
    void tinyWindow();
    void tinyInnerPosition_data();
    void tinyInnerPosition();
    void zoomedWidth_data();
    void zoomedWidth();
    void narrowestFittingWidth_data();
    void narrowestFittingWidth();
    void zoomKeepsTheAnchor_data();
    void zoomKeepsTheAnchor();
    void liveLabelHidesNoLimit_data();
    void liveLabelHidesNoLimit();
};

void TestTableGeometry::constants()
{
    const TableMetrics m = volts10();
    // The minimum column is 20 pixels, the gap left of a limit is one pixel and the gap right of
    // it is two.
    QCOMPARE(m.minColumnWidth(), 300);
    QCOMPARE(m.gapLeft(), 15);
    QCOMPARE(m.gapRight(), 30);
    QCOMPARE(m.maxControlWidth(), 78915);
}

void TestTableGeometry::tech2Twip_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::newRow("bottom") << 0.0 << 0;
    // 5 V is half of 78915, 39457.5, which rounds to 39458; cutting down to whole pixels gives
    // 2630 × 15 = 39450.
    QTest::newRow("middle: nearest 39458 cut to a pixel") << 5.0 << 39450;
    QTest::newRow("top lands at the inner width") << 10.0 << 78915;
    // One level is 78915 / 255 = 309.5 twips, which cuts down to 300, 20 pixels.
    QTest::newRow("one level") << 10.0 / 255 << 300;
    QTest::newRow("2.5 V") << 2.5 << 19725;
}

void TestTableGeometry::tech2Twip()
{
    QFETCH(double, value);
    QFETCH(int, position);
    const int got = volts10().techToTwip(value);
    QCOMPARE(got, position);
    // Every position is cut to a whole pixel, so it is always a multiple of 15 twips.
    QCOMPARE(got % 15, 0);
}

void TestTableGeometry::twip2Tech_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("level");
    // 39450 / 78915 × 255 = 127.47 levels, which rounds to level 127; the value returned is that
    // level times 10 / 255.
    QTest::newRow("5 V back is level 127") << 39450.0 << 127;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("top") << 78915.0 << 255;
    // 154 twips is 0.498 of a level and rounds down; 155 twips is 0.501 and rounds up, so
    // twipToTech rounds to the nearest level.
    QTest::newRow("just below a half level") << 154.0 << 0;
    QTest::newRow("just above a half level") << 155.0 << 1;
}

void TestTableGeometry::twip2Tech()
{
    QFETCH(double, position);
    QFETCH(int, level);
    QCOMPARE(volts10().twipToTech(position), level * 10.0 / 255);
}

void TestTableGeometry::twip2TechPrecise()
{
    // The precise form skips the level rounding and scales the position straight into the range.
    QCOMPARE(volts10().twipToTechPrecise(39450), 39450 * 10.0 / 78915);
    QCOMPARE(volts10().twipToTechPrecise(78915), 10.0);
}

void TestTableGeometry::zeroRangeIsADivisionByZero()
{
    TableMetrics m = volts10();
    m.rangeMax = m.rangeMin;
    // An empty range and a zero inner width both throw Failure instead of dividing by zero.
    QVERIFY_THROWS_EXCEPTION(Failure, m.techToTwip(1.0));
    m = volts10();
    m.innerWidth = 0;
    QVERIFY_THROWS_EXCEPTION(Failure, m.twipToTech(1.0));
}

void TestTableGeometry::gridSpans_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<Span>("span");
    // A grid starts at its lower limit plus two pixels, except the first, which starts at 0, and
    // it ends one pixel before its upper limit, except the last, which reaches the limit.
    QTest::newRow("single column reaches its limit") << 0 << 1 << 0 << 78915 << Span{0, 78915};
    QTest::newRow("first ends a pixel before the limit") << 0 << 3 << 0 << 3000 << Span{0, 2985};
    // 3000 + 30 = 3030 on the left, and 6000 − 15 − 3030 = 2955 across.
    QTest::newRow("middle") << 1 << 3 << 3000 << 6000 << Span{3030, 2955};
    QTest::newRow("last reaches its limit") << 2 << 3 << 6000 << 78915 << Span{6030, 72885};
    // A negative width clamps to 0 and the left edge stays at lower + 30.
    QTest::newRow("limits out of order collapse") << 1 << 3 << 6000 << 3000 << Span{6030, 0};
}

void TestTableGeometry::gridSpans()
{
    QFETCH(int, k);
    QFETCH(int, n);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(Span, span);
    QCOMPARE(gridSpan(k, n, lower, upper, volts10()), span);
}

void TestTableGeometry::limitSpanCoversTheGap()
{
    // Lines at 75, 90 and 105 twips inside the control: the pixel left of the limit, the limit,
    // the pixel right of it; the neighbouring grids end and start just outside.
    const Span s = limitSpan(3000, volts10());
    // The limit control is 13 pixels wide, so 195 twips; with a 75-twip margin its left edge sits
    // 90 twips left of the limit.
    QCOMPARE(s, (Span{2910, 195}));
    QCOMPARE(s.left + LimitControlMargin, 3000 - 15);
    QCOMPARE(gridSpan(0, 3, 0, 3000, volts10()).width, 3000 - 15);
    QCOMPARE(gridSpan(1, 3, 3000, 6000, volts10()).left, 3000 + 30);
}

void TestTableGeometry::splitOffset_data()
{
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    // For q below W the offset becomes W + 1 px = 315, while q equal to W is kept, and near the
    // top the offset stops at width − W − P = 3000 − 315 = 2685.
    QTest::newRow("near the lower limit: W + 1 px") << 90 << 3000 << 315;
    QTest::newRow("exactly W stays") << 300 << 3000 << 300;
    QTest::newRow("inside") << 1500 << 3000 << 1500;
    QTest::newRow("near the upper limit: W + 1 px below") << 2925 << 3000 << 2685;
    QTest::newRow("beyond the column") << 5000 << 3000 << 2685;
}

void TestTableGeometry::splitOffset()
{
    QFETCH(int, q);
    QFETCH(int, width);
    QFETCH(int, expected);
    QCOMPARE(clampSplitOffset(q, width, volts10()), expected);
}

void TestTableGeometry::limitShift_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("expected");
    // The shift is first capped at upper − W − P − position and then floored at −(position − lower
    // − W − P).
    QTest::newRow("free move right") << 0 << 3000 << 9000 << 150 << 150;
    QTest::newRow("free move left") << 0 << 3000 << 9000 << -150 << -150;
    // 9000 − 315 − 3000 = 5685 on the right, and −(3000 − 0 − 315) = −2685 on the left.
    QTest::newRow("right column keeps W + 1 px") << 0 << 3000 << 9000 << 8000 << 5685;
    QTest::newRow("left column keeps W + 1 px") << 0 << 3000 << 9000 << -8000 << -2685;
    // 3315 − 315 − 3000 = 0, so a step that would leave the right column exactly W wide is cut to
    // nothing.
    QTest::newRow("exactly W + 1 px more is refused") << 0 << 3000 << 3315 << 15 << 0;
    // The cap is 3300 − 315 − 3000 = −15, which pushes the limit left; with lower = 2700 the floor
    // −(3000 − 2700 − 315) = 15 lifts it back.
    QTest::newRow("first test turns the shift negative") << 0 << 3000 << 3300 << 15 << -15;
    QTest::newRow("then the left column turns it back") << 2700 << 3000 << 3300 << 15 << 15;
}

void TestTableGeometry::limitShift()
{
    QFETCH(int, lower);
    QFETCH(int, position);
    QFETCH(int, upper);
    QFETCH(int, shift);
    QFETCH(int, expected);
    QCOMPARE(clampLimitShift(lower, position, upper, shift, volts10()), expected);
}

void TestTableGeometry::menuState_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("width");
    QTest::addColumn<MenuState>("state");
    // A single column has no neighbour to merge with, and the first and last columns each lose the
    // merge toward their open side.
    QTest::newRow("one column") << 0 << 1 << 78915 << MenuState{true, true, false, false};
    QTest::newRow("first of three") << 0 << 3 << 3000 << MenuState{true, true, false, true};
    QTest::newRow("last of three") << 2 << 3 << 3000 << MenuState{true, true, true, false};
    QTest::newRow("middle") << 1 << 3 << 3000 << MenuState{true, true, true, true};
    // 585 twips is under 2 W = 600, too narrow to split, so only the first flag drops.
    QTest::newRow("narrower than 40 px") << 1 << 3 << 585 << MenuState{false, true, true, true};
    QTest::newRow("exactly 40 px") << 1 << 3 << 600 << MenuState{true, true, true, true};
    // At the 48-column limit both split flags are off whatever the width.
    QTest::newRow("48 columns, however wide")
        << 5 << 48 << 50000 << MenuState{false, false, true, true};
}

void TestTableGeometry::menuState()
{
    QFETCH(int, c);
    QFETCH(int, n);
    QFETCH(int, width);
    QFETCH(MenuState, state);
    QCOMPARE(contextMenuState(c, n, width, volts10()), state);
}

void TestTableGeometry::scrolling()
{
    const TableMetrics m = volts10();
    // The editor in the main window: 557 pixels of 5261.
    QCOMPARE(scrollMaximum(78915, 557 * 15, m), 5261 - 557);
    QCOMPARE(scrollMaximum(3000, 8355, m), 0);
    // 39450 / 15 = 2630 minus half the 557-pixel view, and 278.5 rounds to 278.
    QCOMPARE(centredScrollValue(39450, 557, 4704, m), 2630 - 278); // 278.5 rounds to even
    // Centring near either end is clamped to 0 or to the maximum, 4704.
    QCOMPARE(centredScrollValue(300, 557, 4704, m), 0);
    QCOMPARE(centredScrollValue(78915, 557, 4704, m), 4704);
}

void TestTableGeometry::tinyFrameAndLimit()
{
    // The strip in the main window: 2475 x 420 twips, 165 x 28 pixels.
    const FrameBox frame = tinyFrameBox(165, 28);
    // The strip of 165 × 28 pixels gets a frame from (2, 2) to (162, 25).
    QCOMPARE(frame, (FrameBox{2, 2, 162, 25}));
    // Value 0 lands on the frame's left plus one pixel, 3, and 5 V on 82, near the middle of the
    // 159-pixel span.
    QCOMPARE(tinyLimitX(frame, 0.0, 10.0, 5.0), 82);
    QCOMPARE(tinyLimitX(frame, 0.0, 10.0, 0.0), 3);
    // An empty range throws Failure here too.
    QVERIFY_THROWS_EXCEPTION(Failure, tinyLimitX(frame, 3.0, 3.0, 3.0));
}

void TestTableGeometry::tinyWindow_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<TinyWindow>("window");
    // Inner 5261 px, 557 px seen, over a span of 159 px.
    QTest::newRow("left end starts at left + 1") << 0 << TinyWindow{3, 19};
    // At the far scroll end the window's right edge meets the frame's right edge, 162.
    QTest::newRow("right end reaches the frame") << 5261 - 557 << TinyWindow{145, 162};
}

void TestTableGeometry::tinyWindow()
{
    QFETCH(int, offset);
    QFETCH(TinyWindow, window);
    QCOMPARE(tinyViewWindow(FrameBox{2, 2, 162, 25}, 5261, 557, offset), window);
}

void TestTableGeometry::tinyInnerPosition_data()
{
    // A strip 200 pixels wide: frame from 2 to 197, 194 pixels across for an inner width of 5261.
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("position");
    // Positions left or right of the frame clamp to 0 and to the full inner width.
    QTest::newRow("left of the frame") << 0.0 << 0;
    QTest::newRow("first pixel") << 3.0 << 0;
    QTest::newRow("middle") << 100.0 << 2631;
    QTest::newRow("last pixel") << 197.0 << 5261;
    QTest::newRow("right of the frame") << 230.0 << 5261;
}

void TestTableGeometry::tinyInnerPosition()
{
    QFETCH(double, x);
    QFETCH(int, position);
    const FrameBox frame = tinyFrameBox(200, 40);
    // Rounding inside tinyInnerPosition may differ by one, so the test allows a tolerance of 1.
    QVERIFY(qAbs(Vorlix::tinyInnerPosition(frame, 5261, x) - position) <= 1);
}

void TestTableGeometry::zoomedWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("zoomed");
    // 78915 × 1.25 = 98643.75, which rounds to 98644, and 78915 × 0.8 = 63132.
    QTest::newRow("one step in") << 78915 << 1.25 << 8355 << 98644;
    QTest::newRow("one step out") << 78915 << 0.8 << 8355 << 63132;
    // The widest zoom is four times the natural width, 4 × 78915 = 315660.
    QTest::newRow("no wider than four times") << 300000 << 1.25 << 8355 << 315660;
    QTest::newRow("no narrower than the window") << 9000 << 0.8 << 8355 << 8355;
    // When the window is wider than that, the widest limit wins over the narrowest.
    QTest::newRow("a window wider than four times") << 78915 << 0.8 << 400000 << 315660;
}

void TestTableGeometry::zoomedWidth()
{
    QFETCH(int, width);
    QFETCH(double, factor);
    QFETCH(int, view);
    QFETCH(int, zoomed);
    const ZoomWidths limits = zoomLimits(78915, view);
    QCOMPARE(limits.widest, 315660);
    QCOMPARE(Vorlix::zoomedWidth(width, factor, limits), zoomed);
}

void TestTableGeometry::narrowestFittingWidth_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("width");
    // Columns must keep 300 twips; the narrowest column decides.
    QTest::newRow("fits as asked") << QList<int>{20000, 78915} << 8355 << 8355;
    // The 3000-twip column shrinks to about 300 twips as the width nears 7879; the rounding of the
    // rescaled positions settles the exact twip.
    QTest::newRow("a narrow column stops it") << QList<int>{3000, 78915} << 2000 << 7879;
    // A column already at the minimum allows only rounding slack, so the width barely moves below
    // 78915.
    QTest::newRow("a column of the minimum width") << QList<int>{300, 78915} << 8355 << 78784;
    // A target wider than the current width needs no check and is returned as given.
    QTest::newRow("wider is not limited") << QList<int>{300, 78915} << 90000 << 90000;
}

void TestTableGeometry::narrowestFittingWidth()
{
    QFETCH(QList<int>, positions);
    QFETCH(int, target);
    QFETCH(int, width);
    const int found = Vorlix::narrowestFittingWidth(positions, 78915, target, 300);
    QVERIFY2(qAbs(found - width) <= 1, qPrintable(QString::number(found)));
    // What the rescaling accepts: the width found, and nothing one twip narrower.
    QVERIFY(columnsKeepWidth(rescaledPositions(positions, 78915, found), 300));
    // Only a width found strictly between the target and the full width is a true minimum, so only
    // then is one twip narrower checked to fail.
    if (found > target && found < 78915)
        QVERIFY(!columnsKeepWidth(rescaledPositions(positions, 78915, found - 1), 300));
}

void TestTableGeometry::zoomKeepsTheAnchor_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected");
    // Inner widths in twips (15 per pixel), a window 557 pixels wide.
    QTest::newRow("in, mouse in the middle") << 1000 << 278 << 78915 << 98644 << 1320;
    QTest::newRow("out, mouse at the left edge") << 1000 << 0 << 98644 << 78915 << 800;
    QTest::newRow("in at the left end, mouse left") << 0 << 0 << 78915 << 98644 << 0;
    // (10 + 500) × 0.8 − 500 is negative, so the value is held at 0.
    QTest::newRow("out near the left end: held at 0") << 10 << 500 << 78915 << 63132 << 0;
    // (4704 + 556) × 1.25 − 556 = 6019, which equals the new maximum, 6576 − 557.
    QTest::newRow("in at the right end: held at the end") << 4704 << 556 << 78915 << 98644 << 6019;
    // A target of 8355 leaves nothing to scroll, so the maximum and the value are 0.
    QTest::newRow("to the whole range") << 2000 << 100 << 78915 << 8355 << 0;
}

void TestTableGeometry::zoomKeepsTheAnchor()
{
    QFETCH(int, scroll);
    QFETCH(int, anchor);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);
    TableMetrics m = volts10();
    const int maximum = scrollMaximum(to, 557 * 15, m);
    const int value = anchoredScrollValue(scroll, anchor, from, to, maximum, m);
    QCOMPARE(value, expected);
    // Unless held by an end, the value under the anchor stays within a pixel.
    if (value > 0 && value < maximum) {
        m.innerWidth = from;
        const double before = m.twipToTechPrecise((scroll + anchor) * 15.0);
        m.innerWidth = to;
        const double after = m.twipToTechPrecise((value + anchor) * 15.0);
        // The check compares values in the range, and the tolerance is the value of one pixel at
        // the new width.
        QVERIFY(qAbs(after - before) <= m.twipToTechPrecise(15.0));
    }
}

void TestTableGeometry::liveLabelHidesNoLimit_data()
{
    // An area 400 pixels wide with a header band 40 high; the label is 50 x 15; limit strips are
    // 13 pixels wide and reach down through the table.
    QTest::addColumn<int>("x");
    QTest::addColumn<QList<int>>("limitLefts");
    QTest::addColumn<QPoint>("place");
    const auto strips = [](std::initializer_list<int> lefts) { return QList<int>(lefts); };
    // The label prefers 3 pixels right of the line at the top of the band, which is 103.
    QTest::newRow("nothing near: right of the line") << 100 << strips({300}) << QPoint(103, 1);
    // Right of the line it would cover the strip from 120 to 133, so it goes to 100 − 3 − 50 = 47.
    QTest::newRow("a limit on the right: left of it") << 100 << strips({120}) << QPoint(47, 1);
    // 383 + 50 would pass the right edge at 400, so it goes left to 327.
    QTest::newRow("at the right edge: left of it") << 380 << strips({}) << QPoint(327, 1);
    // The line on a limit: both sides would cover its value; the nearest place beyond it.
    QTest::newRow("on a limit") << 100 << strips({94}) << QPoint(110, 1);
    // With a strip at 130 the right spot 110 is blocked too, so it moves to 94 − 3 − 50 = 41 on
    // the left.
    QTest::newRow("on a limit, a neighbour right") << 100 << strips({94, 130}) << QPoint(41, 1);
    // Limits all along the band: below it, right of the line.
    QTest::newRow("no room in the band")
        << 100 << strips({0, 40, 80, 120, 160, 200, 240, 280, 320, 360}) << QPoint(103, 41);
}

void TestTableGeometry::liveLabelHidesNoLimit()
{
    QFETCH(int, x);
    QFETCH(QList<int>, limitLefts);
    QFETCH(QPoint, place);
    QList<QRect> limits;
    for (const int left : std::as_const(limitLefts))
        limits.append(QRect(left, 0, 13, 200));
    const QRect label = liveLabelPlace(x, QSize(50, 15), 400, 40, limits);
    QCOMPARE(label.topLeft(), place);
    QCOMPARE(label.size(), QSize(50, 15));
    // Only a label placed in the header band must clear every strip; one below it is allowed to
    // cross them.
    if (label.top() < 40) {
        for (const QRect &limit : std::as_const(limits))
            QVERIFY(!limit.intersects(label));
    }
}

QTEST_APPLESS_MAIN(TestTableGeometry)
#include "tst_tablegeometry.moc"
