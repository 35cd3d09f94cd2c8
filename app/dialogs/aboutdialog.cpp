/*
 * Builds and lays out the About dialog. The constructor creates every widget and connects the
 * buttons. setUpContents then fills the texts and decides whether the system information button
 * shows, and ends with fitToContents, which measures the texts and places everything on twips
 * grids. The constructor centres the dialog only after that, so it is centred at its final size.
 * The handlers run inside guardedVoid under labels built from Module, with at(n) marking each step
 * reached.
 */
#include "app/dialogs/aboutdialog.h"

#include "app/common/appicons.h"
#include "app/common/dialogwindow.h"
#include "app/common/twips.h"
#include "editor/panelcolours.h"
#include "editor/twipsgrid.h"
#include "model/failure.h"
#include "model/userinterface.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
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

// Prefix of the guarded handlers' labels, giving for example "frmAbout.Form_Load".
const QString Module = QStringLiteral("frmAbout.");

// Fed to versionLine, which pads the minor number to two digits and the revision to three: 1, 1, 0
// gives "verze 1.01   rev. 000".
constexpr int VersionMajor = 1;
constexpr int VersionMinor = 1;
constexpr int VersionRevision = 0;

// Places of the controls, twips.
constexpr int LogoWidth = 510;
constexpr int LogoHeight = 3795;
constexpr int ButtonWidth = 1215;
constexpr int ButtonHeight = 375;
constexpr int Gap = 180;
// Tops of the seven info lines inside the frame, in the order of m_lines. More values than
// LineCount will not compile; fewer would leave zeros.
constexpr int LineTops[AboutDialog::LineCount] = {120, 360, 1020, 1260, 2280, 2520, 2880};
constexpr int LineHeight = 225;
// The licence and Qt band under the logo and the frame.
constexpr int LicenceTextHeight = 1800;
constexpr int LicenceTextGap = 60;

// Graphical system information programs, the most complete first.
const QStringList SystemInfoPrograms = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                        QStringLiteral("kinfocenter"), QStringLiteral("lshw-gtk")};

QFont labelFont()
{
    // If this family is missing, the SansSerif style hint lets Qt substitute a sans-serif font of
    // the same size.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QString versionLine(int major, int minor, int revision)
{
    return QStringLiteral("verze %1.%2   rev. %3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

QString qtVersionText(const QString &running, const QString &builtWith)
{
    // With an empty or equal build version only the running version is shown, so "6.4.2" against
    // "6.4.2" gives just "Qt 6.4.2".
    const QString line = QStringLiteral("Qt ") + running;
    if (builtWith.isEmpty() || builtWith == running)
        return line;
    return line + QStringLiteral(" (sestaveno s Qt %1)").arg(builtWith);
}

QString mitLicenceText()
{
    QFile file(QStringLiteral(":/vorlix/LICENSE"));
    // A missing resource leaves the licence box empty rather than failing the dialog.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A newline, any whitespace, then another newline ends a paragraph, so lines holding only
    // spaces still separate paragraphs. The expression is static so it is compiled once.
    static const QRegularExpression paragraphBreak(QStringLiteral("\\n\\s*\\n"));
    // Trimming first keeps an empty paragraph from appearing at either end.
    QStringList paragraphs = QString::fromUtf8(file.readAll()).trimmed().split(paragraphBreak);
    for (QString &paragraph : paragraphs)
        paragraph = paragraph.simplified();
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString findSystemInfoProgram(const QStringList &searchPaths)
{
    for (const QString &name : SystemInfoPrograms) {
        // An empty searchPaths makes findExecutable search the system PATH. The extra isExecutable
        // check skips a file that is found but cannot be run.
        const QString found = QStandardPaths::findExecutable(name, searchPaths);
        if (!found.isEmpty() && QFileInfo(found).isExecutable())
            return found;
    }
    return QString();
}

QStringList AboutDialog::makerLines()
{
    return {QStringLiteral("© 2026 Vorlix"), QStringLiteral("Česká republika"),
            QStringLiteral("vorlix@vorlix.cz")};
}

AboutDialog::AboutDialog(QWidget *mainWindow)
    : AboutDialog(mainWindow, findSystemInfoProgram())
{}

AboutDialog::AboutDialog(QWidget *mainWindow, const QString &systemInfoProgram)
    : QDialog(mainWindow)
{
    setUpFixedDialog(this, mainWindow);
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);

    m_logoLabel = new QLabel(this);
    m_logoLabel->setPixmap(renderSvg(QStringLiteral(":/vorlix/logo.svg"),
                                     QSize(twipsToPixelsX(LogoWidth), twipsToPixelsY(LogoHeight))));
    m_infoFrame = new QWidget(this);
    for (int i = 0; i < LineCount; ++i) {
        m_lines[i] = new QLabel(m_infoFrame);
        m_lines[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_lines[i]->setFont(labelFont());
    }
    // The heading lines in the highlight colour and the address as a link, blue; under a dark
    // palette both made light enough to read on the dialog.
    QPalette colours = palette();
    // Links are forced to pure blue first. Under a dark palette the highlight and link colours are
    // then replaced by variants readable on the window colour.
    colours.setColor(QPalette::Link, QColor(0, 0, 255));
    if (isDarkPalette(colours)) {
        const QColor back = colours.color(QPalette::Window);
        colours.setColor(QPalette::Highlight,
                         readableOn(palette().color(QPalette::Highlight), back));
        colours.setColor(QPalette::Link, readableOn(palette().color(QPalette::Link), back));
    }
    for (int i : {0, 1, 2}) {
        m_lines[i]->setPalette(colours);
        m_lines[i]->setForegroundRole(QPalette::Highlight);
    }
    QFont bold = labelFont();
    bold.setBold(true);
    m_lines[2]->setFont(bold);
    QFont underlined = labelFont();
    underlined.setUnderline(true);
    m_lines[6]->setFont(underlined);
    m_lines[6]->setPalette(colours);
    m_lines[6]->setForegroundRole(QPalette::Link);

    m_okButton = new QPushButton(QStringLiteral("&OK"), m_infoFrame);
    m_okButton->setToolTip(QStringLiteral("Uzavření okna."));
    m_okButton->setDefault(true);
    m_systemInfoButton = new QPushButton(QStringLiteral("&Informace"), m_infoFrame);
    m_systemInfoButton->setToolTip(QStringLiteral("Spuštění aplikace \"Informace o systému\"."));
    connect(m_okButton, &QPushButton::clicked, this, &AboutDialog::confirm);
    connect(m_systemInfoButton, &QPushButton::clicked, this, &AboutDialog::showSystemInfo);

    m_licenceLine = new QLabel(QStringLiteral("Licence: MIT"), this);
    m_licenceLine->setFont(labelFont());
    m_licenceText = new QPlainTextEdit(mitLicenceText(), this);
    m_licenceText->setReadOnly(true);
    m_licenceText->setFont(labelFont());
    m_licenceText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_licenceText->setToolTip(QStringLiteral("Plné znění licence programu."));
    // qVersion() is the library loaded at run time and QT_VERSION_STR the headers compiled
    // against, so the two differ after a Qt update without a rebuild.
    m_qtVersionLine = new QLabel(
        qtVersionText(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)), this);
    m_qtVersionLine->setFont(labelFont());
    m_aboutQt = new QPushButton(QStringLiteral("O &Qt"), this);
    m_aboutQt->setToolTip(QStringLiteral("Informace o knihovně Qt, se kterou program běží."));
    connect(m_aboutQt, &QPushButton::clicked, this, &AboutDialog::showAboutQt);

    // Texts and layout must be final before centring, because centerOver uses the dialog's size.
    setUpContents(systemInfoProgram);
    centerOver(this, mainWindow);
}

void AboutDialog::setUpContents(const QString &systemInfoProgram)
{
    guardedVoid(
        Module + QStringLiteral("Form_Load"),
        [&](Steps &at) {
            at(10);
            setWindowTitle(AppTitle);
            at(20);
            // The button starts hidden with an empty tag and shows only for a path that exists and
            // is executable. This check also covers a path passed to the two-argument constructor.
            m_systemInfoButton->hide();
            m_systemInfoButton->setProperty("tag", QString());
            at(30);
            if (!systemInfoProgram.isEmpty() && QFileInfo(systemInfoProgram).isExecutable()) {
                // The tag carries the path to showSystemInfo.
                m_systemInfoButton->setProperty("tag", systemInfoProgram);
                m_systemInfoButton->setVisible(true);
            }
            at(40);
            m_lines[0]->setText(QString());
            m_lines[1]->setText(QString());
            m_lines[2]->setText(AppTitle);
            at(50);
            m_lines[3]->setText(versionLine(VersionMajor, VersionMinor, VersionRevision));
            at(60);
            const QStringList maker = makerLines();
            // Maker lines fill m_lines[4] onwards, so makerLines may hold at most three entries.
            for (int i = 0; i < maker.size(); ++i)
                m_lines[4 + i]->setText(maker.at(i));
            at(70);
            // Widths are measured from the label texts, so the layout has to follow the texts set
            // above.
            fitToContents();
        },
        GuardLevel::Inner, true);
}

void AboutDialog::fitToContents()
{
    guardedVoid(Module + QStringLiteral("Resize"), [&](Steps &at) {
        at(10);
        // The client area is what this dialog sizes; the window frame is the system's.
        int contentWidth = ButtonWidth + Gap + ButtonWidth;
        for (QLabel *label : m_lines) {
            const int textWidth = pixelsToTwipsX(label->fontMetrics().horizontalAdvance(
                label->text().isEmpty() ? QStringLiteral(" ") : label->text()));
            contentWidth = std::max(contentWidth, textWidth);
        }
        at(30);
        // The frame starts right of the logo: 180 + 510 + 180 = 870 twips.
        const int frameLeft = Gap + LogoWidth + Gap;
        const int frameWidth = contentWidth + 2 * Gap;
        const int frameHeight = LogoHeight;
        at(40);
        QList<TwipsPlace> inFrame;
        for (int i = 0; i < LineCount; ++i)
            inFrame.append({m_lines[i], 0, LineTops[i], frameWidth, LineHeight});
        at(50);
        // The buttons sit at the frame's bottom: 3795 − 375 = 3420 twips.
        const int buttonTop = frameHeight - ButtonHeight;
        // A lone OK button is centred. With the system information button showing, OK sits on the
        // left and the other button on the right.
        if (m_systemInfoButton->isHidden()) {
            inFrame.append(
                {m_okButton, (frameWidth - ButtonWidth) / 2, buttonTop, ButtonWidth, ButtonHeight});
        } else {
            inFrame += {{m_okButton, Gap, buttonTop, ButtonWidth, ButtonHeight},
                        {m_systemInfoButton, frameWidth - Gap - ButtonWidth, buttonTop, ButtonWidth,
                         ButtonHeight}};
        }
        setTwipsGrid(m_infoFrame, QSize(frameWidth, frameHeight), inFrame);
        at(60);
        // The licence and the Qt line under the logo and the frame, as wide as both, or wider
        // when the Qt line and its button need it.
        const int qtLineWidth = pixelsToTwipsX(m_qtVersionLine->fontMetrics().horizontalAdvance(
                                    m_qtVersionLine->text())) +
                                Gap;
        // The band runs from the left margin to the frame's right edge. For a 2610-twip content
        // the frame is 2970 wide and the band 870 + 2970 − 180 = 3660, unless the Qt line plus the
        // button needs more.
        const int bandWidth = std::max(frameLeft + frameWidth - Gap, qtLineWidth + ButtonWidth);
        // Stacked downwards: licenceTop 180 + 3795 + 180 = 4155, textTop 4155 + 225 + 60 = 4440,
        // qtTop 4440 + 1800 + 180 = 6420, and the dialog is 6420 + 375 + 180 = 6975 high.
        const int licenceTop = Gap + LogoHeight + Gap;
        const int textTop = licenceTop + LineHeight + LicenceTextGap;
        const int qtTop = textTop + LicenceTextHeight + Gap;
        setTwipsGrid(this, QSize(Gap + bandWidth + Gap, qtTop + ButtonHeight + Gap),
                     {{m_logoLabel, Gap, Gap, LogoWidth, LogoHeight},
                      {m_infoFrame, frameLeft, Gap, frameWidth, frameHeight},
                      {m_licenceLine, Gap, licenceTop, bandWidth, LineHeight},
                      {m_licenceText, Gap, textTop, bandWidth, LicenceTextHeight},
                      {m_qtVersionLine, Gap, qtTop, bandWidth - ButtonWidth, ButtonHeight},
                      {m_aboutQt, Gap + bandWidth - ButtonWidth, qtTop, ButtonWidth, ButtonHeight}})
            ->setSizeConstraint(QLayout::SetFixedSize);
        layOutNow(this);
    });
}

void AboutDialog::confirm()
{
    guardedVoid(
        Module + QStringLiteral("cmdOK_Click"),
        [&](Steps &at) {
            at(10);
            accept();
        },
        GuardLevel::Outermost, true);
}

void AboutDialog::showSystemInfo()
{
    guardedVoid(
        Module + QStringLiteral("cmdSystemInfo_Click"),
        [&](Steps &at) {
            at(10);
            // The path stored in the tag by setUpContents, which is empty when the button never
            // showed.
            const QString program = m_systemInfoButton->property("tag").toString();
            at(20);
            // The program starts with no arguments and runs on its own. If it cannot be started,
            // the Failure is thrown into this handler's guard.
            if (!QProcess::startDetached(program, {}))
                throw Failure(ErrNo::FileNotFound,
                              QStringLiteral("Program %1 nelze spustit.").arg(program));
        },
        GuardLevel::Outermost, true);
}

void AboutDialog::showAboutQt()
{
    QMessageBox::aboutQt(this, QStringLiteral("O Qt"));
}

} // namespace Vorlix
