/*
 * Keeps a rolling window of measured points and turns it into CSV text or into a polyline for
 * painting. TrendSeries::add keeps the points in time order and trims the front to the span.
 * TrendScale maps milliseconds and volts linearly onto a plot rectangle. trendPolyline passes each
 * point through the scale and thins the points that land in the same pixel column.
 */
#include "model/trendseries.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace Vorlix {

void TrendSeries::add(const TrendPoint &point)
{
    if (!m_points.empty() && point.msecs < m_points.back().msecs)
        m_points.clear();
    m_points.push_back(point);
    const qint64 oldest = point.msecs - m_spanMs;
    // front() always exists here because the new point was just pushed, and the loop stops at that
    // point at the latest. With a span of 600000 and a new point at 1000000, points before 400000
    // are dropped and one at exactly 400000 stays.
    while (m_points.front().msecs < oldest)
        m_points.pop_front();
}

QString TrendSeries::csv(QChar decimalSeparator) const
{
    QString text = QStringLiteral("čas;napětí [V];A/D\n");
    for (const TrendPoint &p : m_points) {
        // The time is shown in local time with milliseconds. The volts get three places with "."
        // swapped for the given separator, so 4.25 with "," gives "4,250".
        text += QDateTime::fromMSecsSinceEpoch(p.msecs).toString(
                    QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                QLatin1Char(';') +
                QString::number(p.volts, 'f', 3).replace(QLatin1Char('.'), decimalSeparator) +
                QLatin1Char(';') + QString::number(p.counts) + QLatin1Char('\n');
    }
    return text;
}

TrendScale::TrendScale(const QRectF &plot, qint64 endMs, qint64 spanMs, double rangeMin,
                       double rangeMax)
    : m_plot(plot)
    , m_startMs(endMs - spanMs)
    , m_spanMs(std::max<qint64>(spanMs, 1))
    , m_min(rangeMin)
    , m_max(rangeMax > rangeMin ? rangeMax : rangeMin + 1.0)
{}

double TrendScale::x(qint64 msecs) const
{
    // startMs maps to the left edge and startMs + span to the right edge; times outside the span
    // land outside the rectangle, because x is not clamped.
    return m_plot.left() + m_plot.width() * double(msecs - m_startMs) / double(m_spanMs);
}

double TrendScale::y(double volts) const
{
    // Range 0..10 V, bottom 200, height 100: 2.5 V gives y 175, and 12 V is held at 10 V and gives
    // 100, the top edge.
    const double held = std::clamp(volts, m_min, m_max);
    return m_plot.bottom() - m_plot.height() * (held - m_min) / (m_max - m_min);
}

QList<QPointF> trendPolyline(const std::deque<TrendPoint> &points, const TrendScale &scale)
{
    QList<QPointF> line;
    // The reservation is capped, because a long series thins to far fewer vertices.
    line.reserve(int(std::min<size_t>(points.size(), 4096)));
    // The column being gathered: its first point is already in the line.
    bool open = false;
    double column = 0.0;
    QPointF low, high, last;
    int lowAt = 0, highAt = 0; // order of arrival within the column
    // Called before a new column starts and after the last point, so a column's vertices always
    // come before the next column's first point.
    const auto closeColumn = [&] {
        // The extremes in the order they came, then the last point, each once.
        QPointF inOrder[3];
        int n = 0;
        if (lowAt <= highAt) {
            inOrder[n++] = low;
            inOrder[n++] = high;
        } else {
            inOrder[n++] = high;
            inOrder[n++] = low;
        }
        inOrder[n++] = last;
        for (int i = 0; i < n; ++i) {
            // A vertex equal to the previous one is skipped, so a column of one point adds only
            // the one vertex appended when the column opened.
            if (line.isEmpty() || line.constLast() != inOrder[i])
                line.append(inOrder[i]);
        }
    };
    int index = 0;
    for (const TrendPoint &p : points) {
        const QPointF at = scale.point(p);
        // The column is the whole pixel under x, so points at x 10.2 and 10.9 share column 10.
        const double pixel = std::floor(at.x());
        if (!open || pixel != column) {
            if (open)
                closeColumn();
            open = true;
            column = pixel;
            line.append(at);
            low = high = last = at;
            lowAt = highAt = index;
        } else {
            // Screen y grows downwards: the lowest value has the largest y.
            if (at.y() > low.y()) {
                low = at;
                lowAt = index;
            }
            if (at.y() < high.y()) {
                high = at;
                highAt = index;
            }
            last = at;
        }
        ++index;
    }
    if (open)
        closeColumn();
    return line;
}

} // namespace Vorlix
