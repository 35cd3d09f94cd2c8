/*
 * Shows the comparison report's text in a window that does not block the main window and deletes
 * itself on close. It can copy, save or print the report. The constructor builds the widgets,
 * connects the report's textShown signal to showText and lays everything out in twips converted to
 * pixels. setUpContents then refreshes the report and restores the stored size and place. Both
 * showText and setUpContents call fitLongestLine, so the window widens to the longest report line.
 * Every closing route passes through prepareToClose, which writes the size and position back to
 * the settings in twips once.
 */
#include "app/dialogs/comparisonwindow.h"

#include "app/common/dialogwindow.h"
#include "app/common/projectfiledialog.h"
#include "app/common/twips.h"
#include "device/flows/comparisonreport.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/userinterface.h"
#include "report/textprint.h"

#include <QBoxLayout>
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

// Prefix of the name each guarded handler passes to guardedVoid or guardedEvent.
const QString Module = QStringLiteral("frmCompareLog.");
const QString ModuleCaption = QStringLiteral("Výsledky porovnání");
const QString FilesCaption = QStringLiteral("Výsledky porovnání souborů");

// Layout sizes in twips, converted to pixels where they are used.
constexpr int Margin = 120;
constexpr int ButtonHeight = 375;
constexpr int CloseWidth = 1035;
constexpr int CopyWidth = 1935;
constexpr int FileWidth = 1035;

// A text file of the report: Windows-1250 unless the user picks UTF-8.
bool askReportFile(QWidget *parent, const QString &lastSaved, QString &fileName,
                   ReportEncoding &encoding)
{
    const QString codePage = QStringLiteral("Text Windows-1250 (*.txt)");
    const QString utf8 = QStringLiteral("Text UTF-8 (*.txt)");
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({codePage, utf8});
    dialog.selectNameFilter(codePage);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setDirectory(dialogStartFolder(QString(), lastSaved));
    // A cancelled dialog, or one that returns no file, leaves fileName and encoding untouched and
    // returns false.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    // The Windows-1250 filter is preselected, so the encoding is UTF-8 only when the user switches
    // to the other filter.
    encoding =
        dialog.selectedNameFilter() == utf8 ? ReportEncoding::Utf8 : ReportEncoding::CodePage1250;
    return true;
}

// "Lucida Console", 9 points; where it is missing, the system's fixed-pitch font: the report's
// columns line up only in one.
QFont reportFont()
{
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(9);
    return font;
}

} // namespace

ComparisonWindow::ComparisonWindow(ComparisonReport &report, ProgramSettings &settings,
                                   IUserInterface &ui, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_report(report)
    , m_settings(settings)
    , m_ui(ui)
{
    // With its own window flags the dialog can be minimised and maximised. WA_DeleteOnClose
    // deletes the object on close, so no pointer to it may be kept after that.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ModuleCaption);
    setMinimumSize(twipsToPixelsX(MinWidth), twipsToPixelsY(MinHeight));

    m_outputsOrderLabel = new QLabel(this);
    // The note stays hidden until showText receives a report with outputs.
    m_outputsOrderLabel->hide();

    m_comparisonLogEdit = new QPlainTextEdit(this);
    m_comparisonLogEdit->setReadOnly(true);
    // Together with the fixed-pitch font, no wrapping keeps the report's columns aligned. Long
    // lines instead widen the window through fitLongestLine, or scroll.
    m_comparisonLogEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_comparisonLogEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_comparisonLogEdit->setFont(reportFont());
    m_comparisonLogEdit->setToolTip(QStringLiteral("Výpis výsledků porovnání"));

    m_saveComparisonLogButton = new QPushButton(QStringLiteral("&Kopírovat do schránky"), this);
    m_saveComparisonLogButton->setToolTip(QStringLiteral("Zkopíruje text do schránky"));
    // With autoDefault off, a focused copy, save or print button does not take Enter. Enter stays
    // with OK, the default.
    m_saveComparisonLogButton->setAutoDefault(false);
    m_saveToFileButton = new QPushButton(QStringLiteral("&Uložit..."), this);
    m_saveToFileButton->setToolTip(QStringLiteral("Uloží text do souboru"));
    m_saveToFileButton->setAutoDefault(false);
    m_printButton = new QPushButton(QStringLiteral("&Tisk..."), this);
    m_printButton->setToolTip(QStringLiteral("Vytiskne text"));
    m_printButton->setAutoDefault(false);
    // The default save dialog reads the settings' savePath each time it runs. setSaveDialog can
    // replace it.
    m_saveDialog = [this](QString &fileName, ReportEncoding &encoding) {
        return askReportFile(this, m_settings.savePath, fileName, encoding);
    };
    m_closeButton = new QPushButton(QStringLiteral("&OK"), this);
    m_closeButton->setDefault(true);
    connect(m_saveComparisonLogButton, &QPushButton::clicked, this,
            &ComparisonWindow::saveComparisonLog);
    connect(m_closeButton, &QPushButton::clicked, this, &ComparisonWindow::closeWindow);
    connect(m_saveToFileButton, &QPushButton::clicked, this, &ComparisonWindow::saveToFile);
    connect(m_printButton, &QPushButton::clicked, this, &ComparisonWindow::printContents);
    // Connected before setUpContents, so any textShown emitted during setup already reaches
    // showText.
    connect(&m_report, &ComparisonReport::textShown, this, &ComparisonWindow::showText);
    layOut();

    setUpContents();
}

void ComparisonWindow::setUpContents()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        // The icon comes from the parent's top-level window, and only when there is a parent.
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        m_report.refreshLogText();
        at(30);
        // The stored size is in twips.
        resize(twipsToPixelsX(m_settings.compareWindowWidth),
               twipsToPixelsY(m_settings.compareWindowHeight));
        // 0,0 is what a missing place reads as: without a place of its own the window opens
        // centred on the main window instead of covering its corner.
        if (m_settings.compareWindowLeft == 0 && m_settings.compareWindowTop == 0)
            centerOver(this, parentWidget());
        else
            move(twipsToPixelsX(m_settings.compareWindowLeft),
                 twipsToPixelsY(m_settings.compareWindowTop));
        at(40);
        // A stored width too narrow for this report's lines widens.
        fitLongestLine(m_comparisonLogEdit->toPlainText());
    });
}

void ComparisonWindow::layOut()
{
    // The note on the outputs' order above the report, which takes the room; the buttons
    // follow the bottom right corner. A caption wider than its button's width widens the button.
    const int margin = twipsToPixelsX(Margin);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(margin, twipsToPixelsY(Margin), margin, twipsToPixelsY(Margin));
    window->setSpacing(twipsToPixelsY(Margin));
    auto *text = new QVBoxLayout;
    text->setSpacing(twipsToPixelsY(Margin / 2));
    text->addWidget(m_outputsOrderLabel);
    text->addWidget(m_comparisonLogEdit);
    // Stretch 1 gives all extra height to the text block; the button row keeps its fixed height.
    window->addLayout(text, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(margin);
    // The leading stretch pushes the buttons to the right edge.
    buttons->addStretch(1);
    const std::pair<QPushButton *, int> widths[] = {{m_printButton, FileWidth},
                                                    {m_saveToFileButton, FileWidth},
                                                    {m_saveComparisonLogButton, CopyWidth},
                                                    {m_closeButton, CloseWidth}};
    for (const auto &[button, width] : widths) {
        button->setMinimumWidth(twipsToPixelsX(width));
        button->setFixedHeight(twipsToPixelsY(ButtonHeight));
        buttons->addWidget(button);
    }
    // OK's maximum width equals its minimum, so OK stays at its twips width. The other buttons can
    // still grow with their captions.
    m_closeButton->setMaximumWidth(m_closeButton->minimumWidth());
    window->addLayout(buttons);
}

void ComparisonWindow::showText(const QString &text)
{
    QString shown = text;
    // CRLF becomes LF and one trailing newline is dropped, so no empty last line shows. For
    // example, "a\r\nb\r\n" becomes "a\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    m_comparisonLogEdit->setPlainText(shown);
    // Two files are compared by a report of their own; the module's keeps the window's caption.
    const bool files = m_report.kind() == ComparisonKind::Files;
    setWindowTitle(files ? FilesCaption : ModuleCaption);
    const int outputs = m_report.outputs();
    // With zero outputs the label keeps its old text but is hidden below.
    if (outputs > 0) {
        m_outputsOrderLabel->setText(QStringLiteral("Pořadí výstupů ve sloupcích „výstupy“: ") +
                                     outputsOrderText(outputs) + QLatin1Char('.'));
    }
    m_outputsOrderLabel->setHidden(outputs == 0);
    // The width is measured on the normalised text, the same text that is shown.
    fitLongestLine(shown);
}

void ComparisonWindow::fitLongestLine(const QString &text)
{
    // Lines are measured in the editor's own font.
    const QFontMetrics metrics(m_comparisonLogEdit->font());
    int longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // An empty report, where every line measures zero, leaves the size as it is.
    if (longest == 0)
        return;
    // The line, the text's own margins and frame, the scroll bar, and the window's margins.
    const int margins = 2 * int(m_comparisonLogEdit->document()->documentMargin()) +
                        2 * m_comparisonLogEdit->frameWidth() +
                        m_comparisonLogEdit->verticalScrollBar()->sizeHint().width() +
                        2 * twipsToPixelsX(Margin);
    // A visible note needs its own width plus the window's margins. The larger of the two demands
    // wins.
    const int note = m_outputsOrderLabel->isHidden()
                         ? 0
                         : m_outputsOrderLabel->sizeHint().width() + 2 * twipsToPixelsX(Margin);
    int wanted = std::max(longest + margins, note);
    // This method only ever widens the window; it never shrinks it.
    if (wanted <= width())
        return;
    const QScreen *screen = this->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    if (free.isValid())
        wanted = std::min(wanted, free.width() - (frameGeometry().width() - width()));
    if (wanted <= width())
        return;
    resize(wanted, height());
    // When the window is visible and its frame now passes the screen's right edge, it moves left
    // by the overflow, but never past the screen's left edge.
    if (free.isValid() && isVisible() && frameGeometry().right() > free.right())
        move(std::max(free.left(), x() - (frameGeometry().right() - free.right())), y());
}

void ComparisonWindow::closeWindow()
{
    guardedEvent(Module + QStringLiteral("cmdClose_Click"), [&](Steps &at) {
        at(10);
        close();
    });
}

void ComparisonWindow::saveComparisonLog()
{
    guardedEvent(Module + QStringLiteral("cmdSaveCmpLog_Click"), [&](Steps &at) {
        at(10);
        // The clipboard gets the report's own text, not the normalised copy the editor shows.
        QGuiApplication::clipboard()->setText(m_report.text());
    });
}

void ComparisonWindow::saveToFile()
{
    guardedEvent(Module + QStringLiteral("cmdSaveToFile_Click"), [&](Steps &at) {
        at(10);
        QString fileName;
        // Starts at Windows-1250 in case an injected dialog accepts without setting the encoding.
        ReportEncoding encoding = ReportEncoding::CodePage1250;
        // With no dialog set, or the user cancelling, the handler ends without a message.
        if (!m_saveDialog || !m_saveDialog(fileName, encoding))
            return;
        at(20);
        FileWriteError failure;
        // On failure the box names the file and the failure's text.
        if (!saveReportFile(fileName, m_report.text(), encoding, &failure)) {
            m_ui.msgBox(
                QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(fileName, failure.text),
                MsgButtons::Ok, MsgIcon::Error, AppTitle);
        }
    });
}

void ComparisonWindow::printContents()
{
    guardedEvent(Module + QStringLiteral("cmdPrint_Click"), [&](Steps &at) {
        at(10);
        QPrinter printer(QPrinter::HighResolution);
        // A4 is set before the print dialog, which can still change it.
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        at(20);
        // The window title, which showText sets from the report kind, is printed with the text.
        printFixedPitchText(printer, m_report.text(), windowTitle());
    });
}

void ComparisonWindow::done(int result)
{
    // Enter and Esc end a dialog: here they close the window as OK does.
    QDialog::done(result);
    // close() runs closeEvent, so Enter and Esc also save the placement through prepareToClose.
    close();
}

void ComparisonWindow::closeEvent(QCloseEvent *event)
{
    // Runs before the base handler, while the window still has its geometry.
    prepareToClose();
    QDialog::closeEvent(event);
}

void ComparisonWindow::prepareToClose()
{
    // The flag makes a repeated close write the settings only once. It is set only after all four
    // values are stored.
    if (m_unloaded)
        return;
    guardedEvent(Module + QStringLiteral("Form_Unload"), [&](Steps &at) {
        at(10);
        // Pixels go back to twips, the unit setUpContents reads them in.
        m_settings.compareWindowHeight = pixelsToTwipsY(height());
        m_settings.compareWindowWidth = pixelsToTwipsX(width());
        m_settings.compareWindowLeft = pixelsToTwipsX(x());
        m_settings.compareWindowTop = pixelsToTwipsY(y());
        m_unloaded = true;
    });
}

} // namespace Vorlix
