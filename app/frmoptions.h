#pragma once

// frmOptions: the program settings dialog. It changes the program settings record only (the
// port, the device behind each port and compare-after-write); settings.ini is written when the
// program ends. Each port offers the serial devices found on the machine in an editable list;
// "Vyzkoušet" reads the module identity on the device and shows the result in the dialog. The
// lists follow adapters being plugged in or out while the dialog is open.

#include "device/portdiscovery.h"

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

class frmOptions : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PortCount = 4;

    // The devices offered come from `ports` (the system's when none is given).
    frmOptions(ProgramSettings &settings, QWidget *mainWindow,
               const PortInfoSource *ports = nullptr);

    QRadioButton *optCom(int index) const { return m_optCom[index]; }
    // The device a port option maps to, beside it: found devices to pick, or one typed.
    QComboBox *deviceCombo(int index) const { return m_cboDevice[index]; }
    QPushButton *tryButton(int index) const { return m_cmdTry[index]; }
    // The outcome of the last trial.
    QLabel *trialLabel() const { return m_lblTrial; }
    QCheckBox *chkCompare() const { return m_chkCompare; }
    // The device the combo box names: the path of a found device, or the text typed.
    QString deviceOf(int index) const;
    QCheckBox *chkMarks() const { return m_chkMarks; }

    // Offers the devices found now, keeping what each field holds; runs when devices come or go.
    void refreshDevices();

    void cmdTry_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    // A trial is running.
    bool trying() const { return m_trial != nullptr; }
    // Storno, Esc and the close box also stop a running trial.
    void reject() override;

private:
    // Tries the device of port field `index`.
    QCoro::Task<void> tryDevice(int index);

    void Form_Load();
    void Center();
    void InitControls();

    ProgramSettings &m_settings;
    SystemPortInfoSource m_systemPorts;
    const PortInfoSource *m_ports;
    QRadioButton *m_optCom[PortCount] = {};
    QComboBox *m_cboDevice[PortCount] = {};
    QPushButton *m_cmdTry[PortCount] = {};
    QLabel *m_lblTrial = nullptr;
    QCheckBox *m_chkCompare = nullptr;
    QCheckBox *m_chkMarks = nullptr;
    // The running trial's transfer; it stops a read at once.
    std::shared_ptr<TransferMonitor> m_trial;
};

} // namespace Vorlix
