/*
 * A fixed-size dialog for the program settings: which of four serial ports is used, the device
 * each port name opens, comparison after writing, and cell marks. The constructor builds both
 * group boxes on twips grids. It fills the device lists from the port source, which is the
 * system's unless one is passed, and refills them whenever SerialPortWatch reports a change.
 * setUpContents then loads the controls from the settings. Each trial button runs tryDevice as a
 * coroutine that tries the device and shows the outcome under the frames. confirm writes the
 * controls back into the settings record; reject first asks a running trial to cancel.
 */
#include "app/dialogs/settingsdialog.h"

#include "app/common/dialogwindow.h"
#include "app/common/portfield.h"
#include "app/common/textfit.h"
#include "app/common/twips.h"
#include "device/flows/portdiscovery.h"
#include "device/link/serialportwatch.h"
#include "device/link/transfermonitor.h"
#include "editor/twipsgrid.h"
#include "model/failure.h"
#include "model/programsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmOptions.");

// The port frame is wider than the port names alone would need: the device each name maps to
// and its trial button stand beside it. The second frame grows with its check box's text in the
// dialog's font; the outcome of a trial spans both frames under them, the buttons stay
// right-aligned under that.
constexpr int PortFrameLeft = 120;
constexpr int DeviceLeft = 1380;
constexpr int DeviceWidth = 3600;
// The derived positions, in twips: TryLeft = 1380 + 3600 + 60 = 5040, PortFrameWidth = 5040 + 1140
// + 120 = 6300, and OtherFrameLeft below = 120 + 6300 + 165 = 6585.
constexpr int TryLeft = DeviceLeft + DeviceWidth + 60;
constexpr int TryWidth = 1140;
constexpr int PortFrameWidth = TryLeft + TryWidth + 120;
constexpr int FrameGap = 165;
constexpr int OtherFrameLeft = PortFrameLeft + PortFrameWidth + FrameGap;
constexpr int OtherFrameMinWidth = 2475;
constexpr int CheckLeft = 180;
constexpr int FrameTop = 180;
constexpr int FrameHeight = 1575;
constexpr int ButtonWidth = 1035;
constexpr int ButtonHeight = 375;
constexpr int TrialTop = 1860;
constexpr int TrialHeight = 1020;
// ButtonTop = 1860 + 1020 + 60 = 2940, and ClientHeight = 2940 + 510 = 3450.
constexpr int ButtonTop = TrialTop + TrialHeight + 60;
constexpr int ClientHeight = ButtonTop + 510;
// The top of each port row within its frame, one per port, 300 twips apart.
constexpr int OptionTops[SettingsDialog::PortCount] = {375, 675, 975, 1275};
constexpr int RowHeight = 300;

} // namespace

SettingsDialog::SettingsDialog(ProgramSettings &settings, QWidget *mainWindow,
                               const PortInfoSource *ports)
    : QDialog(mainWindow)
    , m_settings(settings)
    , m_ports(ports ? ports : &m_systemPorts)
{
    auto *portFrame = new QGroupBox(QStringLiteral("Komunikační port"), this);
    for (int i = 0; i < PortCount; ++i) {
        // The '&' before the digit makes Alt plus the port's number select that port.
        m_portRadio[i] = new QRadioButton(QStringLiteral("COM&%1").arg(i + 1), portFrame);
        m_portRadio[i]->setToolTip(QStringLiteral("Nastaví komunikační port na COM%1.").arg(i + 1));
        m_deviceCombo[i] = new QComboBox(portFrame);
        setUpPortField(m_deviceCombo[i]);
        m_deviceCombo[i]->setToolTip(
            QStringLiteral("Zařízení portu COM%1: vyberte nalezené nebo zadejte cestu.")
                .arg(i + 1));
        m_tryButton[i] = new QPushButton(QStringLiteral("Vyzkoušet"), portFrame);
        m_tryButton[i]->setToolTip(QStringLiteral("Přečte identifikaci modulu na tomto zařízení."));
        // i is captured by value, so each button tries its own row's device.
        connect(m_tryButton[i], &QPushButton::clicked, this, [this, i] { tryCalibration(i); });
    }
    // The rows move down together when the top one would sit on the frame's title.
    const int portsDown = twipsBelowTitle(portFrame, OptionTops[0] - 30);
    QList<TwipsPlace> rows;
    for (int i = 0; i < PortCount; ++i) {
        const int top = OptionTops[i] + portsDown;
        // The field and button start 30 twips above the radio and are 300 high against its 255.
        rows += {{m_portRadio[i], 420, top, 960, 255},
                 {m_deviceCombo[i], DeviceLeft, top - 30, DeviceWidth, RowHeight},
                 {m_tryButton[i], TryLeft, top - 30, TryWidth, RowHeight}};
    }
    setTwipsGrid(portFrame, QSize(PortFrameWidth, FrameHeight), rows);

    auto *otherFrame = new QGroupBox(QStringLiteral("Ostatní"), this);
    m_compareCheck = new QCheckBox(QStringLiteral("po zápisu provést porovnání"), otherFrame);
    m_compareCheck->setToolTip(
        QStringLiteral("Po zápisu provede porovnání dat z modul a projektu."));
    m_marksCheck = new QCheckBox(QStringLiteral("značky v buňkách tabulky"), otherFrame);
    m_marksCheck->setToolTip(
        QStringLiteral("Buňky tabulky spínání ukazují stav i tečkou (zapnuto) nebo kroužkem."));
    // The second frame follows the wider check box. A 2000-twip text gives max(2475, 180 + 2000 +
    // 180) = 2475; a 2400-twip one gives 2760.
    const int checkWidth = pixelsToTwipsX(
        std::max(m_compareCheck->sizeHint().width(), m_marksCheck->sizeHint().width()));
    const int otherFrameWidth = std::max(OtherFrameMinWidth, CheckLeft + checkWidth + 180);
    const int checksDown = twipsBelowTitle(otherFrame, 240);
    setTwipsGrid(otherFrame, QSize(otherFrameWidth, FrameHeight),
                 {{m_compareCheck, CheckLeft, 240 + checksDown, checkWidth, 255},
                  {m_marksCheck, CheckLeft, 555 + checksDown, checkWidth, 255}});

    m_trialLabel = new QLabel(this);
    m_trialLabel->setWordWrap(true);
    m_trialLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Cancel's right edge lines up with the second frame's right edge; OK stands 1200 twips to its
    // left.
    const int cancelLeft = OtherFrameLeft + otherFrameWidth - ButtonWidth;
    auto *okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("&Storno"), this);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsDialog::cancel);

    setUpFixedDialog(this, mainWindow);
    // The client width leaves 135 twips to the right of the second frame.
    setTwipsGrid(this, QSize(OtherFrameLeft + otherFrameWidth + 135, ClientHeight),
                 {{portFrame, PortFrameLeft, FrameTop, PortFrameWidth, FrameHeight},
                  {otherFrame, OtherFrameLeft, FrameTop, otherFrameWidth, FrameHeight},
                  {m_trialLabel, PortFrameLeft, TrialTop,
                   OtherFrameLeft + otherFrameWidth - PortFrameLeft, TrialHeight},
                  {okButton, cancelLeft - 1200, ButtonTop, ButtonWidth, ButtonHeight},
                  {cancelButton, cancelLeft, ButtonTop, ButtonWidth, ButtonHeight}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(this);
    // The lists are filled once now, then again on each change the watch reports.
    refreshDevices();
    // The watch is parented to the dialog and is deleted with it.
    connect(new SerialPortWatch(this), &SerialPortWatch::changed, this,
            &SettingsDialog::refreshDevices);

    setUpContents();
}

void SettingsDialog::refreshDevices()
{
    const QList<FoundPort> found = m_ports->ports();
    for (QComboBox *combo : m_deviceCombo)
        fillPortField(combo, found);
}

void SettingsDialog::setUpContents()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        center();
        at(30);
        initControls();
        at(40);
        setWindowTitle(QStringLiteral("Nastavení programu"));
    });
}

void SettingsDialog::center()
{
    guardedVoid(Module + QStringLiteral("Center"), [&](Steps &at) {
        at(10);
        centerOver(this, parentWidget());
    });
}

void SettingsDialog::initControls()
{
    guardedVoid(Module + QStringLiteral("InitControls"), [&](Steps &at) {
        at(10);
        // A stored index above 3 would overrun the four radio buttons, so it is reset to 1 before
        // it indexes m_portRadio.
        if (m_settings.port > 3)
            m_settings.port = 1;
        at(20);
        m_portRadio[m_settings.port]->setChecked(true);
        at(30);
        // Any nonzero stored value checks the box.
        m_compareCheck->setChecked(m_settings.compareAfterWrite != 0);
        m_marksCheck->setChecked(m_settings.cellMarks);
        at(40);
        for (int i = 0; i < PortCount; ++i) {
            // No found device is picked yet: the field shows what the port opens now.
            m_deviceCombo[i]->setCurrentIndex(-1);
            m_deviceCombo[i]->setEditText(deviceForPortName(portName(i), m_settings));
        }
    });
}

void SettingsDialog::confirm()
{
    guardedEvent(Module + QStringLiteral("cmdOK_Click"), [&](Steps &at) {
        at(10);
        // If no radio is checked, the port stays 1.
        m_settings.port = 1;
        for (int i = 0; i < PortCount; ++i) {
            if (m_portRadio[i]->isChecked())
                m_settings.port = static_cast<quint8>(i);
        }
        at(20);
        m_settings.compareAfterWrite = m_compareCheck->isChecked() ? 1 : 0;
        at(25);
        // Only a device that differs from what the port opens now becomes an entry of its own.
        for (int i = 0; i < PortCount; ++i) {
            const QString device = deviceOf(i);
            // Empty fields and fields that match the current mapping add nothing. insert replaces
            // an existing entry for the same port name, and no entry is ever removed here.
            if (!device.isEmpty() && device != deviceForPortName(portName(i), m_settings))
                m_settings.portDevices.insert(portName(i), device);
        }
        m_settings.cellMarks = m_marksCheck->isChecked();
        at(30);
        accept();
    });
}

QString SettingsDialog::deviceOf(int index) const
{
    return portFieldDevice(m_deviceCombo[index]);
}

void SettingsDialog::tryCalibration(int index)
{
    // Does nothing while trying() reports a trial, so a second click starts no second trial.
    if (trying())
        return;
    // The returned task is not awaited; tryDevice carries on by itself across its await.
    tryDevice(index);
}

QCoro::Task<void> SettingsDialog::tryDevice(int index)
{
    const QString device = deviceOf(index);
    m_trialLabel->setText(QStringLiteral("%1: zkouším…").arg(device));
    // Storno stays: it stops the trial. The button pressed keeps the focus (a disabled one would
    // hand it to the next port's field) and ignores clicks while the trial runs.
    for (QPushButton *button : m_tryButton) {
        if (button != m_tryButton[index])
            button->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The same monitor goes to tryPort and stays in m_trial, so reject can ask it to cancel.
    m_trial = std::make_shared<TransferMonitor>();
    // The QPointer turns null if the dialog is deleted during the await, so no member is touched
    // after that.
    const QPointer<SettingsDialog> alive(this);
    const PortTrial trial = co_await tryPort(device, m_settings.portDevices, {}, m_trial);
    // The cursor is restored before the liveness check, so it comes back even when the dialog is
    // gone.
    QApplication::restoreOverrideCursor();
    if (!alive)
        co_return;
    // With m_trial cleared, reject has no trial left to cancel.
    m_trial.reset();
    for (QPushButton *button : m_tryButton)
        button->setEnabled(true);
    // A cancelled trial clears the line; any other outcome shows the device and the trial's text.
    m_trialLabel->setText(trial.outcome == TrialOutcome::Cancelled
                              ? QString()
                              : device + QStringLiteral(": ") + trial.text);
}

void SettingsDialog::reject()
{
    // A running trial is asked to stop before the dialog closes.
    if (m_trial)
        m_trial->requestCancel();
    QDialog::reject();
}

void SettingsDialog::cancel()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        reject();
    });
}

} // namespace Vorlix
