/*
 * Carries out the main window's document commands. Each menu handler runs guarded under a frmMain
 * label, asks for a file through a replaceable question, and passes the answer to the overload
 * that takes a file name, which tests can call directly. Comparison loads the second file, writes
 * the report for the open project against it into the module host's comparison report, and shows
 * that window. Printing and PDF export both paint the same SheetContent, gathered from the
 * document, the information frame's labels and the switches view's colours.
 */
#include "app/documentcommands.h"

#include "app/mainwindow.h"
#include "app/modulecommandshost.h"
#include "app/projectdocument.h"
#include "app/projectlifecycle.h"
#include "device/comparison.h"
#include "device/comparisonreport.h"
#include "editor/switchesview.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/userinterface.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>

namespace Vorlix {

namespace {

// Prefixed to each handler's name to form the label passed to guardedEvent.
const QString Module = QStringLiteral("frmMain.");

// Save dialog for the PDF: it opens in the folder DialogStartFolder picks from the project file
// and the saved path, and proposes the project's base name with .pdf. When there is no project
// file, no name is proposed. Returns false on cancel or when nothing was selected, and leaves
// fileName untouched in that case.
bool AskPdfFile(QWidget *parent, const ProgramSettings &settings, const QString &projectFile,
                QString &fileName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PDF (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(DialogStartFolder(projectFile, settings.savePath));
    if (!projectFile.isEmpty())
        dialog.selectFile(QFileInfo(projectFile).completeBaseName() + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

} // namespace

// The default questions keep only the window pointer and read the document's file name at the
// moment they ask, so the start folder follows whichever project is open then.
DocumentCommands::DocumentCommands(frmMain &window)
    : QObject(&window)
    , m_window(window)
    , m_compareFile([w = &window](QString &fileName) {
        return MyCommonDialog(w, w->settings(), FileDialogMode::Open, fileName,
                              w->document().fileName());
    })
    , m_pdfFile([w = &window](QString &fileName) {
        return AskPdfFile(w, w->settings(), w->document().fileName(), fileName);
    })
{}

void DocumentCommands::CompareWithFile()
{
    guardedEvent(Module + QStringLiteral("mnCompareWithFile_Click"), [&](Steps &at) {
        at(10);
        QString fileName;
        // An empty std::function, which a test may set, counts as a cancel.
        if (m_compareFile && m_compareFile(fileName))
            CompareWithFile(fileName);
    });
}

Comparison DocumentCommands::CompareWithFile(const QString &fileName)
{
    Project other;
    const LoadResult code = readProjectFile(fileName, other);
    const UserSide user = m_window.user();
    // An unreadable file stops here with E063 logged and shown in a box; the comparison window is
    // not touched.
    if (code == LoadResult::NotAProject) {
        user.log.addLine(ProjectFileText::E063, 5);
        user.ui.msgBox(ProjectFileText::E063, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return Comparison::NotCompared;
    }
    // A repaired file is still compared; its two warning lines go only to the log.
    if (code == LoadResult::Repaired) {
        user.log.addLine(ProjectFileText::E011, 5);
        user.log.addLine(ProjectFileText::E011Continued, 5);
    }
    ModuleCommandsHost &modules = m_window.modules();
    ComparisonReport &report = modules.CompareReport();
    // Cleared first so that the window shows only this comparison; refreshLogText then pushes the
    // written lines to it.
    report.logClear();
    const ProjectDocument &document = m_window.document();
    const bool agree = writeFileComparison(report, document.project(), document.fileName(), other,
                                           fileName, QDateTime::currentDateTime());
    report.refreshLogText();
    modules.showComparison();
    return agree ? Comparison::Agree : Comparison::Differ;
}

SheetContent DocumentCommands::sheetContent() const
{
    SheetContent content;
    content.project = m_window.document().project();
    content.fileName = m_window.document().fileName();
    content.printed = QDateTime::currentDateTime();
    const DeviceInfoTexts shown{m_window.lblVersion()->text(), m_window.lblHWType()->text(),
                                m_window.lblRange()->text(), m_window.lblOutputs()->text(),
                                m_window.lblADCbits()->text()};
    // The labels' texts go on the sheet only when they differ from DeviceInfoTexts::none();
    // otherwise content.identity keeps its default.
    if (shown != DeviceInfoTexts::none())
        content.identity = shown;
    // Without a switches view the sheet keeps SheetContent's default colours and marks setting.
    if (const pucSwitches *view = m_window.switches()) {
        content.onBack = view->colCheckedBack();
        content.offBack = view->colUncheckedBack();
        content.onFore = view->colCheckedFore();
        content.offFore = view->colUncheckedFore();
        content.marks = view->showMarks();
    }
    return content;
}

void DocumentCommands::PrintSheet()
{
    guardedEvent(Module + QStringLiteral("mnPrint_Click"), [&](Steps &at) {
        at(10);
        // The printer is set to high resolution and an A4 page before the dialog is shown.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintDialog dialog(&printer, &m_window);
        // A cancelled dialog ends the handler without printing.
        if (dialog.exec() != QDialog::Accepted)
            return;
        at(20);
        PaintProjectSheet(printer, sheetContent());
    });
}

void DocumentCommands::ExportPdf()
{
    guardedEvent(Module + QStringLiteral("mnExportPdf_Click"), [&](Steps &at) {
        at(10);
        QString fileName;
        if (m_pdfFile && m_pdfFile(fileName))
            ExportPdf(fileName);
    });
}

bool DocumentCommands::ExportPdf(const QString &fileName)
{
    QString failure;
    // On failure, the reason filled in by WriteProjectSheetPdf is shown after the file name, and
    // the caller gets false.
    if (WriteProjectSheetPdf(fileName, sheetContent(), &failure))
        return true;
    m_window.user().ui.msgBox(
        QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(fileName, failure), MsgButtons::Ok,
        MsgIcon::Error, AppTitle);
    return false;
}

} // namespace Vorlix
