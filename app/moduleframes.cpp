/*
 * Ties a measurement presenter to the measurement button and its two value labels, and writes
 * module identity texts into five labels or reads them back. MeasurementFrame builds and owns the
 * presenter for the given measurement. It shows the present picture and values once, then lets the
 * presenter's signals keep the button and labels current. ShowDeviceInfo and ShownDeviceInfo work
 * on the same five label fields in the same order.
 */
#include "app/moduleframes.h"

#include "app/measurementpresenter.h"
#include "device/measurement.h"
#include "device/modulecommands.h"

#include <QAbstractButton>
#include <QLabel>

namespace Vorlix {

MeasurementFrame::MeasurementFrame(LiveMeasurement &measurement, QAbstractButton *cmdMeasure,
                                   std::function<void(int)> showPicture, QLabel *lblMeasureU,
                                   QLabel *lblMeasureAD, QObject *parent)
    : QObject(parent)
    , m_presenter(std::make_unique<MeasurementPresenter>(measurement))
{
    // The picture and both labels are set here from the presenter's present state, so the frame
    // shows current values before any signal arrives.
    const MeasurementPresenter &shown = *m_presenter;
    showPicture(shown.pictureIndex());
    lblMeasureU->setText(shown.technicalText());
    lblMeasureAD->setText(shown.countText());

    connect(&shown, &MeasurementPresenter::captionChanged, cmdMeasure, &QAbstractButton::setText);
    // showPicture is moved only after its first use above. Because cmdMeasure is the context
    // object, Qt drops this connection when the button is destroyed.
    connect(&shown, &MeasurementPresenter::pictureChanged, cmdMeasure, std::move(showPicture));
    // One signal carries both texts, so the two labels always change together.
    connect(&shown, &MeasurementPresenter::valuesChanged, lblMeasureU,
            [lblMeasureU, lblMeasureAD](const QString &technical, const QString &counts) {
                lblMeasureU->setText(technical);
                lblMeasureAD->setText(counts);
            });
}

MeasurementFrame::~MeasurementFrame() = default;

void ShowDeviceInfo(const DeviceInfoLabels &labels, const DeviceInfoTexts &texts)
{
    // Each row pairs a label with a reference to its text, so the texts are not copied and must
    // outlive the loop.
    const struct
    {
        QLabel *label;
        const QString &text;
    } rows[] = {{labels.version, texts.version},
                {labels.hwType, texts.hwType},
                {labels.range, texts.range},
                {labels.outputs, texts.outputs},
                {labels.adcBits, texts.adcBits}};
    for (const auto &row : rows) {
        row.label->setText(row.text);
        // Taking the parent's palette replaces any colour set on the label, such as the grey of a
        // "-" placeholder.
        if (row.label->parentWidget())
            row.label->setPalette(row.label->parentWidget()->palette());
    }
}

DeviceInfoTexts ShownDeviceInfo(const DeviceInfoLabels &labels)
{
    return {labels.version->text(), labels.hwType->text(), labels.range->text(),
            labels.outputs->text(), labels.adcBits->text()};
}

} // namespace Vorlix
