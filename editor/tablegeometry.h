#pragma once

// Geometry of the switching-table editor: the mapping between technical values and positions on
// the scrolled inner area, the widths and places of grids and limit controls, the clamping of
// splits and limit drags, and the positions of the overview strip. Pure functions on integers and
// doubles; positions are twips from the left edge of the inner area unless said otherwise.
// A failure (a zero-width input range, a position beyond 32 bits) is raised as a Failure; the
// callers' guards report it.

#include <QList>
#include <QRect>

namespace Vorlix {

// Nearest integer, an exact half to the even neighbour; a value beyond 32 bits is an overflow.
int nearest(double value);

// What the editor takes from the project and the screen when it is bound to a table.
struct TableMetrics
{
    double twipsPerPixel = 15.0; // p: the screen's horizontal twips per pixel
    int levels = 256;            // L: 2 ^ ADConvBits
    int maxColumns = 48;
    double rangeMin = 5.0;
    double rangeMax = 20.0;
    int innerWidth = 0; // twips

    int onePixel() const { return nearest(twipsPerPixel); }
    // W: the narrowest a column may become.
    int minColumnWidth() const { return nearest(20.0 * twipsPerPixel); }
    // The limit gap: one pixel left of a limit position, two pixels right of it.
    int gapLeft() const { return nearest(1.0 * twipsPerPixel); }
    int gapRight() const { return nearest(2.0 * twipsPerPixel); }
    int limitGap() const { return gapLeft() + gapRight(); }

    // Inner width that gives every level a minimum-width column: L * W + (max - 1) * gap.
    int maxControlWidth() const;

    // Technical value -> limit position, cut down to a whole pixel.
    int techToTwip(double value) const;
    // Position -> technical value of the nearest of the L levels.
    double twipToTech(double position) const;
    // Position -> technical value without snapping.
    double twipToTechPrecise(double position) const;
};

// The shift in whole pixels (as twips, signed by `direction`) that takes a limit at `position` to
// the next of the L levels on that side: one device step from the keyboard. 0 when no level lies
// that way inside the inner width.
int deviceStepShift(const TableMetrics &m, int position, int direction);

// The measured input on the editor: the line's position (twips, the value brought into the range)
// and the column (0-based) that holds the value, each column holding its own upper limit.
struct LivePlace
{
    int position = 0;
    int column = 0;
    friend bool operator==(const LivePlace &, const LivePlace &) = default;
};
LivePlace liveInputPlace(const TableMetrics &m, const QList<double> &upperLimits, double value);

// Where the measured value's label stands (pixels of the inner area): at the top, beside the line
// at x (right of it, else left), or the nearest place beyond the limits it would cover, so that it
// hides no limit's value; below the header band (from headBottom) when the band has no such place
// within the area's width.
QRect liveLabelPlace(int x, QSize label, int areaWidth, int headBottom, const QList<QRect> &limits);

// A horizontal extent in twips.
struct Span
{
    int left = 0;
    int width = 0;
    friend bool operator==(const Span &, const Span &) = default;
};

// The grid of column k (0-based) of n columns, whose range runs from the limit position `lower`
// (0 for the first column) to `upper`. A grid starts two pixels right of its lower limit and ends
// one pixel left of the next limit; the last grid reaches its upper limit. Never negative.
Span gridSpan(int k, int n, int lower, int upper, const TableMetrics &m);

// Fixed width a limit control adds on each side of the limit gap, and so the x of its first line.
constexpr int LimitControlMargin = 75;

// The limit control of the limit at `position`: the gap widened by the margin on each side.
Span limitSpan(int position, const TableMetrics &m);

// Offset q (from the column's lower limit) at which a split cuts a column `width` wide, clamped so
// that both halves keep one pixel more than the minimum width.
int clampSplitOffset(int q, int width, const TableMetrics &m);

// Shift of the limit at `position` between its neighbours `lower` and `upper` as far as both
// columns keep one pixel more than the minimum width: the right column is tested first, then the
// left one (so a shift the first test turned negative is tested against the left column).
int clampLimitShift(int lower, int position, int upper, int shift, const TableMetrics &m);

// Which context-menu entries a right click on column c (0-based) of n columns offers.
struct MenuState
{
    bool splitHere = false;
    bool splitAtValue = false;
    bool mergeLeft = false;
    bool mergeRight = false;
    friend bool operator==(const MenuState &, const MenuState &) = default;
};
MenuState contextMenuState(int c, int n, int columnWidth, const TableMetrics &m);

// Limit positions rescaled from inner width `from` to `to`: each nearest(position * to / from).
QList<int> rescaledPositions(const QList<int> &positions, int from, int to);
// Whether every column between the limit positions (the first from 0) is at least `minWidth`.
bool columnsKeepWidth(const QList<int> &positions, int minWidth);

// Zoom of the editor: the inner width between the whole range in the window and four times the
// normal width (the one a bound table starts with), one step a factor of 1.25.
constexpr double ZoomStep = 1.25;
constexpr int ZoomMaximumFactor = 4;
struct ZoomWidths
{
    int narrowest = 0;
    int widest = 0;
    friend bool operator==(const ZoomWidths &, const ZoomWidths &) = default;
};
ZoomWidths zoomLimits(int normal, int view);
// The inner width `factor` times `width`, within the limits.
int zoomedWidth(int width, double factor, const ZoomWidths &limits);
// The narrowest inner width from `target` up to `current` whose rescaled columns keep `minWidth`
// (`current` when no narrower one does); a target not below `current` is returned as it is.
int narrowestFittingWidth(const QList<int> &positions, int current, int target, int minWidth);
// Scroll value (pixels, within 0..maximum) that keeps the inner position under `anchor` (pixels
// from the window's left edge) in place when the inner width changes from `from` to `to`.
int anchoredScrollValue(int scroll, int anchor, int from, int to, int maximum,
                        const TableMetrics &m);

// Scroll bar maximum (pixels) for an inner area `inner` twips wide seen through `view` twips.
int scrollMaximum(int inner, int view, const TableMetrics &m);
// Scroll value that centres `position` in a window `viewPixels` wide, within 0..maximum.
int centredScrollValue(int position, int viewPixels, int maximum, const TableMetrics &m);

// Overview strip (all in pixels).
struct FrameBox
{
    int left = 2;
    int top = 2;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameBox &, const FrameBox &) = default;
};
// Frame box of a strip of the given size in pixels: 2-pixel margins all round.
FrameBox tinyFrameBox(double widthPixels, double heightPixels);
// x of the line drawn for a limit at `value`.
int tinyLimitX(const FrameBox &frame, double rangeMin, double rangeMax, double value);
// The first and last x of the rectangle that marks the editor's window on the range.
struct TinyWindow
{
    int x1 = 0;
    int x2 = 0;
    friend bool operator==(const TinyWindow &, const TinyWindow &) = default;
};
TinyWindow tinyViewWindow(const FrameBox &frame, int inner, int view, int offset);
// The editor's inner position (within 0..inner, in the unit of `inner`) under x of the strip: the
// inverse of the window's mapping.
int tinyInnerPosition(const FrameBox &frame, int inner, double x);

} // namespace Vorlix
