#pragma once

// The two frames of the main window that show a module: "Online měření" (the measurement button
// with its caption and picture and the two values, bound to LiveMeasurement's signals) and
// "Informace o modulu" (the five labels SetDeviceInfoFrame fills).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;

namespace Vorlix {

class LiveMeasurement;
class MeasurementPresenter;
struct DeviceInfoTexts;

// Keeps the measurement button's caption and picture and the labels lblMeasureU and
// lblMeasureAD in step with the measurement's presenter. showPicture puts picture 1 to 5 on the
// button.
class MeasurementFrame : public QObject
{
    Q_OBJECT

public:
    MeasurementFrame(LiveMeasurement &measurement, QAbstractButton *cmdMeasure,
                     std::function<void(int)> showPicture, QLabel *lblMeasureU,
                     QLabel *lblMeasureAD, QObject *parent = nullptr);
    ~MeasurementFrame() override;

private:
    std::unique_ptr<MeasurementPresenter> m_presenter;
};

// The value labels of the frame "Informace o modulu".
struct DeviceInfoLabels
{
    QLabel *version = nullptr;
    QLabel *hwType = nullptr;
    QLabel *range = nullptr;
    QLabel *outputs = nullptr;
    QLabel *adcBits = nullptr;
};

// Writes the texts into the labels, in the usual text colour (the "-" of a frame that has shown
// no module yet stands in grey).
void ShowDeviceInfo(const DeviceInfoLabels &labels, const DeviceInfoTexts &texts);
// The texts the labels show now.
DeviceInfoTexts ShownDeviceInfo(const DeviceInfoLabels &labels);

} // namespace Vorlix
