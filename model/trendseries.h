#pragma once

// The live trend's data: the measured points of the last span (ten minutes), oldest first, with
// the scaling from time and volts to a plot area and the CSV the trend window saves. Pure, so
// the window only paints.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <deque>

namespace Vorlix {

struct TrendPoint
{
    qint64 msecs = 0; // milliseconds since the epoch
    double volts = 0.0;
    int counts = 0; // the A/D value

    friend bool operator==(const TrendPoint &, const TrendPoint &) = default;
};

class TrendSeries
{
public:
    static constexpr qint64 DefaultSpanMs = 10 * 60 * 1000;

    explicit TrendSeries(qint64 spanMs = DefaultSpanMs)
        : m_spanMs(spanMs)
    {}

    // Adds the newest point and drops those older than the span before it. A point older than
    // the newest kept (the clock was set back) starts the series anew.
    void add(const TrendPoint &point);
    void clear() { m_points.clear(); }

    const std::deque<TrendPoint> &points() const { return m_points; }
    qint64 spanMs() const { return m_spanMs; }

    // "čas;napětí [V];A/D" and one line per point: "2026-12-13 03:41:07.500;4,25;108"; the
    // volts with the given decimal separator.
    QString csv(QChar decimalSeparator) const;

private:
    qint64 m_spanMs;
    std::deque<TrendPoint> m_points;
};

// Maps the span ending at endMs and the volts range onto the plot rectangle: the time runs left
// to right, the volts bottom to top; volts outside the range are held at its edges.
class TrendScale
{
public:
    TrendScale(const QRectF &plot, qint64 endMs, qint64 spanMs, double rangeMin, double rangeMax);

    double x(qint64 msecs) const;
    double y(double volts) const;
    QPointF point(const TrendPoint &p) const { return {x(p.msecs), y(p.volts)}; }

private:
    QRectF m_plot;
    qint64 m_startMs;
    qint64 m_spanMs;
    double m_min;
    double m_max;
};

// The line through the points on the plot, with no more vertices than the picture can show:
// within one pixel column only the first, the lowest, the highest and the last point are kept
// (in time order), so the line looks the same while 1200 points cost a few hundred vertices.
QList<QPointF> trendPolyline(const std::deque<TrendPoint> &points, const TrendScale &scale);

} // namespace Vorlix
