#pragma once

// SettingsDialog: the program settings dialog. It changes the program settings record only (the
// port, the device behind each port and compare-after-write); settings.ini is written when the
// program ends. Each port offers the serial devices found on the machine in an editable list;
// "Vyzkoušet" reads the module identity on the device and shows the result in the dialog. The
// lists follow adapters being plugged in or out while the dialog is open.

#include "device/flows/portdiscovery.h"

#include <QDialog>

#include <QCoro/QCoroTask>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Vorlix {

struct ProgramSettings;
class TransferMonitor;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PortCount = 4;

    // The devices offered come from `ports` (the system's when none is given).
    SettingsDialog(ProgramSettings &settings, QWidget *mainWindow,
                   const PortInfoSource *ports = nullptr);

    QRadioButton *portRadio(int index) const { return m_portRadio[index]; }
    // The device a port option maps to, beside it: found devices to pick, or one typed.
    QComboBox *deviceCombo(int index) const { return m_deviceCombo[index]; }
    QPushButton *tryButton(int index) const { return m_tryButton[index]; }
    // The outcome of the last trial.
    QLabel *trialLabel() const { return m_trialLabel; }
    QCheckBox *compareCheck() const { return m_compareCheck; }
    // The device the combo box names: the path of a found device, or the text typed.
    QString deviceOf(int index) const;
    QCheckBox *marksCheck() const { return m_marksCheck; }

    // Offers the devices found now, keeping what each field holds; runs when devices come or go.
    void refreshDevices();

    void tryCalibration(int index);
    void confirm();
    void cancel();
    // A trial is running.
    bool trying() const { return m_trial != nullptr; }
    // Storno, Esc and the close box also stop a running trial.
    void reject() override;

private:
    // Tries the device of port field `index`.
    QCoro::Task<void> tryDevice(int index);

    void setUpContents();
    void center();
    void initControls();

    ProgramSettings &m_settings;
    SystemPortInfoSource m_systemPorts;
    const PortInfoSource *m_ports;
    QRadioButton *m_portRadio[PortCount] = {};
    QComboBox *m_deviceCombo[PortCount] = {};
    QPushButton *m_tryButton[PortCount] = {};
    QLabel *m_trialLabel = nullptr;
    QCheckBox *m_compareCheck = nullptr;
    QCheckBox *m_marksCheck = nullptr;
    // The running trial's transfer; it stops a read at once.
    std::shared_ptr<TransferMonitor> m_trial;
};

} // namespace Vorlix
