#pragma once

// The project's documents from the "Soubor" menu: the project sheet printed or exported to PDF,
// and the open project compared with a second project file (no module involved).

#include "app/mainwindow/moduleframes.h"
#include "device/flows/comparison.h"
#include "model/userinterface.h"
#include "report/projectsheet.h"

#include <QObject>

#include <functional>

class QWidget;

namespace Vorlix {

class ModuleCommandsHost;
class ProjectDocument;
class SwitchingTableView;
struct ProgramSettings;

class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    // The commands belong to `window` (their dialogs too) and work on `document`; their file
    // dialogs start where `settings` say, they report through `user`, and show a comparison in
    // the module side's comparison window. The sheet shows the module as the frame `identity`
    // does and the table in `editor`'s colours and marks.
    DocumentCommands(QWidget &window, ProjectDocument &document, const ProgramSettings &settings,
                     UserSide user, ModuleCommandsHost &modules, const DeviceInfoLabels &identity,
                     const SwitchingTableView &editor);

    // Asks for a file name; false when the user cancels. Replaceable for tests.
    using FileQuestion = std::function<bool(QString &fileName)>;
    void setCompareFileDialog(FileQuestion dialog) { m_compareFile = std::move(dialog); }
    void setPdfFileDialog(FileQuestion dialog) { m_pdfFile = std::move(dialog); }

    // "Porovnat se souborem...": the report in the comparison window, shown whatever the answer.
    void compareWithFile();
    // The same for a chosen file; the answer of the comparison (Comparison::NotCompared when the
    // file could not be loaded, E063).
    Comparison compareWithFile(const QString &fileName);

    // "Tisk...": the sheet on a printer the user picks.
    void printSheet();
    // "Exportovat do PDF...".
    void exportPdf();
    bool exportPdf(const QString &fileName);

    // What the sheet shows now: the open project, its file, the module in the information frame.
    SheetContent sheetContent() const;

private:
    QWidget &m_window;
    ProjectDocument &m_document;
    const UserSide m_user;
    ModuleCommandsHost &m_modules;
    const DeviceInfoLabels m_identity;
    const SwitchingTableView &m_editor;
    FileQuestion m_compareFile;
    FileQuestion m_pdfFile;
};

} // namespace Vorlix
