/*
 * Turns LiveMeasurement's signals into the button caption, picture index and two value texts that
 * the frame shows. Each value is stored and then re-emitted through the presenter's own change
 * signal. runningChanged sets the caption and picture and, on stopping, resets both values.
 * frameChanged passes the animation frame straight to setPicture, and valueMeasured converts its
 * counts through the measurement's project when one exists.
 */
#include "app/mainwindow/measurementpresenter.h"

#include "device/flows/measurement.h"
#include "device/flows/measurementtext.h"

namespace Vorlix {

MeasurementPresenter::MeasurementPresenter(LiveMeasurement &measurement, QObject *parent)
    : QObject(parent)
    , m_measurement(measurement)
{
    connect(&measurement, &LiveMeasurement::runningChanged, this,
            &MeasurementPresenter::showRunning);
    connect(&measurement, &LiveMeasurement::frameChanged, this, &MeasurementPresenter::setPicture);
    // The measured double is dropped; only the counts reach showValue, which builds both texts
    // from them.
    connect(&measurement, &LiveMeasurement::valueMeasured, this,
            [this](double, int counts) { showValue(counts); });
}

void MeasurementPresenter::showRunning(bool on)
{
    if (on) {
        setCaption(QStringLiteral("&Vypnout"));
        // Until the first frameChanged arrives, the button shows picture AnimationFrames.
        setPicture(LiveMeasurement::AnimationFrames);
        return;
    }
    const QString none = QStringLiteral("-");
    setCaption(QStringLiteral("&Zapnout"));
    setPicture(StoppedPicture);
    // Stopping blanks both values to "-", the same text they hold before any measurement.
    showValues(none, none);
}

void MeasurementPresenter::showValue(int counts)
{
    // Without a project to convert it, the technical value stays as it was.
    if (const Project *project = m_measurement.project()) {
        const MeasurementTexts texts = measurementTexts(*project, counts);
        showValues(texts.technical, texts.counts);
    } else {
        // Only the counts text is refreshed; m_technical is passed back in so that valuesChanged
        // still carries the pair.
        showValues(m_technical, countsText(counts));
    }
}

void MeasurementPresenter::showValues(const QString &technical, const QString &counts)
{
    m_technical = technical;
    m_counts = counts;
    Q_EMIT valuesChanged(m_technical, m_counts);
}

void MeasurementPresenter::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT captionChanged(m_caption);
}

void MeasurementPresenter::setPicture(int index)
{
    m_picture = index;
    Q_EMIT pictureChanged(m_picture);
}

} // namespace Vorlix
