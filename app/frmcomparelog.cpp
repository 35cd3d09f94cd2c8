/*
 * Shows the comparison report's text in a non-modal window that deletes itself when closed, and
 * lets the user copy, save or print that text. The constructor builds the widgets and connects the
 * report's textShown signal to showText, which puts the text into the editor, picks the caption
 * and the outputs note, and widens the window to fit. Form_Load then asks the report to refresh,
 * restores the stored size and place, and lays out. Every change of size or text ends in
 * Form_Resize, which places the buttons from the bottom-right corner in twips and gives the report
 * the room left. OK, Enter, Esc and the close box all reach closeEvent, where Form_Unload writes
 * the size and place back to the settings, once.
 */
#include "app/frmcomparelog.h"

#include "app/dialogwindow.h"
#include "app/projectlifecycle.h"
#include "app/twips.h"
#include "device/comparisonreport.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/userinterface.h"
#include "report/textprint.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace Vorlix {

namespace {

// Prefix for the names the guarded handlers run under, as in "frmCompareLog.Form_Load".
const QString Module = QStringLiteral("frmCompareLog.");
const QString ModuleCaption = QStringLiteral("Výsledky porovnání");
// Caption used when the report's kind is Files; every other kind gets ModuleCaption.
const QString FilesCaption = QStringLiteral("Výsledky porovnání souborů");

// Layout sizes in twips, turned into pixels by PlaceTwips and the TwipsToPixels helpers; CopyWidth
// and FileWidth are only minimums that a wider caption overrides in Form_Resize.
constexpr int Margin = 120;
constexpr int ButtonHeight = 375;
constexpr int CloseWidth = 1035;
constexpr int CopyWidth = 1935;
constexpr int FileWidth = 1035;

// A text file of the report: Windows-1250 unless the user picks UTF-8.
bool AskReportFile(QWidget *parent, const QString &lastSaved, QString &fileName,
                   ReportEncoding &encoding)
{
    const QString codePage = QStringLiteral("Text Windows-1250 (*.txt)");
    const QString utf8 = QStringLiteral("Text UTF-8 (*.txt)");
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({codePage, utf8});
    // The first filter is preselected, so accepting without changing it saves in Windows-1250.
    dialog.selectNameFilter(codePage);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Starts in the folder DialogStartFolder derives from the last save path passed in.
    dialog.setDirectory(DialogStartFolder(QString(), lastSaved));
    // On cancel, or with no file chosen, fileName and encoding are left as the caller set them.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    // The encoding follows the chosen filter's text: only the UTF-8 filter gives Utf8, anything
    // else gives Windows-1250.
    encoding =
        dialog.selectedNameFilter() == utf8 ? ReportEncoding::Utf8 : ReportEncoding::CodePage1250;
    return true;
}

// "Lucida Console", 9 points; where it is missing, the system's fixed-pitch font: the report's
// columns line up only in one.
QFont ReportFont()
{
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(9);
    return font;
}

} // namespace

frmCompareLog::frmCompareLog(ComparisonReport &report, ProgramSettings &settings,
                             IUserInterface &ui, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_report(report)
    , m_settings(settings)
    , m_ui(ui)
{
    // These flags make it an ordinary top-level window with minimise, maximise and close buttons
    // instead of a dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(false);
    // The object is deleted once the window closes, so a pointer to it must not be used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ModuleCaption);
    // MinWidth and MinHeight are twips, converted to pixels here.
    setMinimumSize(TwipsToPixelsX(MinWidth), TwipsToPixelsY(MinHeight));

    m_lblOutputsOrder = new QLabel(this);
    // The note stays hidden until showText gets a report with outputs.
    m_lblOutputsOrder->hide();

    m_txtCompareLog = new QPlainTextEdit(this);
    m_txtCompareLog->setReadOnly(true);
    // Lines are never wrapped, so the report's columns stay aligned; a long line widens the window
    // through fitLongestLine or scrolls.
    m_txtCompareLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The scroll bar is always there, so fitLongestLine can always count its width.
    m_txtCompareLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtCompareLog->setFont(ReportFont());
    m_txtCompareLog->setToolTip(QStringLiteral("Výpis výsledků porovnání"));

    m_cmdSaveCmpLog = new QPushButton(QStringLiteral("&Kopírovat do schránky"), this);
    m_cmdSaveCmpLog->setToolTip(QStringLiteral("Zkopíruje text do schránky"));
    // No auto-default, so a focused button does not take Enter; only OK is the default button.
    m_cmdSaveCmpLog->setAutoDefault(false);
    m_cmdSaveToFile = new QPushButton(QStringLiteral("&Uložit..."), this);
    m_cmdSaveToFile->setToolTip(QStringLiteral("Uloží text do souboru"));
    m_cmdSaveToFile->setAutoDefault(false);
    m_cmdPrint = new QPushButton(QStringLiteral("&Tisk..."), this);
    m_cmdPrint->setToolTip(QStringLiteral("Vytiskne text"));
    m_cmdPrint->setAutoDefault(false);
    // The default save dialog; setSaveDialog can replace it. It reads savePath when it runs, so a
    // path saved later is used.
    m_saveDialog = [this](QString &fileName, ReportEncoding &encoding) {
        return AskReportFile(this, m_settings.savePath, fileName, encoding);
    };
    m_cmdClose = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdClose->setDefault(true);
    connect(m_cmdSaveCmpLog, &QPushButton::clicked, this, &frmCompareLog::cmdSaveCmpLog_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmCompareLog::cmdClose_Click);
    connect(m_cmdSaveToFile, &QPushButton::clicked, this, &frmCompareLog::cmdSaveToFile_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmCompareLog::cmdPrint_Click);
    // The report sends its text through this signal; Qt drops the connection when this window is
    // deleted.
    connect(&m_report, &ComparisonReport::textShown, this, &frmCompareLog::showText);

    Form_Load();
}

void frmCompareLog::Form_Load()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        m_report.refreshLogText();
        at(30);
        // Stored width and height are in twips.
        resize(TwipsToPixelsX(m_settings.compareWindowWidth),
               TwipsToPixelsY(m_settings.compareWindowHeight));
        // 0,0 is what a missing place reads as: without a place of its own the window opens
        // centred on the main window instead of covering its corner.
        if (m_settings.compareWindowLeft == 0 && m_settings.compareWindowTop == 0)
            CenterOver(this, parentWidget());
        else
            move(TwipsToPixelsX(m_settings.compareWindowLeft),
                 TwipsToPixelsY(m_settings.compareWindowTop));
        at(40);
        // A stored width too narrow for this report's lines widens.
        fitLongestLine(m_txtCompareLog->toPlainText());
        // Lays out now even when neither resize changed the size and so sent no resize event.
        Form_Resize();
    });
}

void frmCompareLog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Each resize, from the user or from fitLongestLine, lays the widgets out again.
    Form_Resize();
}

void frmCompareLog::Form_Resize()
{
    guardedEvent(Module + QStringLiteral("Form_Resize"), [&](Steps &at) {
        at(10);
        // The window keeps at least its minimum size; lay out for what it has.
        const int width = PixelsToTwipsX(std::max(this->width(), minimumWidth()));
        const int height = PixelsToTwipsY(std::max(this->height(), minimumHeight()));
        at(20);
        // A caption wider than the button's own width (another font) widens it.
        const int copyWidth =
            std::max(CopyWidth, PixelsToTwipsX(m_cmdSaveCmpLog->sizeHint().width()));
        // At the minimum size of 8010 by 3675 twips the buttons sit at top 3180; OK starts at
        // 6855, Copy at 4800, Save at 3645 and Print at 2490, each 120 twips left of the one
        // before.
        const int buttonTop = height - Margin - ButtonHeight;
        const int closeLeft = width - Margin - CloseWidth;
        PlaceTwips(m_cmdClose, closeLeft, buttonTop, CloseWidth, ButtonHeight);
        const int copyLeft = closeLeft - Margin - copyWidth;
        PlaceTwips(m_cmdSaveCmpLog, copyLeft, buttonTop, copyWidth, ButtonHeight);
        const int saveWidth =
            std::max(FileWidth, PixelsToTwipsX(m_cmdSaveToFile->sizeHint().width()));
        const int printWidth = std::max(FileWidth, PixelsToTwipsX(m_cmdPrint->sizeHint().width()));
        const int saveLeft = copyLeft - Margin - saveWidth;
        PlaceTwips(m_cmdSaveToFile, saveLeft, buttonTop, saveWidth, ButtonHeight);
        PlaceTwips(m_cmdPrint, saveLeft - Margin - printWidth, buttonTop, printWidth, ButtonHeight);
        at(30);
        // The note on the outputs' order stands above the report, which keeps the rest.
        int textTop = Margin;
        // isHidden rather than isVisible: before the window is shown isVisible is false even for a
        // note that should take room.
        if (!m_lblOutputsOrder->isHidden()) {
            const int noteHeight = PixelsToTwipsY(m_lblOutputsOrder->sizeHint().height());
            PlaceTwips(m_lblOutputsOrder, Margin, Margin, width - 2 * Margin, noteHeight);
            // The report starts half a margin (60 twips) below the note.
            textTop += noteHeight + Margin / 2;
        }
        // With no note at the minimum height the report is 3675 - 240 - 375 - 120 = 2940 twips
        // tall and ends 120 twips above the buttons.
        PlaceTwips(m_txtCompareLog, Margin, textTop, width - 2 * Margin,
                   height - 2 * Margin - ButtonHeight - textTop);
    });
}

void frmCompareLog::showText(const QString &text)
{
    QString shown = text;
    // CRLF becomes LF and one trailing line break is dropped, so the editor shows no empty last
    // line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    m_txtCompareLog->setPlainText(shown);
    // Two files are compared by a report of their own; the module's keeps the window's caption.
    const bool files = m_report.kind() == ComparisonKind::Files;
    setWindowTitle(files ? FilesCaption : ModuleCaption);
    const int outputs = m_report.outputs();
    // The note's text changes only when there are outputs; with none it is only hidden.
    if (outputs > 0) {
        m_lblOutputsOrder->setText(QStringLiteral("Pořadí výstupů ve sloupcích „výstupy“: ") +
                                   outputsOrderText(outputs) + QLatin1Char('.'));
    }
    m_lblOutputsOrder->setHidden(outputs == 0);
    // Fits the width first, then lays out for the size that results.
    fitLongestLine(shown);
    Form_Resize();
}

void frmCompareLog::fitLongestLine(const QString &text)
{
    // Measured in the editor's own font, since that is what the lines are drawn in.
    const QFontMetrics metrics(m_txtCompareLog->font());
    int longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // Empty text, or text of empty lines only, leaves the width unchanged.
    if (longest == 0)
        return;
    // The line, the text's own margins and frame, the scroll bar, and the window's margins.
    const int margins =
        2 * int(m_txtCompareLog->document()->documentMargin()) + 2 * m_txtCompareLog->frameWidth() +
        m_txtCompareLog->verticalScrollBar()->sizeHint().width() + 2 * TwipsToPixelsX(Margin);
    const int note = m_lblOutputsOrder->isHidden()
                         ? 0
                         : m_lblOutputsOrder->sizeHint().width() + 2 * TwipsToPixelsX(Margin);
    // wanted is a client width in pixels: the longest line with its margins, or the note with its
    // margins, whichever is wider.
    int wanted = std::max(longest + margins, note);
    if (wanted <= width())
        return;
    const QScreen *screen = this->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    if (free.isValid())
        wanted = std::min(wanted, free.width() - (frameGeometry().width() - width()));
    // Already as wide as the screen allows, so nothing changes.
    if (wanted <= width())
        return;
    resize(wanted, height());
    // Only a shown window has a real frame position; if it now juts past the screen's right edge
    // by, say, 50 pixels, it moves 50 left, but never past the screen's left edge.
    if (free.isValid() && isVisible() && frameGeometry().right() > free.right())
        move(std::max(free.left(), x() - (frameGeometry().right() - free.right())), y());
}

void frmCompareLog::cmdClose_Click()
{
    guardedEvent(Module + QStringLiteral("cmdClose_Click"), [&](Steps &at) {
        at(10);
        // close() goes through closeEvent, which saves the place.
        close();
    });
}

void frmCompareLog::cmdSaveCmpLog_Click()
{
    guardedEvent(Module + QStringLiteral("cmdSaveCmpLog_Click"), [&](Steps &at) {
        at(10);
        // Copies the report's own text, with its line breaks as the report holds them, not the
        // editor's trimmed copy.
        QGuiApplication::clipboard()->setText(m_report.text());
    });
}

void frmCompareLog::cmdSaveToFile_Click()
{
    guardedEvent(Module + QStringLiteral("cmdSaveToFile_Click"), [&](Steps &at) {
        at(10);
        QString fileName;
        ReportEncoding encoding = ReportEncoding::CodePage1250;
        // No save dialog set, or the user cancelled: nothing is written.
        if (!m_saveDialog || !m_saveDialog(fileName, encoding))
            return;
        at(20);
        FileWriteError failure;
        // On failure saveReportFile fills failure, whose text goes into the error box.
        if (!saveReportFile(fileName, m_report.text(), encoding, &failure)) {
            m_ui.msgBox(
                QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(fileName, failure.text),
                MsgButtons::Ok, MsgIcon::Error, AppTitle);
        }
    });
}

void frmCompareLog::cmdPrint_Click()
{
    guardedEvent(Module + QStringLiteral("cmdPrint_Click"), [&](Steps &at) {
        at(10);
        // A4 is only preset; the print dialog can change the page.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        at(20);
        // Passes the current window title, which depends on the report's kind.
        PrintFixedPitchText(printer, m_report.text(), windowTitle());
    });
}

void frmCompareLog::done(int result)
{
    // Enter and Esc end a dialog: here they close the window as OK does.
    QDialog::done(result);
    // QDialog::done only hides the window; close() is what runs closeEvent, so the place is saved
    // and the window deleted.
    close();
}

void frmCompareLog::closeEvent(QCloseEvent *event)
{
    // The place is saved before the base class handles the close.
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmCompareLog::Form_Unload()
{
    // closeEvent can come more than once, as when done hides the window and then closes it; only
    // the first saves the place.
    if (m_unloaded)
        return;
    guardedEvent(Module + QStringLiteral("Form_Unload"), [&](Steps &at) {
        at(10);
        m_settings.compareWindowHeight = PixelsToTwipsY(height());
        m_settings.compareWindowWidth = PixelsToTwipsX(width());
        // x() and y() are the same frame position that move() in Form_Load sets back.
        m_settings.compareWindowLeft = PixelsToTwipsX(x());
        m_settings.compareWindowTop = PixelsToTwipsY(y());
        m_unloaded = true;
    });
}

} // namespace Vorlix
