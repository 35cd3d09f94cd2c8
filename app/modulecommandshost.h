#pragma once

// The main window's side of the module commands: it implements the host interface of the
// device flows (device/modulehost.h) and of the parameter lists over frmMain's controls, and
// owns what lives beside the window for the whole run: the live measurement, the comparison
// report and its window, and the parameter lists.

#include "app/parameterlists.h"
#include "device/comparisonreport.h"
#include "device/measurement.h"
#include "device/modulehost.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Vorlix {

class frmCompareLog;
class frmMain;
class MeasurementFrame;

// Puts a record's contents into the current project in place, so that everything bound to the
// current project (the document handling, the caption) stays bound: what a Read's new record
// brings, including its table, file name, description and save time.
void TakeOverRecord(CHardware &current, const CHardware &replacement);

class ModuleCommandsHost final : public QObject, public IModuleHost, public IParameterListsHost
{
    Q_OBJECT

public:
    // Made once the window's controls exist.
    explicit ModuleCommandsHost(frmMain &window);
    ~ModuleCommandsHost() override;

    // IModuleHost and IParameterListsHost
    CHardware &CurrentProject() override;
    void ReplaceProject(std::unique_ptr<CHardware> project) override;
    bool AskForSave() override;
    void ShowProject() override;
    void TinyViewRefresh() override;
    void SetCombos() override;
    void SetDeviceInfoFrame(const CHardware &module) override;
    void ShowComparisonWindow() override;
    QString BackupFolder() const override;
    LiveMeasurement &Measurement() override { return m_measurement; }
    ComparisonReport &CompareReport() override { return m_report; }
    void NewProject() override;

    ParameterLists &lists() { return *m_lists; }
    // The comparison window while it is open; null otherwise.
    frmCompareLog *compareWindow() const;

    // The toolbar's comparison: clears the report, compares and shows the window whatever the
    // answer.
    void CompareAndShow();
    // The calibration dialog, modal.
    void ShowCalibration();

private:
    // The module buttons and the parameter lists wait while a module command runs.
    void enableModuleCommands(bool enabled);

    frmMain &m_window;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    std::unique_ptr<ParameterLists> m_lists;
    std::unique_ptr<MeasurementFrame> m_measurementFrame;
    QPointer<frmCompareLog> m_compareWindow;
};

} // namespace Vorlix
