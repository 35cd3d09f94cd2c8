/*
 * Builds the About dialog from sizes given in twips. The constructor creates the logo, the
 * information frame with its seven lines and two buttons, and the licence band. Form_Load then
 * fills the texts and calls Resize, which measures them and places every control. The system
 * information button is shown only when Form_Load is given an executable program. Form_Load keeps
 * that program's path in the button's "tag" property, and the click handler reads it back to start
 * the program.
 */
#include "app/frmabout.h"

#include "app/appicons.h"
#include "app/dialogwindow.h"
#include "app/twips.h"
#include "editor/panelcolours.h"
#include "model/failure.h"
#include "model/userinterface.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtGlobal>

#include <algorithm>

namespace Vorlix {

namespace {

// Prefixed to each handler's name to form its guard label.
const QString Module = QStringLiteral("frmAbout.");

// Shown in m_lines[3] through VersionLine.
constexpr int VersionMajor = 1;
constexpr int VersionMinor = 1;
constexpr int VersionRevision = 0;

// Places of the controls, twips.
constexpr int LogoWidth = 510;
constexpr int LogoHeight = 3795;
constexpr int ButtonWidth = 1215;
constexpr int ButtonHeight = 375;
constexpr int Gap = 180;
// Top of each frame line, measured from the frame's top; m_lines[i] is placed at LineTops[i]. The
// larger steps from 360 to 1020 and from 1260 to 2280 separate the title, the version and the
// maker groups.
constexpr int LineTops[frmAbout::LineCount] = {120, 360, 1020, 1260, 2280, 2520, 2880};
constexpr int LineHeight = 225;
// The licence and Qt band under the logo and the frame.
constexpr int LicenceTextHeight = 1800;
constexpr int LicenceTextGap = 60;

// Graphical system information programs, the most complete first.
const QStringList SystemInfoPrograms = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                        QStringLiteral("kinfocenter"), QStringLiteral("lshw-gtk")};

// Font of the frame lines and the licence band. Each call builds a new QFont, so callers can add
// bold or underline to their copy. The style hint lets Qt fall back to a sans-serif family where
// the named one is missing.
QFont labelFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QString VersionLine(int major, int minor, int revision)
{
    // The minor number is padded to two digits and the revision to three, with zeros: 2, 5, 17
    // gives "verze 2.05   rev. 017".
    return QStringLiteral("verze %1.%2   rev. %3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

QString QtVersionLine(const QString &running, const QString &builtWith)
{
    const QString line = QStringLiteral("Qt ") + running;
    // An empty or equal build version adds nothing: running "6.5.0" with built "6.5.0" gives "Qt
    // 6.5.0".
    if (builtWith.isEmpty() || builtWith == running)
        return line;
    return line + QStringLiteral(" (sestaveno s Qt %1)").arg(builtWith);
}

QString LicenceText()
{
    QFile file(QStringLiteral(":/vorlix/LICENSE"));
    // If the resource cannot be opened, the licence box stays empty.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Splits at blank lines, including lines holding only white space. simplified() then turns
    // each paragraph's inner line breaks and runs of white space into single spaces, and the
    // paragraphs are rejoined with one empty line between them.
    static const QRegularExpression paragraphBreak(QStringLiteral("\\n\\s*\\n"));
    QStringList paragraphs = QString::fromUtf8(file.readAll()).trimmed().split(paragraphBreak);
    for (QString &paragraph : paragraphs)
        paragraph = paragraph.simplified();
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString FindSystemInfoProgram(const QStringList &searchPaths)
{
    // The first name found, in list order, wins; the isExecutable check skips a hit that cannot be
    // run.
    for (const QString &name : SystemInfoPrograms) {
        const QString found = QStandardPaths::findExecutable(name, searchPaths);
        if (!found.isEmpty() && QFileInfo(found).isExecutable())
            return found;
    }
    return QString();
}

QStringList frmAbout::MakerLines()
{
    return {QStringLiteral("© 2026 Vorlix"), QStringLiteral("Česká republika"),
            QStringLiteral("vorlix@vorlix.cz")};
}

frmAbout::frmAbout(QWidget *mainWindow)
    : frmAbout(mainWindow, FindSystemInfoProgram())
{}

frmAbout::frmAbout(QWidget *mainWindow, const QString &systemInfoProgram)
    : QDialog(mainWindow)
{
    // Starting client size in twips; Resize later sets the final fixed size from the texts.
    SetUpFixedDialog(this, mainWindow, 4635, 4155);
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);

    m_imgLogo = new QLabel(this);
    m_imgLogo->setPixmap(RenderSvg(QStringLiteral(":/vorlix/logo.svg"),
                                   QSize(TwipsToPixelsX(LogoWidth), TwipsToPixelsY(LogoHeight))));
    m_fraInfo = new QWidget(this);
    for (int i = 0; i < LineCount; ++i) {
        m_lines[i] = new QLabel(m_fraInfo);
        m_lines[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_lines[i]->setFont(labelFont());
    }
    // The heading lines in the highlight colour and the address as a link, blue; under a dark
    // palette both made light enough to read on the dialog.
    QPalette colours = palette();
    // Pure blue applies only to a light palette. Under a dark palette, both Highlight and Link are
    // replaced by the dialog's own palette colours, made readable against the window colour by
    // readableOn.
    colours.setColor(QPalette::Link, QColor(0, 0, 255));
    if (isDarkPalette(colours)) {
        const QColor back = colours.color(QPalette::Window);
        colours.setColor(QPalette::Highlight,
                         readableOn(palette().color(QPalette::Highlight), back));
        colours.setColor(QPalette::Link, readableOn(palette().color(QPalette::Link), back));
    }
    // m_lines 0 to 2 take the highlight colour; Form_Load leaves 0 and 1 empty, so only the title
    // in m_lines[2] shows it.
    for (int i : {0, 1, 2}) {
        m_lines[i]->setPalette(colours);
        m_lines[i]->setForegroundRole(QPalette::Highlight);
    }
    QFont bold = labelFont();
    bold.setBold(true);
    m_lines[2]->setFont(bold);
    QFont underlined = labelFont();
    underlined.setUnderline(true);
    // Index 6 is the last of the maker lines that Form_Load writes from index 4 on.
    m_lines[6]->setFont(underlined);
    m_lines[6]->setPalette(colours);
    m_lines[6]->setForegroundRole(QPalette::Link);

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), m_fraInfo);
    m_cmdOK->setToolTip(QStringLiteral("Uzavření okna."));
    // As the default button, OK is pressed by Enter.
    m_cmdOK->setDefault(true);
    m_cmdSystemInfo = new QPushButton(QStringLiteral("&Informace"), m_fraInfo);
    m_cmdSystemInfo->setToolTip(QStringLiteral("Spuštění aplikace \"Informace o systému\"."));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(m_cmdSystemInfo, &QPushButton::clicked, this, &frmAbout::cmdSystemInfo_Click);

    m_licenceLine = new QLabel(QStringLiteral("Licence: MIT"), this);
    m_licenceLine->setFont(labelFont());
    m_licenceText = new QPlainTextEdit(LicenceText(), this);
    m_licenceText->setReadOnly(true);
    m_licenceText->setFont(labelFont());
    m_licenceText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_licenceText->setToolTip(QStringLiteral("Plné znění licence programu."));
    // qVersion() is the Qt the program runs with and QT_VERSION_STR the one it was compiled
    // against; QtVersionLine names both only when they differ.
    m_qtVersionLine = new QLabel(
        QtVersionLine(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)), this);
    m_qtVersionLine->setFont(labelFont());
    m_aboutQt = new QPushButton(QStringLiteral("O &Qt"), this);
    m_aboutQt->setToolTip(QStringLiteral("Informace o knihovně Qt, se kterou program běží."));
    connect(m_aboutQt, &QPushButton::clicked, this, &frmAbout::showAboutQt);

    // Form_Load runs first, so the dialog is centred at the size that Resize gave it.
    Form_Load(systemInfoProgram);
    CenterOver(this, mainWindow);
}

void frmAbout::Form_Load(const QString &systemInfoProgram)
{
    guardedVoid(
        Module + QStringLiteral("Form_Load"),
        [&](Steps &at) {
            at(10);
            setWindowTitle(AppTitle);
            at(20);
            // The button starts hidden with an empty tag, so a failed check below leaves it
            // hidden, and Resize then centres OK on its own.
            m_cmdSystemInfo->hide();
            m_cmdSystemInfo->setProperty("tag", QString());
            at(30);
            // Checked here as well because the two-argument constructor accepts any path.
            if (!systemInfoProgram.isEmpty() && QFileInfo(systemInfoProgram).isExecutable()) {
                m_cmdSystemInfo->setProperty("tag", systemInfoProgram);
                m_cmdSystemInfo->setVisible(true);
            }
            at(40);
            m_lines[0]->setText(QString());
            m_lines[1]->setText(QString());
            m_lines[2]->setText(AppTitle);
            at(50);
            m_lines[3]->setText(VersionLine(VersionMajor, VersionMinor, VersionRevision));
            at(60);
            const QStringList maker = MakerLines();
            // MakerLines must return at most three entries, because indices 4 to 6 are the last of
            // the LineCount labels.
            for (int i = 0; i < maker.size(); ++i)
                m_lines[4 + i]->setText(maker.at(i));
            at(70);
            Resize();
        },
        GuardLevel::Inner, true);
}

void frmAbout::Resize()
{
    guardedVoid(Module + QStringLiteral("Resize"), [&](Steps &at) {
        at(10);
        PlaceTwips(m_imgLogo, Gap, Gap, LogoWidth, LogoHeight);
        at(20);
        // The client area is what this dialog sizes; the window frame is the system's.
        int contentWidth = ButtonWidth + Gap + ButtonWidth;
        for (QLabel *label : m_lines) {
            const int textWidth = PixelsToTwipsX(label->fontMetrics().horizontalAdvance(
                label->text().isEmpty() ? QStringLiteral(" ") : label->text()));
            contentWidth = std::max(contentWidth, textWidth);
        }
        at(30);
        const int frameLeft = Gap + LogoWidth + Gap;
        // A Gap is added on each side of the widest content.
        const int frameWidth = contentWidth + 2 * Gap;
        const int frameHeight = LogoHeight;
        PlaceTwips(m_fraInfo, frameLeft, Gap, frameWidth, frameHeight);
        at(40);
        for (int i = 0; i < LineCount; ++i)
            PlaceTwips(m_lines[i], 0, LineTops[i], frameWidth, LineHeight);
        at(50);
        // The buttons sit on the frame's bottom edge, and the frame is as tall as the logo. With
        // the system button hidden, OK is centred; otherwise OK sits at the left and the system
        // button at the right, each one Gap in from the edge.
        const int buttonTop = frameHeight - ButtonHeight;
        if (m_cmdSystemInfo->isHidden()) {
            PlaceTwips(m_cmdOK, (frameWidth - ButtonWidth) / 2, buttonTop, ButtonWidth,
                       ButtonHeight);
        } else {
            PlaceTwips(m_cmdOK, Gap, buttonTop, ButtonWidth, ButtonHeight);
            PlaceTwips(m_cmdSystemInfo, frameWidth - Gap - ButtonWidth, buttonTop, ButtonWidth,
                       ButtonHeight);
        }
        at(60);
        // The licence and the Qt line under the logo and the frame, as wide as both, or wider
        // when the Qt line and its button need it.
        const int qtLineWidth = PixelsToTwipsX(m_qtVersionLine->fontMetrics().horizontalAdvance(
                                    m_qtVersionLine->text())) +
                                Gap;
        // The band runs from x = Gap to the frame's right edge. At the minimum content width of
        // 2610, the frame is 2970 wide and starts at 870, so the band is 870 + 2970 − 180 = 3660
        // wide, unless the Qt line plus its button needs more.
        const int bandWidth = std::max(frameLeft + frameWidth - Gap, qtLineWidth + ButtonWidth);
        int top = Gap + LogoHeight + Gap;
        PlaceTwips(m_licenceLine, Gap, top, bandWidth, LineHeight);
        top += LineHeight + LicenceTextGap;
        PlaceTwips(m_licenceText, Gap, top, bandWidth, LicenceTextHeight);
        top += LicenceTextHeight + Gap;
        PlaceTwips(m_qtVersionLine, Gap, top, bandWidth - ButtonWidth, ButtonHeight);
        PlaceTwips(m_aboutQt, Gap + bandWidth - ButtonWidth, top, ButtonWidth, ButtonHeight);
        top += ButtonHeight + Gap;
        // The band plus a Gap on each side, and the height reached by top; with the minimum band
        // of 3660, the width is 4020 twips.
        setFixedSize(TwipsToPixelsX(Gap + bandWidth + Gap), TwipsToPixelsY(top));
    });
}

void frmAbout::cmdOK_Click()
{
    guardedVoid(
        Module + QStringLiteral("cmdOK_Click"),
        [&](Steps &at) {
            at(10);
            accept();
        },
        GuardLevel::Outermost, true);
}

void frmAbout::cmdSystemInfo_Click()
{
    guardedVoid(
        Module + QStringLiteral("cmdSystemInfo_Click"),
        [&](Steps &at) {
            at(10);
            // Form_Load stores the path in the tag, and that is also the only case in which it
            // makes the button visible.
            const QString program = m_cmdSystemInfo->property("tag").toString();
            at(20);
            // A failed start is thrown as a Failure with FileNotFound, for the Outermost guard to
            // handle.
            if (!QProcess::startDetached(program, {}))
                throw Failure(ErrNo::FileNotFound,
                              QStringLiteral("Program %1 nelze spustit.").arg(program));
        },
        GuardLevel::Outermost, true);
}

void frmAbout::showAboutQt()
{
    QMessageBox::aboutQt(this, QStringLiteral("O Qt"));
}

} // namespace Vorlix
