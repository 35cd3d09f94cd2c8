#pragma once

// The project's documents from the "Soubor" menu: the project sheet printed or exported to PDF,
// and the open project compared with a second project file (no module involved).

#include "device/comparison.h"
#include "report/projectsheet.h"

#include <QObject>

#include <functional>

namespace Vorlix {

class frmMain;

class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    explicit DocumentCommands(frmMain &window);

    // Asks for a file name; false when the user cancels. Replaceable for tests.
    using FileQuestion = std::function<bool(QString &fileName)>;
    void setCompareFileDialog(FileQuestion dialog) { m_compareFile = std::move(dialog); }
    void setPdfFileDialog(FileQuestion dialog) { m_pdfFile = std::move(dialog); }

    // "Porovnat se souborem...": the report in the comparison window, shown whatever the answer.
    void CompareWithFile();
    // The same for a chosen file; the answer of the comparison (Comparison::NotCompared when the
    // file could not be loaded, E063).
    Comparison CompareWithFile(const QString &fileName);

    // "Tisk...": the sheet on a printer the user picks.
    void PrintSheet();
    // "Exportovat do PDF...".
    void ExportPdf();
    bool ExportPdf(const QString &fileName);

    // What the sheet shows now: the open project, its file, the module in the information frame.
    SheetContent sheetContent() const;

private:
    frmMain &m_window;
    FileQuestion m_compareFile;
    FileQuestion m_pdfFile;
};

} // namespace Vorlix
