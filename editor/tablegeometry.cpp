/*
 * Converts between technical values, twip positions on the editor's inner area and pixels. From a
 * TableMetrics it derives the grid and limit spans, the split and drag clamps, the zoom and scroll
 * values, the overview-strip coordinates and the place of the live label. Double results become
 * ints only through checkedInt, so a non-finite or out-of-range result raises ErrNo::Overflow
 * instead of wrapping. Most divisors pass requireNonZero first. The functions keep no state:
 * callers pass the metrics and positions on each call.
 */
#include "editor/tablegeometry.h"

#include "model/failure.h"
#include "model/fixed4.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vorlix {

namespace {

// Truncates toward zero after the range test, so 2.9 gives 2. NaN, infinities and values outside
// int raise instead of being cast.
int checkedInt(double value)
{
    if (!std::isfinite(value) || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        raiseFailure(ErrNo::Overflow);
    return static_cast<int>(value);
}

void requireNonZero(double divisor)
{
    // NaN and infinities are refused along with zero, so bad metrics raise ErrNo::DivisionByZero
    // before they reach a position.
    if (divisor == 0.0 || !std::isfinite(divisor))
        raiseFailure(ErrNo::DivisionByZero);
}

} // namespace

int nearest(double value)
{
    return checkedInt(roundHalfEven(value));
}

int TableMetrics::maxControlWidth() const
{
    // At 15 twips per pixel W is 300 and the gap 45, so 256 levels and 48 columns give 256 * 300 +
    // 47 * 45 = 78915. The products are taken in double so that checkedInt sees an overflow.
    return checkedInt(double(levels) * minColumnWidth() + double(maxColumns - 1) * limitGap());
}

int TableMetrics::techToTwip(double value) const
{
    const double span = rangeMax - rangeMin;
    requireNonZero(span);
    requireNonZero(twipsPerPixel);
    // Scales the distance from rangeMin onto the inner width. With range 5..20, inner width 1500
    // and 15 twips per pixel, the value 10 gives 5 * 100 = 500.
    const double r =
        nearest((value - rangeMin) * ((innerWidth / twipsPerPixel) / span) * twipsPerPixel);
    // Floors to a whole pixel: 500 / 15 = 33.3, so the limit lands at 33 * 15 = 495.
    return nearest(std::floor(r / twipsPerPixel) * twipsPerPixel);
}

double TableMetrics::twipToTech(double position) const
{
    requireNonZero(innerWidth);
    // A single level would divide by zero, so it raises.
    requireNonZero(levels - 1);
    // Snaps to one of L levels spread evenly over the inner width. With width 2550 and 256 levels
    // a level is 10 twips, so position 1234 becomes level 123, which is 5 + 123 * 15 / 255 ≈
    // 12.235 on range 5..20.
    const int level = nearest(position / (double(innerWidth) / (levels - 1)));
    return level * (rangeMax - rangeMin) / (levels - 1) + rangeMin;
}

double TableMetrics::twipToTechPrecise(double position) const
{
    requireNonZero(innerWidth);
    return position * (rangeMax - rangeMin) / innerWidth + rangeMin;
}

Span gridSpan(int k, int n, int lower, int upper, const TableMetrics &m)
{
    Span span;
    if (k == 0) {
        span.left = 0;
        // The first grid starts at 0 and stops one pixel short of its upper limit, unless it is
        // the only column; then it runs to upper.
        span.width = n > 1 ? upper - m.gapLeft() : upper;
    } else if (k < n - 1) {
        span.left = lower + m.gapRight();
        // At 15 twips per pixel, limits 1000 and 2000 give left 1030 and width 955.
        span.width = upper - lower - m.limitGap();
    } else {
        span.left = lower + m.gapRight();
        span.width = upper - lower - m.gapRight();
    }
    // Limits out of order or closer than the gap: the grid collapses instead of turning inside out.
    span.width = std::max(0, span.width);
    return span;
}

Span limitSpan(int position, const TableMetrics &m)
{
    // At 15 twips per pixel, a limit at 1000 gives left 910 and width 195.
    return {position - m.gapLeft() - LimitControlMargin, m.limitGap() + 2 * LimitControlMargin};
}

int clampSplitOffset(int q, int width, const TableMetrics &m)
{
    const int w = m.minColumnWidth();
    // Only a q strictly below W moves, and it moves to W plus one pixel. With W 300, a 15-twip
    // pixel and width 1000, q 100 becomes 315 and q 900 becomes 685. The second test wins when the
    // column is narrower than 2W.
    if (q < w)
        q = w + m.onePixel();
    if (q > width - w)
        q = width - w - m.onePixel();
    return q;
}

int clampLimitShift(int lower, int position, int upper, int shift, const TableMetrics &m)
{
    const int w = m.minColumnWidth();
    const int p = m.onePixel();
    // Example with W 300 and a 15-twip pixel: lower 0, position 1000, upper 1400 and shift 200
    // would leave 200 on the right, so the shift becomes 85. The shift can change sign when a
    // column is already at most W plus one pixel wide.
    if (shift > 0 && upper - position - shift <= w)
        shift = upper - position - w - p;
    if (shift < 0 && position + shift - lower <= w)
        shift = -(position - lower - w - p);
    return shift;
}

MenuState contextMenuState(int c, int n, int columnWidth, const TableMetrics &m)
{
    MenuState state;
    // A single column can be merged neither way.
    state.splitAtValue = n < m.maxColumns;
    state.splitHere = state.splitAtValue && columnWidth >= 2 * m.minColumnWidth();
    state.mergeLeft = c != 0;
    state.mergeRight = c != n - 1;
    return state;
}

int scrollMaximum(int inner, int view, const TableMetrics &m)
{
    requireNonZero(m.twipsPerPixel);
    // The floor at 0 covers a view wider than the inner area.
    return std::max(0, nearest((inner - view) / m.twipsPerPixel));
}

int centredScrollValue(int position, int viewPixels, int maximum, const TableMetrics &m)
{
    requireNonZero(m.twipsPerPixel);
    // At 15 twips per pixel, position 3000 is pixel 200, and a window 100 pixels wide centres it
    // at 150. Near either end the clamp leaves the position off centre.
    const int value = nearest(position / m.twipsPerPixel - viewPixels / 2.0);
    return std::clamp(value, 0, std::max(0, maximum));
}

QList<int> rescaledPositions(const QList<int> &positions, int from, int to)
{
    requireNonZero(from);
    QList<int> rescaled;
    rescaled.reserve(positions.size());
    for (const int position : positions)
        rescaled.append(nearest(double(position) * to / from));
    return rescaled;
}

bool columnsKeepWidth(const QList<int> &positions, int minWidth)
{
    // The positions must ascend; an empty list passes.
    int previous = 0;
    for (const int position : positions) {
        if (position - previous < minWidth)
            return false;
        previous = position;
    }
    return true;
}

ZoomWidths zoomLimits(int normal, int view)
{
    // The narrowest width is the view's own, kept within 1..widest.
    const int widest = checkedInt(double(normal) * ZoomMaximumFactor);
    return {std::clamp(view, 1, widest), widest};
}

int zoomedWidth(int width, double factor, const ZoomWidths &limits)
{
    return std::clamp(nearest(width * factor), limits.narrowest, limits.widest);
}

int narrowestFittingWidth(const QList<int> &positions, int current, int target, int minWidth)
{
    const auto fits = [&](int width) {
        return columnsKeepWidth(rescaledPositions(positions, current, width), minWidth);
    };
    if (target >= current || fits(target))
        return target;
    // Fitting grows with the width: halve the interval between a width too narrow and one that
    // fits.
    int tooNarrow = target;
    // Invariant: tooNarrow fails, and fitting is either current or a width found to fit. Halving
    // stops when the two are adjacent, so fitting is then the narrowest width that fits.
    int fitting = current;
    while (fitting - tooNarrow > 1) {
        const int middle = tooNarrow + (fitting - tooNarrow) / 2;
        (fits(middle) ? fitting : tooNarrow) = middle;
    }
    return fitting;
}

int anchoredScrollValue(int scroll, int anchor, int from, int to, int maximum,
                        const TableMetrics &m)
{
    requireNonZero(from);
    requireNonZero(m.twipsPerPixel);
    // Example at 15 twips per pixel: scroll 100 and anchor 50 give 2250 twips. Going from 1000 to
    // 2000 makes that 4500, which is pixel 300, so the scroll becomes 250.
    const double position = (double(scroll) + anchor) * m.twipsPerPixel;
    const double moved = position * to / from;
    return std::clamp(nearest(moved / m.twipsPerPixel) - anchor, 0, std::max(0, maximum));
}

FrameBox tinyFrameBox(double widthPixels, double heightPixels)
{
    FrameBox box;
    // left and top keep their 2, and the far edges sit two pixels inside the last pixel, so a
    // strip 200 wide gets right 197.
    box.right = nearest(widthPixels - 2 - 1);
    box.bottom = nearest(heightPixels - 2 - 1);
    return box;
}

int tinyLimitX(const FrameBox &frame, double rangeMin, double rangeMax, double value)
{
    const double span = rangeMax - rangeMin;
    requireNonZero(span);
    // rangeMin maps to left + 1, the first pixel inside the frame line, and the range spreads over
    // right - left - 2 pixels.
    const double scale = (frame.right - frame.left - 2) / span;
    return frame.left + 1 + checkedInt(std::floor(scale * (value - rangeMin)));
}

TinyWindow tinyViewWindow(const FrameBox &frame, int inner, int view, int offset)
{
    // Inner units per strip pixel. Inner 1950 on a frame from 2 to 198 gives ratio 10, so offset
    // 500 and view 300 mark x 53 to 83. A frame with right = left + 1 gives an infinite ratio,
    // which raises too.
    const double ratio = double(inner) / (frame.right - frame.left - 1);
    requireNonZero(ratio);
    return {checkedInt(std::floor(offset / ratio)) + frame.left + 1,
            checkedInt(std::floor((double(offset) + view) / ratio)) + frame.left + 1};
}

int tinyInnerPosition(const FrameBox &frame, int inner, double x)
{
    const double ratio = double(inner) / (frame.right - frame.left - 1);
    // With the example above, x 53 maps back to 500.
    return std::clamp(nearest((x - frame.left - 1) * ratio), 0, inner);
}

LivePlace liveInputPlace(const TableMetrics &m, const QList<double> &upperLimits, double value)
{
    const double inRange = std::clamp(value, m.rangeMin, m.rangeMax);
    LivePlace place;
    place.position = m.techToTwip(inRange);
    // upperLimits must ascend. A value equal to a limit belongs to the column that limit closes:
    // with limits 8, 12 and 20, the value 12 gives column 1. An empty list gives 0.
    const auto above = std::lower_bound(upperLimits.begin(), upperLimits.end(), inRange);
    place.column = int(std::min<qsizetype>(above - upperLimits.begin(),
                                           std::max<qsizetype>(0, upperLimits.size() - 1)));
    return place;
}

int deviceStepShift(const TableMetrics &m, int position, int direction)
{
    // The step is at least one twip, so the loop advances even when twipsPerPixel rounds to 0.
    const int pixel = std::max(1, m.onePixel());
    const double value = m.twipToTech(position);
    for (int shift = pixel;; shift += pixel) {
        const int moved = position + direction * shift;
        if (moved < 0 || moved > m.innerWidth)
            return 0;
        // The exact comparison holds because twipToTech derives its value from the integer level,
        // so positions on one level give identical doubles.
        if (m.twipToTech(moved) != value)
            return direction * shift;
    }
}

QRect liveLabelPlace(int x, QSize label, int areaWidth, int headBottom, const QList<QRect> &limits)
{
    constexpr int Gap = 3; // pixels between the line, or a limit, and the label
    // With x 100 and a label 40 wide, right spans 103..142 and left spans 57..96.
    const QRect right(QPoint(x + Gap, 1), label);
    const QRect left = right.translated(-(label.width() + 2 * Gap), 0);
    QList<QRect> places{right, left};
    for (const QRect &limit : limits) {
        places.append(right.translated(limit.right() + 1 + Gap - right.left(), 0));
        places.append(right.translated(limit.left() - Gap - label.width() - right.left(), 0));
    }
    // The nearest to the line first; right before left at the same distance.
    std::stable_sort(places.begin() + 2, places.end(), [x](const QRect &a, const QRect &b) {
        return std::abs(a.center().x() - x) < std::abs(b.center().x() - x);
    });
    const auto free = [&](const QRect &place) {
        return place.left() >= 0 && place.right() < areaWidth &&
               std::none_of(limits.cbegin(), limits.cend(),
                            [&](const QRect &limit) { return limit.intersects(place); });
    };
    for (const QRect &place : std::as_const(places)) {
        if (free(place))
            return place;
    }
    // No place in the band is free, so the right-hand place drops below headBottom, or the
    // left-hand one when the right-hand one would leave the area.
    const QRect below = right.translated(0, headBottom + 1 - right.top());
    return below.right() < areaWidth ? below : left.translated(0, headBottom + 1 - left.top());
}

} // namespace Vorlix
