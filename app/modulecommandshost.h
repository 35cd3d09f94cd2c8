#pragma once

// The main window's side of the module commands: it implements the host interface of the
// device flows (device/modulehost.h) and of the parameter lists over the window's document and
// public controls, and owns what lives beside the window for the whole run: the live
// measurement, the comparison report and its window, and the parameter lists. What a command
// hands back goes into the document, whose signals redraw the views.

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
class ProjectDocument;

class ModuleCommandsHost final : public QObject, public IModuleHost, public IParameterListsHost
{
    Q_OBJECT

public:
    // Made once the window's controls exist.
    ModuleCommandsHost(frmMain &window, ProjectDocument &document);
    ~ModuleCommandsHost() override;

    // IModuleHost and IParameterListsHost
    Project project() const override;
    QString projectFileName() const override;
    void replaceProject(const Project &module) override;
    void setProjectTable(const SwitchingTable &table) override;
    void setProjectCalibration(const CalibrationValues &values) override;
    void setProjectModified() override;
    bool AskForSave() override;
    void showIdentity(const Project &module) override;
    void showComparison() override;
    ProjectDocument &document() override { return m_document; }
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
    ProjectDocument &m_document;
    LiveMeasurement m_measurement;
    ComparisonReport m_report;
    std::unique_ptr<ParameterLists> m_lists;
    std::unique_ptr<MeasurementFrame> m_measurementFrame;
    QPointer<frmCompareLog> m_compareWindow;
};

} // namespace Vorlix
