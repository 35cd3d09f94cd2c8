#include "app/frmoptions.h"

#include "app/dialogwindow.h"
#include "app/twips.h"
#include "model/failure.h"
#include "model/programsettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmOptions.");

// The frames are wider than the port names and the check box alone would need: the device each
// port name maps to stands beside it, and the check box's text must fit. The buttons stay
// right-aligned under the second frame.
constexpr int PortFrameLeft = 120;
constexpr int PortFrameWidth = 3255;
constexpr int FrameGap = 165;
constexpr int OtherFrameLeft = PortFrameLeft + PortFrameWidth + FrameGap;
constexpr int OtherFrameWidth = 3015;
constexpr int FrameTop = 180;
constexpr int FrameHeight = 1575;
constexpr int ButtonWidth = 1035;
constexpr int ButtonHeight = 375;
constexpr int ButtonTop = 1920;
constexpr int CancelLeft = OtherFrameLeft + OtherFrameWidth - ButtonWidth;
constexpr int OkLeft = CancelLeft - 1200;
constexpr int ClientWidth = OtherFrameLeft + OtherFrameWidth + 135;
constexpr int ClientHeight = 2430;
constexpr int OptionTops[frmOptions::PortCount] = {360, 645, 915, 1200};

} // namespace

frmOptions::frmOptions(ProgramSettings &settings, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_settings(settings)
{
    SetUpFixedDialog(this, mainWindow, ClientWidth, ClientHeight);

    auto *portFrame = new QGroupBox(QStringLiteral("Komunikační port"), this);
    PlaceTwips(portFrame, PortFrameLeft, FrameTop, PortFrameWidth, FrameHeight);
    for (int i = 0; i < PortCount; ++i) {
        m_optCom[i] = new QRadioButton(QStringLiteral("COM&%1").arg(i + 1), portFrame);
        m_optCom[i]->setToolTip(QStringLiteral("Nastaví komunikační port na COM%1.").arg(i + 1));
        PlaceTwips(m_optCom[i], 420, OptionTops[i], 960, 255);
        m_lblDevice[i] = new QLabel(portFrame);
        m_lblDevice[i]->setForegroundRole(QPalette::PlaceholderText);
        PlaceTwips(m_lblDevice[i], 1380, OptionTops[i], PortFrameWidth - 1380 - 120, 255);
    }

    auto *otherFrame = new QGroupBox(QStringLiteral("Ostatní"), this);
    PlaceTwips(otherFrame, OtherFrameLeft, FrameTop, OtherFrameWidth, FrameHeight);
    m_chkCompare = new QCheckBox(QStringLiteral("po zápisu provést porovnání"), otherFrame);
    m_chkCompare->setToolTip(QStringLiteral("Po zápisu provede porovnání dat z modul a projektu."));
    PlaceTwips(m_chkCompare, 180, 240, OtherFrameWidth - 240, 255);

    auto *cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    PlaceTwips(cmdOK, OkLeft, ButtonTop, ButtonWidth, ButtonHeight);
    cmdOK->setDefault(true);
    auto *cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    PlaceTwips(cmdCancel, CancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    Form_Load();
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
        if (m_settings.port > 3)
            m_settings.port = 1;
        at(20);
        m_optCom[m_settings.port]->setChecked(true);
        at(30);
        m_chkCompare->setChecked(m_settings.compareAfterWrite != 0);
        at(40);
        for (int i = 0; i < PortCount; ++i) {
            const QString device = DeviceForPortName(PortName(i), m_settings);
            m_lblDevice[i]->setText(m_lblDevice[i]->fontMetrics().elidedText(
                device, Qt::ElideMiddle, m_lblDevice[i]->width()));
            m_lblDevice[i]->setToolTip(device);
        }
    });
}

void frmOptions::cmdOK_Click()
{
    guardedEvent(Module + QStringLiteral("cmdOK_Click"), [&](Steps &at) {
        at(10);
        m_settings.port = 1;
        for (int i = 0; i < PortCount; ++i) {
            if (m_optCom[i]->isChecked())
                m_settings.port = static_cast<quint8>(i);
        }
        at(20);
        m_settings.compareAfterWrite = m_chkCompare->isChecked() ? 1 : 0;
        at(30);
        accept();
    });
}

void frmOptions::cmdCancel_Click()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        reject();
    });
}

} // namespace Vorlix
