/*
 * Runs the File menu's document commands: comparing the open project with a second project file,
 * printing the project sheet and exporting it to PDF. Each menu entry runs inside guardedEvent
 * under a frmMain handler name and asks for a file through a FileQuestion that tests can replace.
 * The overload that takes a file name does the actual work, so it can also be called directly.
 * Printing and PDF export both draw whatever sheetContent() collects at that moment.
 */
#include "app/mainwindow/documentcommands.h"

#include "app/document/projectdocument.h"
#include "app/mainwindow/modulecommandshost.h"
#include "app/mainwindow/projectlifecycle.h"
#include "device/flows/comparison.h"
#include "device/flows/comparisonreport.h"
#include "editor/switchingtableview.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/userinterface.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace Vorlix {

namespace {

// Prefix of the handler names given to guardedEvent, so that a handler reads for example
// "frmMain.mnPrint_Click".
const QString Module = QStringLiteral("frmMain.");

// Asks where to save the PDF. On cancel, or when nothing is selected, it returns false and leaves
// fileName untouched. A project file "plan.v1.prj" suggests "plan.v1.pdf", because
// completeBaseName keeps everything but the last suffix. An unsaved project suggests no name.
bool askPdfFile(QWidget *parent, const ProgramSettings &settings, const QString &projectFile,
                QString &fileName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PDF (*.pdf)")});
    // A name typed without a suffix gets ".pdf" appended.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(dialogStartFolder(projectFile, settings.savePath));
    if (!projectFile.isEmpty())
        dialog.selectFile(QFileInfo(projectFile).completeBaseName() + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

} // namespace

// The dialog lambdas capture pointers rather than values, so each call reads the document's
// current file name and the settings' current save path. m_identity copies the label set, and its
// labels are the frame's own, so the sheet reads their texts as they are when it is drawn.
DocumentCommands::DocumentCommands(QWidget &window, ProjectDocument &document,
                                   const ProgramSettings &settings, UserSide user,
                                   ModuleCommandsHost &modules, const DeviceInfoLabels &identity,
                                   const SwitchingTableView &editor)
    : QObject(&window)
    , m_window(window)
    , m_document(document)
    , m_user(user)
    , m_modules(modules)
    , m_identity(identity)
    , m_editor(editor)
    , m_compareFile([w = &window, s = &settings, d = &document](QString &fileName) {
        return projectFileDialog(w, *s, FileDialogMode::Open, fileName, d->fileName());
    })
    , m_pdfFile([w = &window, s = &settings, d = &document](QString &fileName) {
        return askPdfFile(w, *s, d->fileName(), fileName);
    })
{}

void DocumentCommands::compareWithFile()
{
    guardedEvent(Module + QStringLiteral("mnCompareWithFile_Click"), [&](Steps &at) {
        at(10);
        QString fileName;
        // When no dialog is set, or the user cancels it, nothing happens.
        if (m_compareFile && m_compareFile(fileName))
            compareWithFile(fileName);
    });
}

Comparison DocumentCommands::compareWithFile(const QString &fileName)
{
    Project other;
    const LoadResult code = readProjectFile(fileName, other);
    // A file that is not a project is reported to the user, nothing is compared, and the
    // comparison window stays closed.
    if (code == LoadResult::NotAProject) {
        ProjectFileText::reportNotAProject(m_user, fileName);
        return Comparison::NotCompared;
    }
    // A repaired file is still compared, after two log lines at level 5 note the repair; any other
    // result goes straight on to the comparison.
    if (code == LoadResult::Repaired) {
        m_user.log.addLine(ProjectFileText::E011, 5);
        m_user.log.addLine(ProjectFileText::E011Continued, 5);
    }
    // The report is cleared first so it holds only this comparison. refreshLogText then puts the
    // new text in place before the window is shown.
    ComparisonReport &report = m_modules.comparisonReport();
    report.logClear();
    const bool agree = writeFileComparison(report, m_document.project(), m_document.fileName(),
                                           other, fileName, QDateTime::currentDateTime());
    report.refreshLogText();
    m_modules.showComparison();
    return agree ? Comparison::Agree : Comparison::Differ;
}

SheetContent DocumentCommands::sheetContent() const
{
    SheetContent content;
    content.project = m_document.project();
    content.fileName = m_document.fileName();
    content.printed = QDateTime::currentDateTime();
    const DeviceInfoTexts shown = shownDeviceInfo(m_identity);
    // While the information frame still shows no module, the sheet's identity keeps its default
    // value.
    if (shown != DeviceInfoTexts::none())
        content.identity = shown;
    content.onBack = m_editor.colCheckedBack();
    content.offBack = m_editor.colUncheckedBack();
    content.onFore = m_editor.colCheckedFore();
    content.offFore = m_editor.colUncheckedFore();
    content.marks = m_editor.showMarks();
    return content;
}

void DocumentCommands::printSheet()
{
    guardedEvent(Module + QStringLiteral("mnPrint_Click"), [&](Steps &at) {
        at(10);
        // A4 at high resolution is only the starting choice; the print dialog may change both.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintDialog dialog(&printer, &m_window);
        // Cancelling the dialog prints nothing, and step 20 is never reached.
        if (dialog.exec() != QDialog::Accepted)
            return;
        at(20);
        paintProjectSheet(printer, sheetContent());
    });
}

void DocumentCommands::exportPdf()
{
    guardedEvent(Module + QStringLiteral("mnExportPdf_Click"), [&](Steps &at) {
        at(10);
        QString fileName;
        if (m_pdfFile && m_pdfFile(fileName))
            exportPdf(fileName);
    });
}

bool DocumentCommands::exportPdf(const QString &fileName)
{
    QString failure;
    // On failure the user is told the file name and the reason WriteProjectSheetPdf gave, and the
    // method returns false.
    if (WriteProjectSheetPdf(fileName, sheetContent(), &failure))
        return true;
    m_user.ui.msgBox(QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(fileName, failure),
                     MsgButtons::Ok, MsgIcon::Error, AppTitle);
    return false;
}

} // namespace Vorlix
