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

#include <algorithm>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmOptions.");

// The port frame is wider than the port names alone would need: the device each name maps to
// stands beside it. The second frame grows with its check box's text in the dialog's font; the
// buttons stay right-aligned under it.
constexpr int PortFrameLeft = 120;
constexpr int PortFrameWidth = 3255;
constexpr int FrameGap = 165;
constexpr int OtherFrameLeft = PortFrameLeft + PortFrameWidth + FrameGap;
constexpr int OtherFrameMinWidth = 2475;
constexpr int CheckLeft = 180;
constexpr int FrameTop = 180;
constexpr int FrameHeight = 1575;
constexpr int ButtonWidth = 1035;
constexpr int ButtonHeight = 375;
constexpr int ButtonTop = 1920;
constexpr int ClientHeight = 2430;
constexpr int OptionTops[frmOptions::PortCount] = {360, 645, 915, 1200};

} // namespace

frmOptions::frmOptions(ProgramSettings &settings, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_settings(settings)
{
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
    m_chkCompare = new QCheckBox(QStringLiteral("po zápisu provést porovnání"), otherFrame);
    m_chkCompare->setToolTip(QStringLiteral("Po zápisu provede porovnání dat z modul a projektu."));
    m_chkMarks = new QCheckBox(QStringLiteral("značky v buňkách tabulky"), otherFrame);
    m_chkMarks->setToolTip(
        QStringLiteral("Buňky tabulky spínání ukazují stav i tečkou (zapnuto) nebo kroužkem."));
    const int checkWidth =
        PixelsToTwipsX(std::max(m_chkCompare->sizeHint().width(), m_chkMarks->sizeHint().width()));
    const int otherFrameWidth = std::max(OtherFrameMinWidth, CheckLeft + checkWidth + 180);
    PlaceTwips(otherFrame, OtherFrameLeft, FrameTop, otherFrameWidth, FrameHeight);
    PlaceTwips(m_chkCompare, CheckLeft, 240, checkWidth, 255);
    PlaceTwips(m_chkMarks, CheckLeft, 555, checkWidth, 255);

    const int cancelLeft = OtherFrameLeft + otherFrameWidth - ButtonWidth;
    auto *cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    PlaceTwips(cmdOK, cancelLeft - 1200, ButtonTop, ButtonWidth, ButtonHeight);
    cmdOK->setDefault(true);
    auto *cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    PlaceTwips(cmdCancel, cancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    SetUpFixedDialog(this, mainWindow, OtherFrameLeft + otherFrameWidth + 135, ClientHeight);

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
        m_chkMarks->setChecked(m_settings.cellMarks);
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
        m_settings.cellMarks = m_chkMarks->isChecked();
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
