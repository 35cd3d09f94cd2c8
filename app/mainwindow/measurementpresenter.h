#pragma once

// What the frame "Online měření" shows of the live measurement: the button's caption and picture
// and the two value texts, kept in step with LiveMeasurement's signals.

#include <QObject>
#include <QString>

namespace Vorlix {

class LiveMeasurement;

class MeasurementPresenter : public QObject
{
    Q_OBJECT

public:
    // Pictures of the button: 1 to 4 the animation frames, 5 stopped.
    static constexpr int StoppedPicture = 5;

    explicit MeasurementPresenter(LiveMeasurement &measurement, QObject *parent = nullptr);

    const QString &caption() const { return m_caption; }
    int pictureIndex() const { return m_picture; }
    const QString &technicalText() const { return m_technical; } // "5,02 V", or "-"
    const QString &countText() const { return m_counts; }        // "(128)", or "-"

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void pictureChanged(int index);
    void valuesChanged(const QString &technical, const QString &counts);

private:
    void showRunning(bool on);
    void showValue(int counts);
    void showValues(const QString &technical, const QString &counts);
    void setCaption(const QString &caption);
    void setPicture(int index);

    LiveMeasurement &m_measurement;
    QString m_caption = QStringLiteral("&Zapnout");
    int m_picture = StoppedPicture;
    QString m_technical = QStringLiteral("-");
    QString m_counts = QStringLiteral("-");
};

} // namespace Vorlix
