#pragma once

// frmCompareLog: the comparison window. It shows the application-wide comparison report
// (ComparisonReport, filled by Compare) in a fixed-pitch font, copies it to the clipboard, and
// keeps its placement in the program settings record. It does not block the main window; it is
// made when first shown and goes when the user closes it, while the report text stays.

#include "device/reportfile.h"

#include <QDialog>
#include <QRect>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Vorlix {

class ComparisonReport;
class IUserInterface;
struct ProgramSettings;

class frmCompareLog : public QDialog
{
    Q_OBJECT

public:
    // The smallest client size, twips.
    static constexpr int MinWidth = 8010;
    static constexpr int MinHeight = 3675;

    // Its boxes go to ui; its size and place are kept in the settings.
    frmCompareLog(ComparisonReport &report, ProgramSettings &settings, IUserInterface &ui,
                  QWidget *mainWindow);

    // Asks where to save the report and in which encoding; false when the user cancels.
    using SaveDialog = std::function<bool(QString &fileName, ReportEncoding &encoding)>;
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }

    QPlainTextEdit *txtCompareLog() const { return m_txtCompareLog; }
    // Above the report: which digit of the outputs is which output.
    QLabel *lblOutputsOrder() const { return m_lblOutputsOrder; }
    QPushButton *cmdSaveCmpLog() const { return m_cmdSaveCmpLog; }
    QPushButton *cmdClose() const { return m_cmdClose; }
    QPushButton *cmdSaveToFile() const { return m_cmdSaveToFile; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }

    void cmdClose_Click();
    void cmdSaveCmpLog_Click();
    void cmdSaveToFile_Click();
    void cmdPrint_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void showText(const QString &text);
    // Widens the window (on its screen) until the report's longest line fits.
    void fitLongestLine(const QString &text);

    ComparisonReport &m_report;
    ProgramSettings &m_settings;
    IUserInterface &m_ui;
    QPlainTextEdit *m_txtCompareLog = nullptr;
    QLabel *m_lblOutputsOrder = nullptr;
    QPushButton *m_cmdSaveCmpLog = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QPushButton *m_cmdSaveToFile = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    SaveDialog m_saveDialog;
    bool m_unloaded = false;
};

} // namespace Vorlix
