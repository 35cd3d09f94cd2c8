#pragma once

// ComparisonWindow: the comparison window. It shows the application-wide comparison report
// (ComparisonReport, filled by Compare) in a fixed-pitch font, copies it to the clipboard, and
// keeps its placement in the program settings record. It does not block the main window; it is
// made when first shown and goes when the user closes it, while the report text stays.

#include "device/flows/reportfile.h"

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

class ComparisonWindow : public QDialog
{
    Q_OBJECT

public:
    // The smallest client size, twips.
    static constexpr int MinWidth = 8010;
    static constexpr int MinHeight = 3675;

    // Its boxes go to ui; its size and place are kept in the settings.
    ComparisonWindow(ComparisonReport &report, ProgramSettings &settings, IUserInterface &ui,
                     QWidget *mainWindow);

    // Asks where to save the report and in which encoding; false when the user cancels.
    using SaveDialog = std::function<bool(QString &fileName, ReportEncoding &encoding)>;
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }

    QPlainTextEdit *comparisonLogEdit() const { return m_comparisonLogEdit; }
    // Above the report: which digit of the outputs is which output.
    QLabel *outputsOrderLabel() const { return m_outputsOrderLabel; }
    QPushButton *saveComparisonLogButton() const { return m_saveComparisonLogButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *saveToFileButton() const { return m_saveToFileButton; }
    QPushButton *printButton() const { return m_printButton; }

    void closeWindow();
    void saveComparisonLog();
    void saveToFile();
    void printContents();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void setUpContents();
    void layOut();
    void prepareToClose();
    void showText(const QString &text);
    // Widens the window (on its screen) until the report's longest line fits.
    void fitLongestLine(const QString &text);

    ComparisonReport &m_report;
    ProgramSettings &m_settings;
    IUserInterface &m_ui;
    QPlainTextEdit *m_comparisonLogEdit = nullptr;
    QLabel *m_outputsOrderLabel = nullptr;
    QPushButton *m_saveComparisonLogButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_saveToFileButton = nullptr;
    QPushButton *m_printButton = nullptr;
    SaveDialog m_saveDialog;
    bool m_unloaded = false;
};

} // namespace Vorlix
