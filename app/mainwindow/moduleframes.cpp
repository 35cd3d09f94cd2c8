/*
 * Binds the main window's module frames to their widgets. MeasurementFrame owns a presenter for
 * the live measurement, copies its starting state into the button and labels, then forwards each
 * presenter signal to them. showDeviceInfo and shownDeviceInfo write and read the five device-info
 * labels as one DeviceInfoTexts, in the same field order.
 */
#include "app/mainwindow/moduleframes.h"

#include "app/mainwindow/measurementpresenter.h"
#include "device/flows/measurement.h"
#include "device/flows/modulecommands.h"

#include <QAbstractButton>
#include <QLabel>

namespace Vorlix {

// The presenter has no Qt parent and is held by m_presenter, so it lives exactly as long as this
// frame.
MeasurementFrame::MeasurementFrame(LiveMeasurement &measurement, QAbstractButton *measureButton,
                                   std::function<void(int)> showPicture,
                                   QLabel *measuredVoltageLabel, QLabel *measuredAdLabel,
                                   QObject *parent)
    : QObject(parent)
    , m_presenter(std::make_unique<MeasurementPresenter>(measurement))
{
    const MeasurementPresenter &shown = *m_presenter;
    // The presenter emits only on change, so its current state is copied first; otherwise the
    // widgets keep whatever they held until the first signal.
    showPicture(shown.pictureIndex());
    measuredVoltageLabel->setText(shown.technicalText());
    measuredAdLabel->setText(shown.countText());

    connect(&shown, &MeasurementPresenter::captionChanged, measureButton,
            &QAbstractButton::setText);
    // showPicture is moved into the connection after its one direct use above; measureButton is
    // the context, so the connection ends when the button is destroyed.
    connect(&shown, &MeasurementPresenter::pictureChanged, measureButton, std::move(showPicture));
    // Both labels change together, but the context is measuredVoltageLabel alone, so
    // measuredAdLabel must live at least as long as it.
    connect(
        &shown, &MeasurementPresenter::valuesChanged, measuredVoltageLabel,
        [measuredVoltageLabel, measuredAdLabel](const QString &technical, const QString &counts) {
            measuredVoltageLabel->setText(technical);
            measuredAdLabel->setText(counts);
        });
}

MeasurementFrame::~MeasurementFrame() = default;

void showDeviceInfo(const DeviceInfoLabels &labels, const DeviceInfoTexts &texts)
{
    const struct
    {
        QLabel *label;
        // A reference into texts; rows is used only within this call.
        const QString &text;
    } rows[] = {{labels.version, texts.version},
                {labels.hwType, texts.hwType},
                {labels.range, texts.range},
                {labels.outputs, texts.outputs},
                {labels.adcBits, texts.adcBits}};
    for (const auto &row : rows) {
        row.label->setText(row.text);
        // Taking the parent's palette replaces any grey the label had with the parent's text
        // colour; a label without a parent keeps its own palette.
        if (row.label->parentWidget())
            row.label->setPalette(row.label->parentWidget()->palette());
    }
}

DeviceInfoTexts shownDeviceInfo(const DeviceInfoLabels &labels)
{
    // Same order as in showDeviceInfo: version, hwType, range, outputs, adcBits.
    return {labels.version->text(), labels.hwType->text(), labels.range->text(),
            labels.outputs->text(), labels.adcBits->text()};
}

} // namespace Vorlix
