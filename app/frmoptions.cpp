/*
 * Builds the program settings dialog at fixed twip positions: a port frame with four rows of COM
 * option, device field and trial button, an "Ostatní" frame whose check boxes size it, a trial
 * outcome label under both frames, and OK and Storno aligned right. The constructor fills the
 * device fields from m_ports and refills them on each SerialPortWatch change; Form_Load then
 * centres the dialog and copies the settings into the controls. cmdOK_Click writes the controls
 * back into the settings and accepts. A trial runs as a coroutine whose TransferMonitor is kept in
 * m_trial: while it is set, further trials are refused and reject asks it to stop.
 */
#include "app/frmoptions.h"

#include "app/dialogwindow.h"
#include "app/portfield.h"
#include "app/textfit.h"
#include "app/twips.h"
#include "device/portdiscovery.h"
#include "device/serialportwatch.h"
#include "device/transfermonitor.h"
#include "model/failure.h"
#include "model/programsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace Vorlix {

namespace {

// Prefix for the names the guarded handlers run under.
const QString Module = QStringLiteral("frmOptions.");

// The port frame is wider than the port names alone would need: the device each name maps to
// and its trial button stand beside it. The second frame grows with its check box's text in the
// dialog's font; the outcome of a trial spans both frames under them, the buttons stay
// right-aligned under that.
constexpr int PortFrameLeft = 120;
constexpr int DeviceLeft = 1380;
constexpr int DeviceWidth = 3600;
constexpr int TryLeft = DeviceLeft + DeviceWidth + 60;
constexpr int TryWidth = 1140;
// Worked through: TryLeft = 1380 + 3600 + 60 = 5040, PortFrameWidth = 5040 + 1140 + 120 = 6300, so
// the second frame starts at 120 + 6300 + 165 = 6585.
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
constexpr int ButtonTop = TrialTop + TrialHeight + 60;
// ButtonTop = 1860 + 1020 + 60 = 2940, and the client is 2940 + 510 = 3450 twips tall.
constexpr int ClientHeight = ButtonTop + 510;
// Row tops inside the port frame, 300 twips apart; the device field and trial button of a row sit
// 30 twips higher and RowHeight tall.
constexpr int OptionTops[frmOptions::PortCount] = {375, 675, 975, 1275};
constexpr int RowHeight = 300;

} // namespace

frmOptions::frmOptions(ProgramSettings &settings, QWidget *mainWindow, const PortInfoSource *ports)
    : QDialog(mainWindow)
    , m_settings(settings)
    , m_ports(ports ? ports : &m_systemPorts)
{
    auto *portFrame = new QGroupBox(QStringLiteral("Komunikační port"), this);
    PlaceTwips(portFrame, PortFrameLeft, FrameTop, PortFrameWidth, FrameHeight);
    for (int i = 0; i < PortCount; ++i) {
        // "&" makes the port's digit the mnemonic, so Alt with 1 to 4 picks a port.
        m_optCom[i] = new QRadioButton(QStringLiteral("COM&%1").arg(i + 1), portFrame);
        m_optCom[i]->setToolTip(QStringLiteral("Nastaví komunikační port na COM%1.").arg(i + 1));
        PlaceTwips(m_optCom[i], 420, OptionTops[i], 960, 255);
        m_cboDevice[i] = new QComboBox(portFrame);
        SetUpPortField(m_cboDevice[i]);
        m_cboDevice[i]->setToolTip(
            QStringLiteral("Zařízení portu COM%1: vyberte nalezené nebo zadejte cestu.")
                .arg(i + 1));
        PlaceTwips(m_cboDevice[i], DeviceLeft, OptionTops[i] - 30, DeviceWidth, RowHeight);
        m_cmdTry[i] = new QPushButton(QStringLiteral("Vyzkoušet"), portFrame);
        m_cmdTry[i]->setToolTip(QStringLiteral("Přečte identifikaci modulu na tomto zařízení."));
        PlaceTwips(m_cmdTry[i], TryLeft, OptionTops[i] - 30, TryWidth, RowHeight);
        // The lambda holds the row's index, so each button tries its own row's device.
        connect(m_cmdTry[i], &QPushButton::clicked, this, [this, i] { cmdTry_Click(i); });
    }

    auto *otherFrame = new QGroupBox(QStringLiteral("Ostatní"), this);
    m_chkCompare = new QCheckBox(QStringLiteral("po zápisu provést porovnání"), otherFrame);
    m_chkCompare->setToolTip(QStringLiteral("Po zápisu provede porovnání dat z modul a projektu."));
    m_chkMarks = new QCheckBox(QStringLiteral("značky v buňkách tabulky"), otherFrame);
    m_chkMarks->setToolTip(
        QStringLiteral("Buňky tabulky spínání ukazují stav i tečkou (zapnuto) nebo kroužkem."));
    const int checkWidth =
        PixelsToTwipsX(std::max(m_chkCompare->sizeHint().width(), m_chkMarks->sizeHint().width()));
    // Frame width is the check boxes' text plus 180 twips each side, but at least 2475: text of
    // 2000 twips gives 2475, text of 2600 gives 2960.
    const int otherFrameWidth = std::max(OtherFrameMinWidth, CheckLeft + checkWidth + 180);
    PlaceTwips(otherFrame, OtherFrameLeft, FrameTop, otherFrameWidth, FrameHeight);
    PlaceTwips(m_chkCompare, CheckLeft, 240, checkWidth, 255);
    PlaceTwips(m_chkMarks, CheckLeft, 555, checkWidth, 255);
    KeepBelowTitle(portFrame);
    KeepBelowTitle(otherFrame);

    m_lblTrial = new QLabel(this);
    m_lblTrial->setWordWrap(true);
    m_lblTrial->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label runs from the port frame's left edge to the second frame's right edge.
    PlaceTwips(m_lblTrial, PortFrameLeft, TrialTop,
               OtherFrameLeft + otherFrameWidth - PortFrameLeft, TrialHeight);

    // Storno ends at the second frame's right edge; OK stands 1200 twips left of it, leaving 165
    // twips between the buttons.
    const int cancelLeft = OtherFrameLeft + otherFrameWidth - ButtonWidth;
    auto *cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    PlaceTwips(cmdOK, cancelLeft - 1200, ButtonTop, ButtonWidth, ButtonHeight);
    cmdOK->setDefault(true);
    auto *cmdCancel = new QPushButton(QStringLiteral("&Storno"), this);
    PlaceTwips(cmdCancel, cancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    // The client is 135 twips wider than the second frame's right edge and ClientHeight tall.
    SetUpFixedDialog(this, mainWindow, OtherFrameLeft + otherFrameWidth + 135, ClientHeight);
    // Filled before Form_Load, whose InitControls then clears each pick and writes the port's
    // current device over it.
    refreshDevices();
    // The watch is a child of the dialog and goes with it.
    connect(new SerialPortWatch(this), &SerialPortWatch::changed, this,
            &frmOptions::refreshDevices);

    Form_Load();
}

void frmOptions::refreshDevices()
{
    // The ports are queried once and the same list goes to all four fields.
    const QList<FoundPort> found = m_ports->ports();
    for (QComboBox *combo : m_cboDevice)
        FillPortField(combo, found);
}

void frmOptions::Form_Load()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        Center();
        at(30);
        InitControls();
        at(40);
        setWindowTitle(QStringLiteral("Nastavení programu"));
    });
}

void frmOptions::Center()
{
    guardedVoid(Module + QStringLiteral("Center"), [&](Steps &at) {
        at(10);
        CenterOver(this, parentWidget());
    });
}

void frmOptions::InitControls()
{
    guardedVoid(Module + QStringLiteral("InitControls"), [&](Steps &at) {
        at(10);
        // port indexes the four options, 0 to 3; any larger value becomes 1.
        if (m_settings.port > 3)
            m_settings.port = 1;
        at(20);
        m_optCom[m_settings.port]->setChecked(true);
        at(30);
        // compareAfterWrite is numeric: any non-zero value checks the box.
        m_chkCompare->setChecked(m_settings.compareAfterWrite != 0);
        m_chkMarks->setChecked(m_settings.cellMarks);
        at(40);
        for (int i = 0; i < PortCount; ++i) {
            // No found device is picked yet: the field shows what the port opens now.
            m_cboDevice[i]->setCurrentIndex(-1);
            m_cboDevice[i]->setEditText(deviceForPortName(portName(i), m_settings));
        }
    });
}

void frmOptions::cmdOK_Click()
{
    guardedEvent(Module + QStringLiteral("cmdOK_Click"), [&](Steps &at) {
        at(10);
        // Stays 1 if no option is checked; the options share one frame, so at most one is.
        m_settings.port = 1;
        for (int i = 0; i < PortCount; ++i) {
            if (m_optCom[i]->isChecked())
                m_settings.port = static_cast<quint8>(i);
        }
        at(20);
        m_settings.compareAfterWrite = m_chkCompare->isChecked() ? 1 : 0;
        at(25);
        // Only a device that differs from what the port opens now becomes an entry of its own.
        for (int i = 0; i < PortCount; ++i) {
            const QString device = deviceOf(i);
            if (!device.isEmpty() && device != deviceForPortName(portName(i), m_settings))
                m_settings.portDevices.insert(portName(i), device);
        }
        m_settings.cellMarks = m_chkMarks->isChecked();
        at(30);
        accept();
    });
}

QString frmOptions::deviceOf(int index) const
{
    return PortFieldDevice(m_cboDevice[index]);
}

void frmOptions::cmdTry_Click(int index)
{
    // A click while a trial runs is ignored.
    if (trying())
        return;
    // The coroutine is started and not awaited: the click returns at its first suspension and the
    // rest runs when tryPort finishes.
    tryDevice(index);
}

QCoro::Task<void> frmOptions::tryDevice(int index)
{
    const QString device = deviceOf(index);
    m_lblTrial->setText(QStringLiteral("%1: zkouším…").arg(device));
    // Storno stays: it stops the trial. The button pressed keeps the focus (a disabled one would
    // hand it to the next port's field) and ignores clicks while the trial runs.
    for (QPushButton *button : m_cmdTry) {
        if (button != m_cmdTry[index])
            button->setEnabled(false);
    }
    // The wait cursor is set for the whole application, so it is restored after the await even if
    // the dialog is gone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_trial = std::make_shared<TransferMonitor>();
    // The dialog may be deleted while the trial waits; the QPointer tells whether its members may
    // still be touched.
    const QPointer<frmOptions> alive(this);
    // m_trial goes with the trial, so reject can stop it through requestCancel.
    const PortTrial trial = co_await tryPort(device, m_settings.portDevices, {}, m_trial);
    QApplication::restoreOverrideCursor();
    if (!alive)
        co_return;
    // Cleared first, so trying() is false once the buttons are enabled again.
    m_trial.reset();
    for (QPushButton *button : m_cmdTry)
        button->setEnabled(true);
    // A cancelled trial leaves the label empty; any other outcome shows "device: text".
    m_lblTrial->setText(trial.outcome == TrialOutcome::Cancelled
                            ? QString()
                            : device + QStringLiteral(": ") + trial.text);
}

void frmOptions::reject()
{
    // A running trial is asked to stop; the dialog then closes as usual.
    if (m_trial)
        m_trial->requestCancel();
    QDialog::reject();
}

void frmOptions::cmdCancel_Click()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        // Storno takes the same path as Esc and the close box.
        reject();
    });
}

} // namespace Vorlix
