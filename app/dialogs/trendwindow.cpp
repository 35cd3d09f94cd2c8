/*
 * Paints the live trend and hosts it in a window that feeds it measured values. TrendWindow owns
 * the TrendSeries and gives TrendPlot a pointer to it. Each value from LiveMeasurement goes
 * through addValue, which appends it, re-reads the range and limits from the project callback,
 * moves the plot's end time to the value's time and asks for a repaint. paintEvent then draws, in
 * order, the band of the current range, the volt and minute axes, the dashed limits and the
 * polyline clipped to the plot area. trendWindowPlace is a separate helper that picks where the
 * window opens.
 */
#include "app/dialogs/trendwindow.h"

#include "app/common/projectfiledialog.h"
#include "device/flows/measurement.h"
#include "model/profilefile.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/safesave.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Vorlix {

namespace {

// Pixel room left of the plot for the volt labels, below it for the minute labels, and the outer
// margin; plotArea and the label rectangles both rely on them.
constexpr int AxisLeft = 48;
constexpr int AxisBottom = 22;
constexpr int Margin = 8;

QString voltsText(double volts)
{
    return QString::number(volts, 'g', 4)
        .replace(QLatin1Char('.'), delimiter(LocaleDecimalSeparator));
}

} // namespace

TrendPlot::TrendPlot(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(360, 200);
    // paintEvent fills the whole widget itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendPlot::setRange(double rangeMin, double rangeMax, QList<double> limits)
{
    m_min = rangeMin;
    m_max = rangeMax;
    m_limits = std::move(limits);
}

QRectF TrendPlot::plotArea() const
{
    // At the minimum size of 360×200 the area spans x 48 to 352 (width 304) and y 8 to 178 (height
    // 170).
    return QRectF(AxisLeft, Margin, width() - AxisLeft - Margin, height() - Margin - AxisBottom);
}

void TrendPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRectF area = plotArea();
    painter.fillRect(area, palette().base());
    // Without a series the default span is shown; the scale maps the time span ending at m_endMs
    // and the volts m_min to m_max onto the area.
    const qint64 span = m_series ? m_series->spanMs() : TrendSeries::DefaultSpanMs;
    const TrendScale scale(area, m_endMs, span, m_min, m_max);

    // The range the newest value lies in, between the limits around it.
    if (m_series && !m_series->points().empty()) {
        // With limits 2, 5 and 8 and a newest value of 6, below becomes 5 and above becomes 8, so
        // the band covers 5 to 8 V. A limit equal to the value counts as below.
        const double value = m_series->points().back().volts;
        double below = m_min;
        double above = m_max;
        for (const double limit : m_limits) {
            if (limit <= value)
                below = std::max(below, limit);
            else
                above = std::min(above, limit);
        }
        QColor highlight = palette().highlight().color();
        highlight.setAlpha(40);
        painter.fillRect(
            QRectF(QPointF(area.left(), scale.y(above)), QPointF(area.right(), scale.y(below))),
            highlight);
    }

    // Axes: volts at the range's ends and limits, minutes along the bottom.
    painter.setPen(palette().text().color());
    const QFontMetrics metrics = fontMetrics();
    for (const double volts : {m_min, m_max}) {
        const double y = scale.y(volts);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, AxisLeft - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         voltsText(volts) + QStringLiteral(" V"));
    }
    painter.drawRect(area);
    // The span is truncated to whole minutes. With a 10-minute span, ticks sit at every minute
    // from −10 to 0 and labels at −10, −8, … −2; 0 is left to the "0 min" text.
    const int minutes = int(span / 60000);
    for (int m = 0; m <= minutes; ++m) {
        // Tick m lies (minutes − m) minutes before the end time, so the last tick is at the right
        // edge.
        const double x = scale.x(m_endMs - qint64(minutes - m) * 60000);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 3));
        if (m % 2 == 0 && m != minutes)
            painter.drawText(QRectF(x - 30, area.bottom() + 3, 60, AxisBottom - 3),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(m - minutes));
    }
    // Now, with the unit of the axis, ends at the plot's right edge.
    painter.drawText(QRectF(area.right() - 60, area.bottom() + 3, 60 + 4, AxisBottom - 3),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("0 min"));

    // The switching limits.
    QPen limitPen(QColor(200, 60, 40));
    limitPen.setStyle(Qt::DashLine);
    painter.setPen(limitPen);
    // Close limits would write their values over each other: a value is written only where
    // it has room, every line is drawn.
    QList<double> labelled{scale.y(m_min), scale.y(m_max)};
    for (const double limit : m_limits) {
        const double y = scale.y(limit);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        // A label needs one text height of distance from every label already written; limits
        // earlier in the list win.
        const bool room = std::all_of(labelled.cbegin(), labelled.cend(), [&](double taken) {
            return std::abs(taken - y) >= metrics.height();
        });
        if (!room)
            continue;
        labelled.append(y);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, AxisLeft - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, voltsText(limit));
    }

    // The measured values.
    if (!m_series || m_series->points().empty())
        return;
    // The clip keeps points outside the time span or beyond the range from drawing over the axes
    // and labels.
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel (the fast smooth line) in the text colour: it stands out from the pale band of the
    // current range under a light and a dark palette alike.
    painter.setPen(QPen(palette().text().color(), 1.0));
    const QList<QPointF> line = trendPolyline(m_series->points(), scale);
    painter.drawPolyline(line.constData(), int(line.size()));
}

// If the main window spans x 0–1599 and the trend is 640 wide on a 1920-wide screen, the right
// side has no room (1600+640 > 1920), so x becomes 0−640. That is off screen, so the window goes
// over the main window's lower part instead. The max() keeps clamp's upper bound at or above its
// lower bound when the window is larger than the screen.
QPoint trendWindowPlace(const QRect &mainWindow, const QSize &trend, const QRect &screen)
{
    QPoint place(mainWindow.right() + 1, mainWindow.top());
    if (place.x() + trend.width() > screen.right() + 1)
        place.setX(mainWindow.left() - trend.width());
    if (place.x() < screen.left()) // no room at either side: over the main window's lower part
        place = QPoint(mainWindow.left(), mainWindow.bottom() + 1 - trend.height());
    place.setX(std::clamp(place.x(), screen.left(),
                          std::max(screen.left(), screen.right() + 1 - trend.width())));
    place.setY(std::clamp(place.y(), screen.top(),
                          std::max(screen.top(), screen.bottom() + 1 - trend.height())));
    return place;
}

TrendWindow::TrendWindow(LiveMeasurement &measurement, std::function<Project()> project,
                         QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_project(std::move(project))
{
    setWindowTitle(QStringLiteral("Průběh měření"));
    // The window is freed when it is closed, and its connection to the measurement goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_plot = new TrendPlot(this);
    // The plot reads the series in place; both live as long as this window.
    m_plot->setSeries(&m_series);
    m_pauseButton = new QPushButton(QStringLiteral("Pozastavit"), this);
    m_pauseButton->setCheckable(true);
    auto *clearButton = new QPushButton(QStringLiteral("Vymazat"), this);
    auto *saveButton = new QPushButton(QStringLiteral("Uložit CSV…"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pauseButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_plot, 1);
    layout->addLayout(buttons);
    resize(640, 320);

    connect(m_pauseButton, &QPushButton::toggled, this, &TrendWindow::setPaused);
    connect(clearButton, &QPushButton::clicked, this, &TrendWindow::clear);
    connect(saveButton, &QPushButton::clicked, this, &TrendWindow::saveWithDialog);
    // Each value is stamped with its arrival time.
    connect(&measurement, &LiveMeasurement::valueMeasured, this, [this](double volts, int counts) {
        addValue(volts, counts, QDateTime::currentMSecsSinceEpoch());
    });
    // An empty plot still shows the range and axes ending at the present.
    refreshRange();
    m_plot->setEnd(QDateTime::currentMSecsSinceEpoch());
}

void TrendWindow::setPaused(bool paused)
{
    m_paused = paused;
    // This keeps the button in step when the pause is set from code. A call from toggled sets the
    // same state, which emits nothing, so there is no loop.
    m_pauseButton->setChecked(paused);
}

void TrendWindow::clear()
{
    m_series.clear();
    m_plot->update();
}

void TrendWindow::addValue(double volts, int counts, qint64 msecs)
{
    // Values arriving while paused are dropped, not kept for later; NaN values are never plotted.
    if (m_paused || std::isnan(volts))
        return;
    m_series.add({msecs, volts, counts});
    // The range and limits are re-read for each point, because the project can change while the
    // window is open.
    refreshRange();
    m_plot->setEnd(msecs);
    m_plot->update();
}

void TrendWindow::refreshRange()
{
    const Project project = m_project();
    QList<double> limits;
    // One limit per column from index 1 onward. Without a table there are no limit lines.
    if (const SwitchingTable *table = project.table())
        for (int column = 1; column < table->count(); ++column)
            limits << table->item(column).rangeMaxTech();
    m_plot->setRange(project.rangeMin(), project.rangeMax(), limits);
}

bool TrendWindow::saveCsv(const QString &fileName, QString *error) const
{
    FileWriteError failure;
    // The CSV uses the first character of the locale decimal separator and is written in one
    // piece. The error text is filled only on failure and only if a pointer is given.
    const bool ok = writeFileWhole(
        fileName, m_series.csv(delimiter(LocaleDecimalSeparator).at(0)).toUtf8(), &failure);
    if (!ok && error)
        *error = failure.text;
    return ok;
}

void TrendWindow::saveWithDialog()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Uložit CSV"),
        QDir(dialogStartFolder(QString(), m_lastSavedFile ? m_lastSavedFile() : QString()))
            .filePath(QStringLiteral("vorlix-trend.csv")),
        QStringLiteral("CSV (*.csv);;Všechny soubory (*)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!saveCsv(fileName, &error))
        QMessageBox::warning(this, QStringLiteral("Vorlix"),
                             QStringLiteral("Soubor %1 nelze uložit: %2").arg(fileName, error));
}

} // namespace Vorlix
