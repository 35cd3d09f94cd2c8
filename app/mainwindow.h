#pragma once

// frmMain: the main window and the whole application as the user sees it. It owns the current
// project's document (udcCurrentProject) and the recent-files list, starts and ends the
// application, lays out its controls in twips, and routes the toolbar and the menu to the
// operations that do the work. It is glue: the document's signals drive the editor, the overview
// strip, the parameter lists and the caption; the document handling lives in ProjectLifecycle,
// the settings in settingsio, the log algorithm in MessageLog, the recent files in CRecentFiles.
// The classes that work on its controls get them handed over when the window makes them; the
// controls carry their names as object names (lblVersion, cmdUpload, pucSwitches ...).

#include "app/moduleframes.h"
#include "app/parameterlists.h"
#include "app/projectlifecycle.h"
#include "editor/switchesview.h"
#include "model/programsettings.h"
#include "model/userinterface.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace Vorlix {

class Project;
class ProjectDocument;
class CRecentFiles;
class IMessageLog;
class LogListBox;
class ModuleCommandsHost;
class FailureReportFilter;
class GuideKey;
class QtUserInterface;
class WaitCursor;
class SingleInstance;
class pucTinyView;
struct ModuleCommand;
enum class ModuleCommandId;

class frmMain : public QMainWindow, private IProjectView, private IParameterListsHost
{
    Q_OBJECT

public:
    // The toolbar keys, left to right.
    static const QStringList ToolbarKeys;

    // settingsFile: settings.ini to use; empty for the program's own (beside the executable).
    // The window shows its boxes (and the failure reports) as message boxes and its busy pointer
    // as the wait cursor, unless it is given others (the tests script them).
    explicit frmMain(const QString &settingsFile = QString(), QWidget *parent = nullptr,
                     IUserInterface *boxes = nullptr, IBusyPointer *busy = nullptr);
    ~frmMain() override;

    // Start-up. False when this instance must end at once: another one is running (E061), or
    // start-up failed (the failure has been reported).
    bool Form_Load();
    bool isSecondInstance() const { return m_secondInstance; }
    // Closing. False when the user cancelled; the window then stays open.
    bool Form_Unload();

    // The current project and its file state; made by Form_Load. The parameter lists show it.
    ProjectDocument &document() override { return *m_document; }
    const Project &udcCurrentProject() const;
    CRecentFiles &udcRecentFiles() { return *m_recentFiles; }
    quint16 recentFilesGroup() const { return m_recentGroup; }
    ProjectLifecycle &lifecycle() { return *m_lifecycle; }
    const QString &settingsFilePath() const { return m_settingsFile; }
    // The program settings the window read at its start and writes at its end.
    ProgramSettings &settings() { return m_settings; }
    // The window's boxes, its message log (the list lstLog) and its busy pointer.
    UserSide user() const;

    // The module commands' side of the window: its port's controller, the comparison window and
    // the calibration dialog.
    ModuleCommandsHost &modules() const { return *m_modules; }

    // Fits the editor's border box, the log, the two buttons and the window's height to the
    // editor. That size is the window's default and its least; room the user adds is kept.
    void AdjustTableSize();

public Q_SLOTS:
    // The module commands' companions: each hands over to the module side.
    void cmdMeasure_Click();    // live measurement on / off
    void mnCalibration_Click(); // the calibration dialog

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // IProjectView
    bool ProjectShown() const override { return m_projectShown; }
    // IParameterListsHost
    void NewProject() override;

    // The views follow the document.
    void udcCurrentProject_Replaced();
    void udcCurrentProject_TableChanged();
    void udcCurrentProject_ParametersChanged();
    bool ShowProject();
    void TinyViewRefresh();

    // Module parameter lists and live measurement: the module commands fill these in.
    void InitCombos();
    void SetCombos();
    void SetMeasureState(bool on);
    bool ExchangeBusy() const;
    void HookParameterFrame();
    void UnhookParameterFrame();
    // The module buttons, their toolbar keys and the parameter lists wait while a module command
    // runs (a choice in the lists would change the project the command works on).
    void enableModuleCommands(bool enabled);
    // Shows a module's identity in the frame "Informace o modulu".
    void SetDeviceInfoFrame(const Project &module);
    // The measurement button's pictures: 1 to 4 the animation, 5 stopped.
    void setMeasurePicture(int index);

    // The controls in layouts: the window's least size is its default; room added goes to the
    // table's and the log's width and to the log's height.
    void createControls();
    QGroupBox *createParameterFrame();
    QGroupBox *createInfoFrame();
    void createMeasureFrame();
    void createOverview();
    void createTable();
    void createLogAndButtons();
    void layOutClient(QGroupBox *paramFrame, QGroupBox *infoFrame, QLabel *tableLabel);
    // Gives every control its place now: a window not yet shown lays itself out only when it is
    // shown, and the editor works with its width before that.
    void layOutNow();
    // The module commands of the command table: toolbar buttons, Modul menu entries and keys.
    void createModuleActions();
    QAction *moduleAction(ModuleCommandId id) const;
    void runModuleCommand(const ModuleCommand &command);
    void createToolbar();
    void createMenu();

    void udcRecentFiles_RecentFileClick(quint16 groupId, const QString &fileName);
    void pucSwitches_OnViewOffsetChange();
    void pucSwitches_OnResize();
    void showOptions();
    // The series window, one at a time; it opens with the open project.
    void showSeries();
    void showProperties();
    void showAbout();
    // The live trend window (one at a time).
    void showTrend();

    QString m_settingsFile;
    ProgramSettings m_settings;
    std::unique_ptr<QtUserInterface> m_ownBoxes;
    std::unique_ptr<WaitCursor> m_ownBusy;
    IUserInterface *m_boxes;
    IBusyPointer *m_busy;
    std::unique_ptr<FailureReportFilter> m_failureReports;
    std::unique_ptr<SingleInstance> m_instance;
    ProjectDocument *m_document = nullptr;
    QPointer<QWidget> m_trend;
    GuideKey *m_guideKey = nullptr;
    QPointer<QWidget> m_series;
    bool m_projectShown = false;
    CRecentFiles *m_recentFiles = nullptr;
    quint16 m_recentGroup = 0;
    ProjectLifecycle *m_lifecycle = nullptr;
    bool m_loaded = false;
    bool m_secondInstance = false;
    bool m_closing = false;
    bool m_defaultSizeSet = false;

    QWidget *m_client = nullptr;
    QList<QAction *> m_moduleActions; // in the order of the command table
    QToolBar *m_toolbar = nullptr;
    QMenu *m_fileMenu = nullptr;
    QComboBox *m_cboHWType = nullptr;
    QComboBox *m_cboRange = nullptr;
    QComboBox *m_cboOutputs = nullptr;
    DeviceInfoLabels m_deviceInfo;
    QGroupBox *m_fraMeasure = nullptr;
    QToolButton *m_cmdMeasure = nullptr;
    QLabel *m_lblMeasureU = nullptr;
    QLabel *m_lblMeasureAD = nullptr;
    QLabel *m_lblDirect = nullptr;
    QFrame *m_overviewFrame = nullptr;
    QFrame *m_picture1 = nullptr;
    pucTinyView *m_pucTinyView = nullptr;
    QFrame *m_pctBorder = nullptr;
    pucSwitches *m_pucSwitches = nullptr;
    LogListBox *m_lstLog = nullptr;
    QPushButton *m_cmdUpload = nullptr;
    QPushButton *m_cmdDownload = nullptr;
    std::unique_ptr<ModuleCommandsHost> m_modules;
    std::unique_ptr<ParameterLists> m_lists;
    std::unique_ptr<MeasurementFrame> m_measurementFrame;
    QIcon m_measurePictures[5];
};

} // namespace Vorlix
