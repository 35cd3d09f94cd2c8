#pragma once

// The main window's side of the module commands: the controller of the window's port
// (app/modulecontroller.h) with the context the window gives its commands, the parameter lists
// (the host of app/parameterlists.h over the window's document and lists), the comparison
// window and the measurement frame. What a command hands back goes into the document, whose
// signals redraw the views; the identity frame and the comparison window follow the
// controller's signals.

#include "app/modulecontroller.h"
#include "app/parameterlists.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Vorlix {

class frmCompareLog;
class frmMain;
class MeasurementFrame;
class ProjectDocument;

class ModuleCommandsHost final : public QObject, public IParameterListsHost
{
    Q_OBJECT

public:
    // Made once the window's controls exist.
    ModuleCommandsHost(frmMain &window, ProjectDocument &document);
    ~ModuleCommandsHost() override;

    // IParameterListsHost
    ProjectDocument &document() override { return m_document; }
    void NewProject() override;

    ModuleController &controller() { return *m_controller; }
    LiveMeasurement &Measurement() { return m_controller->measurement(); }
    ComparisonReport &CompareReport() { return m_controller->report(); }
    ParameterLists &lists() { return *m_lists; }
    // The comparison window while it is open; null otherwise.
    frmCompareLog *compareWindow() const;

    // The window's context (for the series window's ports).
    ModuleContext context() const { return windowContext(); }
    // Shows the comparison window with the report's text, without blocking.
    void showComparison();
    // Shows a module's identity in the frame "Informace o modulu".
    void showIdentity(const Project &module);
    // The calibration dialog, modal.
    void ShowCalibration();

private:
    // The module buttons and the parameter lists wait while a module command runs.
    void enableModuleCommands(bool enabled);
    // The window's context: its port and options, its boxes, log and busy pointer.
    ModuleContext windowContext() const;

    frmMain &m_window;
    ProjectDocument &m_document;
    std::unique_ptr<ModuleController> m_controller;
    std::unique_ptr<ParameterLists> m_lists;
    std::unique_ptr<MeasurementFrame> m_measurementFrame;
    QPointer<frmCompareLog> m_compareWindow;
};

} // namespace Vorlix
