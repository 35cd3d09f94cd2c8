#pragma once

// The two frames of the main window that show a module: "Online měření" (the measurement button
// with its caption and picture and the two values, bound to LiveMeasurement's signals) and
// "Informace o modulu" (the five labels setDeviceInfoFrame fills).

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

// Keeps the measurement button's caption and picture and the labels measuredVoltageLabel and
// measuredAdLabel in step with the measurement's presenter. showPicture puts picture 1 to 5 on the
// button.
class MeasurementFrame : public QObject
{
    Q_OBJECT

public:
    MeasurementFrame(LiveMeasurement &measurement, QAbstractButton *measureButton,
                     std::function<void(int)> showPicture, QLabel *measuredVoltageLabel,
                     QLabel *measuredAdLabel, QObject *parent = nullptr);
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
void showDeviceInfo(const DeviceInfoLabels &labels, const DeviceInfoTexts &texts);
// The texts the labels show now.
DeviceInfoTexts shownDeviceInfo(const DeviceInfoLabels &labels);

} // namespace Vorlix
