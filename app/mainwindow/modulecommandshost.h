#pragma once

// The main window's side of the module commands: the module session of the window's port
// (device/session/modulesession.h) with the context the window gives its commands, the comparison
// window and the calibration dialog. What a command hands back goes into the document, whose
// signals redraw the views; the window's frames and the comparison window follow the session's
// signals.

#include "device/session/modulesession.h"
#include "model/userinterface.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace Vorlix {

class ComparisonWindow;
class ProjectDocument;
struct ProgramSettings;

class ModuleCommandsHost final : public QObject
{
    Q_OBJECT

public:
    // The commands work on `document` through `settings`' port and options (read when each
    // starts), ask and log through `user`, and keep the module's copies beside `settingsFile`;
    // the comparison window and the calibration dialog belong to `window`.
    ModuleCommandsHost(ProjectDocument &document, ProgramSettings &settings,
                       const QString &settingsFile, UserSide user, QWidget &window);
    ~ModuleCommandsHost() override;

    ModuleSession &session() { return *m_session; }
    LiveMeasurement &measurement() { return m_session->measurement(); }
    ComparisonReport &comparisonReport() { return m_session->report(); }
    // The comparison window while it is open; null otherwise.
    ComparisonWindow *compareWindow() const;

    // The window's context (for the series window's ports).
    ModuleContext context() const { return windowContext(); }
    // Shows the comparison window with the report's text, without blocking.
    void showComparison();
    // The calibration dialog, modal.
    void showCalibration();

private:
    // The window's context: its port and options, its boxes, log and busy pointer.
    ModuleContext windowContext() const;

    ProjectDocument &m_document;
    ProgramSettings &m_settings;
    const QString m_settingsFile;
    const UserSide m_user;
    QWidget &m_window;
    std::unique_ptr<ModuleSession> m_session;
    QPointer<ComparisonWindow> m_compareWindow;
};

} // namespace Vorlix
