#pragma once

// The live trend: the measured input of the last ten minutes beside the live value, painted with
// QPainter (one polyline, a few lines and texts; Qt Charts would add a module and its
// dependencies for that). The switching limits are horizontal lines, the range the current value
// lies in is highlighted. Pause stops taking points, "Vymazat" empties the trend,
// "Uložit CSV…" saves time, volts and A/D value.

#include "model/trendseries.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace Vorlix {

class LiveMeasurement;
class Project;

class TrendPlot final : public QWidget
{
    Q_OBJECT

public:
    explicit TrendPlot(QWidget *parent = nullptr);

    void setRange(double rangeMin, double rangeMax, QList<double> limits);
    void setSeries(const TrendSeries *series) { m_series = series; }
    // The span shown ends here (the newest point, or now).
    void setEnd(qint64 msecs) { m_endMs = msecs; }

    QRectF plotArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TrendSeries *m_series = nullptr;
    double m_min = 0.0;
    double m_max = 10.0;
    QList<double> m_limits;
    qint64 m_endMs = 0;
};

// Where the trend window opens: beside the main window (right of it, else left of it), level with
// its top, else over its lower part; always on the screen.
QPoint trendWindowPlace(const QRect &mainWindow, const QSize &trend, const QRect &screen);

class TrendWindow final : public QWidget
{
    Q_OBJECT

public:
    // The project gives the range and the limits each time a point comes.
    TrendWindow(LiveMeasurement &measurement, std::function<Project()> project,
                QWidget *parent = nullptr);

    const TrendSeries &series() const { return m_series; }
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    void clear();
    // Takes one measured value at the given time.
    void addValue(double volts, int counts, qint64 msecs);
    bool saveCsv(const QString &fileName, QString *error = nullptr) const;
    TrendPlot *plot() const { return m_plot; }
    // The file saved last, where the save dialog starts (empty: the home folder).
    void setLastSavedFile(std::function<QString()> file) { m_lastSavedFile = std::move(file); }

private:
    void refreshRange();
    void saveWithDialog();

    std::function<Project()> m_project;
    TrendSeries m_series;
    std::function<QString()> m_lastSavedFile;
    TrendPlot *m_plot = nullptr;
    QPushButton *m_pauseButton = nullptr;
    bool m_paused = false;
};

} // namespace Vorlix
