#pragma once

// MainWindow: the main window and the whole application as the user sees it. It owns the current
// project's document (currentProject) and the recent-files list, starts and ends the
// application, lays out its controls in twips, and routes the toolbar and the menu to the
// operations that do the work. It is glue: the document's signals drive the editor, the overview
// strip, the parameter lists and the caption; the document handling lives in ProjectLifecycle,
// the settings in settingsio, the log algorithm in MessageLog, the recent files in RecentFilesMenu.
// The classes that work on its controls get them handed over when the window makes them; the
// controls carry their names as object names (versionLabel, readButton, SwitchingTableView ...).

#include "app/mainwindow/moduleframes.h"
#include "app/mainwindow/parameterlists.h"
#include "app/mainwindow/projectlifecycle.h"
#include "editor/switchingtableview.h"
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
class RecentFilesMenu;
class IMessageLog;
class LogListBox;
class ModuleCommandsHost;
class FailureReportFilter;
class GuideKey;
class QtUserInterface;
class WaitCursor;
class SingleInstance;
class TableOverviewStrip;
struct ModuleCommand;
enum class ModuleCommandId;

class MainWindow : public QMainWindow, private IProjectView, private IParameterListsHost
{
    Q_OBJECT

public:
    // The toolbar keys, left to right.
    static const QStringList ToolbarKeys;

    // settingsFile: settings.ini to use; empty for the program's own (beside the executable).
    // The window shows its boxes (and the failure reports) as message boxes and its busy pointer
    // as the wait cursor, unless it is given others (the tests script them).
    explicit MainWindow(const QString &settingsFile = QString(), QWidget *parent = nullptr,
                        IUserInterface *boxes = nullptr, IBusyPointer *busy = nullptr);
    ~MainWindow() override;

    // Start-up. False when this instance must end at once: another one is running (E061), or
    // start-up failed (the failure has been reported).
    bool setUpContents();
    bool isSecondInstance() const { return m_secondInstance; }
    // Closing. False when the user cancelled; the window then stays open.
    bool prepareToClose();

    // The current project and its file state; made by setUpContents. The parameter lists show it.
    ProjectDocument &document() override { return *m_document; }
    const Project &currentProject() const;
    RecentFilesMenu &recentFilesMenu() { return *m_recentFiles; }
    quint16 recentFilesGroup() const { return m_recentGroup; }
    ProjectLifecycle &lifecycle() { return *m_lifecycle; }
    const QString &settingsFilePath() const { return m_settingsFile; }
    // The program settings the window read at its start and writes at its end.
    ProgramSettings &settings() { return m_settings; }
    // The window's boxes, its message log (the list logList) and its busy pointer.
    UserSide user() const;

    // The module commands' side of the window: its port's controller, the comparison window and
    // the calibration dialog.
    ModuleCommandsHost &modules() const { return *m_modules; }

    // Fits the editor's border box, the log, the two buttons and the window's height to the
    // editor. That size is the window's default and its least; room the user adds is kept.
    void adjustTableSize();

public Q_SLOTS:
    // The module commands' companions: each hands over to the module side.
    void toggleMeasurement(); // live measurement on / off
    void openCalibration();   // the calibration dialog

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // IProjectView
    bool projectShown() const override { return m_projectShown; }
    // IParameterListsHost
    void newProject() override;

    // The views follow the document.
    void showReplacedProject();
    void showChangedTable();
    void showChangedParameters();
    bool showProject();
    void tinyViewRefresh();

    // Module parameter lists and live measurement: the module commands fill these in.
    void initCombos();
    void setCombos();
    void setMeasureState(bool on);
    bool exchangeBusy() const;
    void hookParameterFrame();
    void unhookParameterFrame();
    // The module buttons, their toolbar keys and the parameter lists wait while a module command
    // runs (a choice in the lists would change the project the command works on).
    void enableModuleCommands(bool enabled);
    // Shows a module's identity in the frame "Informace o modulu".
    void setDeviceInfoFrame(const Project &module);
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

    void openRecentFile(quint16 groupId, const QString &fileName);
    void tableViewOffsetChanged();
    void tableViewResized();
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
    RecentFilesMenu *m_recentFiles = nullptr;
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
    QComboBox *m_hwTypeCombo = nullptr;
    QComboBox *m_rangeCombo = nullptr;
    QComboBox *m_outputsCombo = nullptr;
    DeviceInfoLabels m_deviceInfo;
    QGroupBox *m_measureFrame = nullptr;
    QToolButton *m_measureButton = nullptr;
    QLabel *m_measuredVoltageLabel = nullptr;
    QLabel *m_measuredAdLabel = nullptr;
    QLabel *m_directLabel = nullptr;
    QFrame *m_overviewFrame = nullptr;
    QFrame *m_overviewBox = nullptr;
    TableOverviewStrip *m_overviewStrip = nullptr;
    QFrame *m_tableBorder = nullptr;
    SwitchingTableView *m_tableView = nullptr;
    LogListBox *m_logList = nullptr;
    QPushButton *m_readButton = nullptr;
    QPushButton *m_writeButton = nullptr;
    std::unique_ptr<ModuleCommandsHost> m_modules;
    std::unique_ptr<ParameterLists> m_lists;
    std::unique_ptr<MeasurementFrame> m_measurementFrame;
    QIcon m_measurePictures[5];
};

} // namespace Vorlix
