/*
 * Builds and runs the application's main window. The constructor makes the project document, the
 * controls, the module-command host, the live measurement wiring and the status bar, in that
 * order, because each later part uses what the earlier ones made. createModuleActions,
 * createToolbar and createMenu route buttons, keys and menu entries to ProjectLifecycle, to
 * DocumentCommands or, through guardedEvent, to the module commands. Form_Load must run after
 * construction: it takes the single-instance lock, makes the recent-files list and the lifecycle,
 * reads the settings, seeds a first project and only then connects the document's signals to the
 * views. closeEvent calls Form_Unload, and AdjustTableSize with layoutExtraRoom keeps the twips
 * layout fitted to the editor.
 */
#include "app/mainwindow.h"

#include "app/dialogwindow.h"
#include "app/documentcommands.h"

#include "app/appicons.h"
#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "app/editmenu.h"
#include "app/frmabout.h"
#include "app/frmoptions.h"
#include "app/frmproperties.h"
#include "app/loglistbox.h"
#include "app/modulecommandshost.h"
#include "app/pendingclose.h"
#include "app/qtuserinterface.h"
#include "app/recentfiles.h"
#include "app/screenplace.h"
#include "app/serieswindow.h"
#include "app/settingsio.h"
#include "app/shortcuts.h"
#include "app/singleinstance.h"
#include "app/textfit.h"
#include "app/transferstatusbar.h"
#include "app/trendwindow.h"
#include "app/twips.h"
#include "app/userguide.h"
#include "device/measurement.h"
#include "device/portdiscovery.h"
#include "device/recordspool.h"
#include "device/session/commandtable.h"
#include "editor/panelcolours.h"
#include "editor/switchesview.h"
#include "editor/tinyview.h"
#include "model/failure.h"
#include "model/profilefile.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/settingslocation.h"
#include "model/strings.h"
#include "model/userinterface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace Vorlix {

namespace {

// Prefix of every guarded event name in this window, e.g. "frmMain.Form_Load".
const QString Module = QStringLiteral("frmMain.");

// The window's client width, twips.
constexpr int ClientWidth = 8655;
// Room below the log list, twips.
constexpr int BottomMargin = 120;
// Places and sizes at the window's least size that follow its right and bottom edges, twips.
constexpr int TableWidth = 8415;
// The log ends at 120 + 7215 = 7335 twips, which leaves room before the buttons at ButtonsLeft.
constexpr int LogWidth = 7215;
constexpr int LogHeight = 840;
// The buttons are 1035 twips wide, so they end at 7500 + 1035 = 8535 = 120 + TableWidth, flush
// with the table's right edge.
constexpr int ButtonsLeft = 7500;
constexpr int OverviewFrameLeft = 5880;
constexpr int OverviewLeft = 5910;
// Period of the measurement timer; Form_Load sets it and leaves the timer stopped.
constexpr int MeasureTimerInterval = 500; // ms

// The toolbar, left to right, in groups: the project, the module, the settings, the checks. A
// key is one of the window's own buttons or a module command's button (its object name).
const QStringList ToolbarLayout = {QStringLiteral("New"),
                                   QStringLiteral("Open"),
                                   QStringLiteral("Save"),
                                   QString(),
                                   QStringLiteral("Upload"),
                                   QStringLiteral("Download"),
                                   QString(),
                                   QStringLiteral("Preferences"),
                                   QString(),
                                   QStringLiteral("Compare"),
                                   QStringLiteral("Verify"),
                                   QStringLiteral("Device Info")};

// A grey box as the old picture boxes were: flat colour, optionally a sunken edge.
QFrame *greyBox(QWidget *parent, bool bordered)
{
    // The box fills its own background, so it shows the panel colour and not its parent's.
    auto *box = new QFrame(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    // The panel colour is derived from the box's current palette, so it follows the style in use.
    palette.setColor(QPalette::Window, panelBack(palette));
    box->setPalette(palette);
    // AdjustTableSize and layoutExtraRoom read this sunken edge back as half the difference
    // between the box width and its contents width.
    if (bordered) {
        box->setFrameShape(QFrame::Panel);
        box->setFrameShadow(QFrame::Sunken);
        box->setLineWidth(2);
    }
    return box;
}

// Gives an enabled label the text colour of a disabled one, so the label looks greyed and still
// shows its value.
void setGreyText(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
}

} // namespace

// The layout without its empty separator entries: 12 entries less 3 separators leave 9 keys.
const QStringList frmMain::ToolbarKeys = [] {
    QStringList keys = ToolbarLayout;
    keys.removeAll(QString());
    return keys;
}();

frmMain::frmMain(const QString &settingsFile, QWidget *parent, IUserInterface *boxes,
                 IBusyPointer *busy)
    : QMainWindow(parent)
    , m_settingsFile(settingsFile.isEmpty() ? defaultSettingsFilePath() : settingsFile)
    , m_ownBoxes(std::make_unique<QtUserInterface>())
    , m_ownBusy(std::make_unique<WaitCursor>())
    , m_boxes(boxes ? boxes : m_ownBoxes.get())
    , m_busy(busy ? busy : m_ownBusy.get())
    , m_failureReports(std::make_unique<FailureReportFilter>(*m_boxes))
{
    // The owned interface is told about the window even when a supplied one is used in its place.
    m_ownBoxes->setMainWindow(this);
    setWindowIcon(AppIcon(QStringLiteral("vorlix"), {16, 32, 48}));
    setWindowTitle(AppTitle);
    // The font is set before any child exists, so every control made in createControls inherits
    // it, and addLabel's adjustSize measures text in it.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    setFont(font);
    // The document must exist before createControls, which hands it to the editor with
    // setDocument.
    m_document = new ProjectDocument(this);
    // The controls come before the module host because user() reads the log list made here, and
    // ParameterLists needs the three combo boxes.
    createControls();
    m_modules = std::make_unique<ModuleCommandsHost>(*m_document, m_settings, m_settingsFile,
                                                     user(), *this);
    // A Read replaces the project: the user may save it first.
    m_modules->session().setReplaceQuestion([this] { return m_lifecycle->AskForSave(); });
    // The lists fill and watch the type, range and outputs combo boxes and reach the window only
    // through IParameterListsHost.
    m_lists = std::make_unique<ParameterLists>(m_cboHWType, m_cboRange, m_cboOutputs,
                                               static_cast<IParameterListsHost &>(*this));
    LiveMeasurement &measurement = m_modules->Measurement();
    // The frame drives the measure button's picture animation through setMeasurePicture and writes
    // the two value labels.
    m_measurementFrame = std::make_unique<MeasurementFrame>(
        measurement, m_cmdMeasure, [this](int picture) { setMeasurePicture(picture); },
        m_lblMeasureU, m_lblMeasureAD);
    // While a module command runs, the module buttons, keys and lists are disabled; they come back
    // when it reports that it is no longer running.
    connect(&measurement, &LiveMeasurement::commandRunningChanged, this,
            [this](bool running) { enableModuleCommands(!running); });
    // A module identity read by the session is shown in the "Informace o modulu" frame.
    connect(&m_modules->session(), &ModuleSession::identityRead, this,
            &frmMain::SetDeviceInfoFrame);
    new PendingClose(*this, measurement);
    // The status bar follows both the session's transfers and the live measurement.
    setStatusBar(new TransferStatusBar(m_modules->session().transfers(), measurement, this));
    // The measured input on the editor and the strip while measurement runs.
    connect(&measurement, &LiveMeasurement::valueMeasured, this, [this](double volts, int) {
        // Each measured voltage goes to both the editor and the overview strip; the second signal
        // argument is not used here.
        m_pucSwitches->setLiveValue(volts);
        m_pucTinyView->setLiveValue(volts);
    });
    // Starting needs no action here because values arrive through valueMeasured; stopping clears
    // the live value from both views with nullopt.
    connect(&measurement, &LiveMeasurement::runningChanged, this, [this](bool on) {
        if (!on) {
            m_pucSwitches->setLiveValue(std::nullopt);
            m_pucTinyView->setLiveValue(std::nullopt);
        }
    });
    // The menu comes last: it needs the module host, the editor, the document's undo stack and the
    // measure button.
    createMenu();
    // The log's save dialog starts from the path the settings last recorded.
    m_lstLog->setLastSavedFile([this] { return m_settings.savePath; });
}

frmMain::~frmMain() = default;

// Built on each call from the current pointers, so it must not be called before createControls has
// made the log list.
UserSide frmMain::user() const
{
    return UserSide{*m_boxes, m_lstLog->log(), *m_busy};
}

// A positive width is fixed after conversion from twips to pixels; zero or less sizes the label to
// its text.
QLabel *frmMain::addLabel(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, parent);
    MoveTwips(label, left, top);
    if (width > 0)
        label->setFixedWidth(TwipsToPixelsX(width));
    else
        label->adjustSize();
    return label;
}

void frmMain::createControls()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    // The client is never narrower than 8655 twips, the width all the fixed twips positions below
    // assume.
    m_client->setMinimumWidth(TwipsToPixelsX(ClientWidth));

    // The actions must exist before the toolbar and the two buttons, which look them up by object
    // name.
    createModuleActions();
    createToolbar();

    // Module parameters: the three lists of the module type, range and outputs.
    auto *paramFrame = new QGroupBox(QStringLiteral("Parametry modulu"), m_client);
    // Twips positions in the client, as left, top, width, height; the group boxes below follow the
    // same form.
    PlaceTwips(paramFrame, 120, 480, 2475, 1635);
    const struct
    {
        QString label;
        QString toolTip;
        const char *name;
        QComboBox **combo;
    } lists[] = {
        {QStringLiteral("typ:"), QStringLiteral("typ modulu"), "cboHWType", &m_cboHWType},
        {QStringLiteral("rozsah:"), QStringLiteral("Rozsah modulu"), "cboRange", &m_cboRange},
        {QStringLiteral("výstupy:"), QStringLiteral("Počet výstupů modulu"), "cboOutputs",
         &m_cboOutputs},
    };
    // Rows are 405 twips apart (360, 765, 1170), and each caption sits 45 twips below its list's
    // top.
    int top = 360;
    for (const auto &list : lists) {
        addLabel(paramFrame, list.label, 120, top + 45);
        auto *combo = new QComboBox(paramFrame);
        combo->setObjectName(QLatin1String(list.name));
        combo->setToolTip(list.toolTip);
        PlaceTwips(combo, 960, top, 1395, 315);
        *list.combo = combo;
        top += 405;
    }

    // What the connected module reported; "-" until a module has been read.
    auto *infoFrame = new QGroupBox(QStringLiteral("Informace o modulu"), m_client);
    PlaceTwips(infoFrame, 2700, 480, 2835, 1635);
    const struct
    {
        QString label;
        const char *name;
        QLabel **value;
    } infos[] = {
        {QStringLiteral("verze firmware:"), "lblVersion", &m_deviceInfo.version},
        {QStringLiteral("HW konfigurace:"), "lblHWType", &m_deviceInfo.hwType},
        {QStringLiteral("rozsah:"), "lblRange", &m_deviceInfo.range},
        {QStringLiteral("počet výstupů:"), "lblOutputs", &m_deviceInfo.outputs},
        {QStringLiteral("rozlišení AD převodníku:"), "lblADCbits", &m_deviceInfo.adcBits},
    };
    // The five rows are 248 twips apart, from 345 down to 1337.
    top = 345;
    for (const auto &info : infos) {
        addLabel(infoFrame, info.label, 120, top);
        // The value is 2835 - 1800 - 120 = 915 twips wide, so it ends 120 twips before the frame's
        // right edge at 2835.
        QLabel *value = addLabel(infoFrame, QStringLiteral("-"), 1800, top, 2835 - 1800 - 120);
        value->setObjectName(QLatin1String(info.name));
        // Right-aligned, so values of different lengths end on the same edge.
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setGreyText(value);
        *info.value = value;
        top += 248;
    }

    // Live measurement.
    m_fraMeasure = new QGroupBox(QStringLiteral("Online měření"), m_client);
    m_fraMeasure->setObjectName(QStringLiteral("fraMeasure"));
    PlaceTwips(m_fraMeasure, 5640, 480, 2895, 1095);
    m_cmdMeasure = new QToolButton(m_fraMeasure);
    m_cmdMeasure->setObjectName(QStringLiteral("cmdMeasure"));
    m_cmdMeasure->setText(QStringLiteral("&Zapnout"));
    m_cmdMeasure->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_cmdMeasure->setIconSize(QSize(TwipsToPixelsX(480), TwipsToPixelsY(480)));
    PlaceTwips(m_cmdMeasure, 120, 300, 1095, 705);
    // Picture 5 is the stopped picture; it is drawn first so that FitPictureAndCaption has an icon
    // and caption to fit.
    setMeasurePicture(5);
    FitPictureAndCaption(m_cmdMeasure);
    // Slot 5 is array index 4; clearing it makes the next call draw the stopped picture again at
    // the icon size the fit left.
    m_measurePictures[4] = QIcon(); // drawn again at the size that fits
    setMeasurePicture(5);
    connect(m_cmdMeasure, &QToolButton::clicked, this, &frmMain::cmdMeasure_Click);
    // The tooltip uses the frame's title and the measure key.
    m_cmdMeasure->setToolTip(ToolTipWithShortcut(m_fraMeasure->title(), MeasureShortcut()));
    // The key clicks the button, so it behaves exactly like a mouse click on cmdMeasure.
    connect(new QShortcut(MeasureShortcut(), this), &QShortcut::activated, m_cmdMeasure,
            &QAbstractButton::click);
    addLabel(m_fraMeasure, QStringLiteral("vstup:"), 1380, 390);
    m_lblMeasureU = addLabel(m_fraMeasure, QStringLiteral("-"), 2040, 390, 735);
    m_lblMeasureU->setObjectName(QStringLiteral("lblMeasureU"));
    m_lblMeasureAD = addLabel(m_fraMeasure, QStringLiteral("-"), 2040, 675, 735);
    m_lblMeasureAD->setObjectName(QStringLiteral("lblMeasureAD"));
    m_lblDirect = addLabel(m_fraMeasure, QStringLiteral("přímá hodnota:"), 1380, 675);
    // The live trend opens from beside the value.
    auto *cmdTrend = new QToolButton(m_fraMeasure);
    cmdTrend->setText(QStringLiteral("↗"));
    cmdTrend->setToolTip(QStringLiteral("Průběh měření"));
    PlaceTwips(cmdTrend, 2535, 660, 285, 285);
    connect(cmdTrend, &QToolButton::clicked, this, &frmMain::showTrend);
    // The "přímá hodnota:" caption stays hidden until code elsewhere shows it.
    m_lblDirect->hide();

    // The editor's border box, and the overview strip as a tab on its upper edge.
    m_overviewFrame = greyBox(m_client, true);
    // The strip's box is inset by 30 twips left (5910 against 5880) and 60 twips top (1980 against
    // 1920) within this bordered frame.
    PlaceTwips(m_overviewFrame, OverviewFrameLeft, 1920, 2655, 615);
    m_picture1 = greyBox(m_client, false);
    PlaceTwips(m_picture1, OverviewLeft, 1980, 2610, 510);
    m_picture1->setToolTip(QStringLiteral("Náhled na celý rozsah"));
    m_pucTinyView = new pucTinyView(m_picture1);
    m_pucTinyView->setObjectName(QStringLiteral("pucTinyView"));
    PlaceTwips(m_pucTinyView, 60, 30, 2475, 420);
    m_pucTinyView->setToolTip(QStringLiteral("Náhled na celý rozsah"));

    addLabel(m_client, QStringLiteral("tabulka spínání:"), 180, 2220);
    m_pctBorder = greyBox(m_client, true);
    m_pctBorder->setObjectName(QStringLiteral("pctBorder"));
    // The border box starts at the full table width; AdjustTableSize later sets its height from
    // the editor.
    PlaceTwips(m_pctBorder, 120, 2460, TableWidth, 2715);
    m_pctBorder->setToolTip(QStringLiteral("Zobrazení konfigurace spínače"));
    m_pucSwitches = new pucSwitches(m_pctBorder);
    m_pucSwitches->setObjectName(QStringLiteral("pucSwitches"));
    m_pucSwitches->setToolTip(QStringLiteral("Zobrazení konfigurace spínače"));
    // Handing over the document lets the editor draw and edit the project directly.
    m_pucSwitches->setDocument(m_document);
    // Scrolling the editor refreshes the strip, and resizing it refits the whole window.
    connect(m_pucSwitches, &pucSwitches::viewOffsetChanged, this,
            &frmMain::pucSwitches_OnViewOffsetChange);
    connect(m_pucSwitches, &pucSwitches::resized, this, &frmMain::pucSwitches_OnResize);
    // A position picked in the strip centres the editor on it.
    connect(m_pucTinyView, &pucTinyView::positionRequested, m_pucSwitches, &pucSwitches::centreOn);
    // The zoom is kept in the settings, so SaveSettings writes it and Form_Load restores it.
    connect(m_pucSwitches, &pucSwitches::zoomChanged, this,
            [this](double zoom) { m_settings.editorZoom = zoom; });
    m_pucSwitches->setBusyPointer(m_busy);

    m_lstLog = new LogListBox(m_client);
    m_lstLog->setObjectName(QStringLiteral("lstLog"));
    PlaceTwips(m_lstLog, 120, 5400, LogWidth, LogHeight);
    m_lstLog->setToolTip(QStringLiteral("Výpis informativních a chybových hlášení"));

    m_cmdUpload = new QPushButton(QStringLiteral("&Načíst"), m_client);
    m_cmdUpload->setObjectName(QStringLiteral("cmdUpload"));
    PlaceTwips(m_cmdUpload, ButtonsLeft, 5400, 1035, 375);
    m_cmdUpload->setToolTip(QStringLiteral("Načte do projektu data z modulu"));
    // The button triggers the Read command's action, so a click runs through runModuleCommand
    // exactly as the toolbar and Modul menu do.
    connect(m_cmdUpload, &QPushButton::clicked, moduleAction(ModuleCommandId::Read),
            &QAction::trigger);
    m_cmdDownload = new QPushButton(QStringLiteral("&Zapsat"), m_client);
    m_cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    PlaceTwips(m_cmdDownload, ButtonsLeft, 5820, 1035, 375);
    m_cmdDownload->setToolTip(QStringLiteral("Zapíše data z projektu do modulu"));
    // Likewise, the Write button triggers the Write command's action.
    connect(m_cmdDownload, &QPushButton::clicked, moduleAction(ModuleCommandId::Write),
            &QAction::trigger);
}

void frmMain::createModuleActions()
{
    // One action a command: its toolbar button, its entry in the Modul menu and its key.
    for (const ModuleCommand &command : moduleCommands()) {
        // One action is made per command in the table, in table order, and m_moduleActions keeps
        // that order.
        auto *action = new QAction(AppIcon(command.icon, {16}), command.caption, this);
        action->setObjectName(command.objectName);
        // The command's key text is read in portable form, and the same key object goes to the
        // shortcut and to the tooltip.
        const QKeySequence key(command.shortcut, QKeySequence::PortableText);
        action->setShortcut(key);
        action->setToolTip(ToolTipWithShortcut(command.toolTip, key));
        // The Modul menu shows texts and keys only, as the window's other menus do.
        action->setIconVisibleInMenu(false);
        // Triggering hands the command to runModuleCommand, which runs it on the host's session.
        connect(action, &QAction::triggered, this, [this, &command] { runModuleCommand(command); });
        m_moduleActions.append(action);
    }
}

QAction *frmMain::moduleAction(ModuleCommandId id) const
{
    // A linear search by object name against the command table's name for the id; returns nullptr
    // when no action matches.
    for (QAction *action : m_moduleActions) {
        if (action->objectName() == moduleCommand(id).objectName)
            return action;
    }
    return nullptr;
}

void frmMain::runModuleCommand(const ModuleCommand &command)
{
    // Started as the toolbar starts it: a failure before the command's own guard is the
    // toolbar's.
    guardedEvent(Module + QStringLiteral("Toolbar1_ButtonClick"), [&](Steps &at) {
        at(10);
        command.run(m_modules->session());
    });
}

void frmMain::createToolbar()
{
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    // Spans the client's full width, 405 twips tall; layoutExtraRoom widens it with the window.
    PlaceTwips(m_toolbar, 0, 0, ClientWidth, 405);
    // The window's own buttons; the project ones show the keys of their File menu entries.
    const struct
    {
        QString key;
        QString icon;
        QString toolTip;
        QKeySequence shortcut;
        std::function<void()> act;
    } own[] = {
        {QStringLiteral("New"), QStringLiteral("new"), QStringLiteral("Nový projekt"),
         NewShortcut(), [this] { m_lifecycle->mnNew(); }},
        {QStringLiteral("Open"), QStringLiteral("open"), QStringLiteral("Otevřít projekt"),
         OpenShortcut(), [this] { m_lifecycle->Load(); }},
        {QStringLiteral("Save"), QStringLiteral("save"), QStringLiteral("Uložit projekt"),
         SaveShortcut(), [this] { m_lifecycle->Save(); }},
        {QStringLiteral("Preferences"), QStringLiteral("preferences"), QStringLiteral("Nastavení"),
         QKeySequence(), [this] { showOptions(); }},
    };
    // Empty layout entries become separators; a key among the window's own buttons gets a new
    // action; any other key must be a module action's object name.
    for (const QString &key : ToolbarLayout) {
        if (key.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        const auto button = std::find_if(std::begin(own), std::end(own),
                                         [&](const auto &entry) { return entry.key == key; });
        if (button == std::end(own)) {
            const auto module = std::find_if(m_moduleActions.cbegin(), m_moduleActions.cend(),
                                             [&](QAction *a) { return a->objectName() == key; });
            // The module action is shared with the Modul menu, so its key and its enabled state
            // are the same in both.
            m_toolbar->addAction(*module);
            continue;
        }
        // These toolbar actions carry no shortcut of their own; the File menu entries hold the
        // keys, which the tooltips only show, so each key fires one action.
        QAction *action = m_toolbar->addAction(AppIcon(button->icon, {16}), button->toolTip);
        action->setToolTip(ToolTipWithShortcut(button->toolTip, button->shortcut));
        action->setObjectName(key);
        // The handler is copied into the lambda because the local table is gone once createToolbar
        // returns.
        connect(action, &QAction::triggered, this, [this, act = button->act] {
            guardedEvent(Module + QStringLiteral("Toolbar1_ButtonClick"), [&](Steps &at) {
                at(10);
                act();
            });
        });
    }
}

void frmMain::createMenu()
{
    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(QStringLiteral("&Soubor"));
    m_fileMenu->setObjectName(QStringLiteral("mnFile"));
    // The File menu actions call m_lifecycle, which is null until Form_Load makes it.
    m_fileMenu->addAction(QStringLiteral("&Nový"), NewShortcut(), this,
                          [this] { m_lifecycle->mnNew(); });
    m_fileMenu->addAction(QStringLiteral("&Otevřít..."), OpenShortcut(), this,
                          [this] { m_lifecycle->Load(); });
    m_fileMenu->addAction(QStringLiteral("&Uložit"), SaveShortcut(), this,
                          [this] { m_lifecycle->Save(); });
    m_fileMenu->addAction(QStringLiteral("Uložit &jako..."), SaveAsShortcut(), this,
                          [this] { m_lifecycle->SaveAs(); });
    m_fileMenu->addSeparator();
    // Before this separator the menu holds New, Open, Save, Save As, a separator and this entry,
    // indices 0 to 5.
    m_fileMenu->addAction(QStringLiteral("&Informace o projektu..."), this,
                          &frmMain::showProperties);
    // The recent files go in above this separator (position 6).
    m_fileMenu->addSeparator();
    // The document commands get the window, the document, the settings, the user side, the module
    // host, the identity labels and the editor.
    auto *documents = new DocumentCommands(*this, *m_document, m_settings, user(), *m_modules,
                                           m_deviceInfo, *m_pucSwitches);
    documents->setObjectName(QStringLiteral("documents"));
    m_fileMenu->addAction(QStringLiteral("Po&rovnat se souborem..."), documents,
                          qOverload<>(&DocumentCommands::CompareWithFile));
    m_fileMenu->addSeparator();
    // Printing is the only one of these entries with a key, Ctrl+P.
    m_fileMenu->addAction(QStringLiteral("&Tisk..."), QKeySequence(Qt::CTRL | Qt::Key_P), documents,
                          &DocumentCommands::PrintSheet);
    m_fileMenu->addAction(QStringLiteral("&Exportovat do PDF..."), documents,
                          qOverload<>(&DocumentCommands::ExportPdf));
    m_fileMenu->addSeparator();
    // Konec closes the window, which goes through closeEvent and Form_Unload.
    m_fileMenu->addAction(QStringLiteral("&Konec"), this, &QWidget::close);
    addEditMenu(bar, m_document->undoStack());

    QMenu *moduleMenu = bar->addMenu(QStringLiteral("&Modul"));
    // The module actions carry their own keys from the command table.
    moduleMenu->addActions(m_moduleActions);
    // The measure key is only shown after the tab; the QShortcut made in createControls handles
    // it, so it is not registered a second time.
    moduleMenu->addAction(QStringLiteral("&Online měření\t") +
                              MeasureShortcut().toString(QKeySequence::NativeText),
                          m_cmdMeasure, &QAbstractButton::click);
    moduleMenu->addSeparator();
    moduleMenu->addAction(QStringLiteral("&Kalibrace..."), this, &frmMain::mnCalibration_Click);
    moduleMenu->addAction(QStringLiteral("&Sériové programování..."), this, &frmMain::showSeries);
    QMenu *settingsMenu = bar->addMenu(QStringLiteral("&Nastavení"));
    settingsMenu->addAction(QStringLiteral("&Nastavení programu..."), this, &frmMain::showOptions);
    QMenu *helpMenu = bar->addMenu(QStringLiteral("&Nápověda"));
    // F1 in the main window opens the guide at its top; in any other window, at its section.
    m_guideKey = new GuideKey(this, *m_boxes);
    helpMenu->addAction(QStringLiteral("&Příručka"), QKeySequence(Qt::Key_F1), this,
                        [this] { m_guideKey->showFor(this); });
    helpMenu->addAction(QStringLiteral("&O programu"), this, &frmMain::showAbout);
}

// Any index outside 1 to 4 means stopped: 0 or 7 both pick slot 5, "measure_off". Each slot is
// drawn once at the button's icon width and then reused.
void frmMain::setMeasurePicture(int index)
{
    // Rendered when first shown: most runs never start a measurement.
    const int slot = index >= 1 && index <= 4 ? index : 5;
    QIcon &picture = m_measurePictures[slot - 1];
    if (picture.isNull()) {
        const QString name =
            slot <= 4 ? QStringLiteral("measure%1").arg(slot) : QStringLiteral("measure_off");
        picture = AppIcon(name, {m_cmdMeasure->iconSize().width()});
    }
    m_cmdMeasure->setIcon(picture);
}

bool frmMain::Form_Load()
{
    bool started = false;
    guardedEvent(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        // The lock sits beside the settings file, so two windows that use different settings files
        // do not block each other.
        m_instance = std::make_unique<SingleInstance>(InstanceLockPath(m_settingsFile));
        if (!m_instance->isFirst()) {
            m_secondInstance = true;
            m_boxes->msgBox(QStringLiteral("E061: Aplikace je již spuštěna."), MsgButtons::Ok,
                            MsgIcon::Warning, AppTitle);
            // A second instance reports E061 and returns with started still false, leaving the
            // lifecycle unmade.
            return;
        }
        at(20);
        setWindowTitle(AppTitle);
        at(30);
        // The recent files hang in the menu bar, and a click on one is loaded through the
        // lifecycle.
        m_recentFiles = new CRecentFiles(menuBar(), this);
        connect(m_recentFiles, &CRecentFiles::RecentFileClick, this,
                &frmMain::udcRecentFiles_RecentFileClick);
        at(40);
        QTimer &timer = m_modules->Measurement().timer();
        timer.setInterval(MeasureTimerInterval);
        // The timer is stopped here, so measurement starts only from the measure button or its
        // key.
        timer.stop();
        at(50);
        InitCombos();
        at(60);
        // The number delimiter follows the locale's decimal separator.
        setDecimalSeparator(delimiter(LocaleDecimalSeparator));
        at(70);
        // The settings file path was settled when the window was made: the lock beside it
        // has just been taken.
        at(80);
        // The first fit happens before any project is shown and sets the window's default size.
        AdjustTableSize();
        at(90);
        m_settings.recentFiles = m_recentFiles;
        // Group at File menu index 6, the separator put there by createMenu, with a separator
        // drawn before the group.
        m_recentGroup = m_recentFiles->AddGroup(QStringLiteral("Recent project files"), m_fileMenu,
                                                false, 6, CRecentFiles::SeparatorBefore);
        // From here on m_lifecycle is set; the toolbar and menu handlers, and the strip refresh,
        // rely on it.
        m_lifecycle = new ProjectLifecycle(*m_document, *m_recentFiles, m_recentGroup, *this, this,
                                           user(), m_settings);
        at(100);
        // The settings also restore the window's placement and the recent-files group.
        LoadSettings(m_settingsFile, m_settings, this, m_recentGroup);
        // The placement read is the one the window was left in, with a table shown: showing the
        // first project's table below fits the window again, from a size the window got before
        // any table. It is put back as it was once the table is there.
        const QByteArray placement = saveGeometry();
        m_pucSwitches->setShowMarks(m_settings.cellMarks);
        m_pucSwitches->setZoom(m_settings.editorZoom);
        at(110);
        HookParameterFrame();
        at(120);
        // The first project is type 4 with 6 outputs over the range 0 to 10. It replaces the
        // document before the view signals are connected, and it is marked unmodified so no save
        // question follows.
        Project first = m_document->project();
        first.setHwType(4);
        first.setOutputs(6);
        first.setRangeMin(0);
        first.setRangeMax(10);
        m_document->replace(first);
        m_document->setModified(false);
        // From here on the views follow the document.
        connect(m_document, &ProjectDocument::replaced, this, &frmMain::udcCurrentProject_Replaced);
        connect(m_document, &ProjectDocument::tableChanged, this,
                &frmMain::udcCurrentProject_TableChanged);
        connect(m_document, &ProjectDocument::parametersChanged, this,
                &frmMain::udcCurrentProject_ParametersChanged);
        at(130);
        // A new project through the lifecycle; the connected signals show its table, the strip and
        // the lists.
        m_lifecycle->mnNew();
        restoreGeometry(placement);
        KeepOnScreenWhenFramed(this);
        // From here on closeEvent asks before closing.
        m_loaded = true;
        started = true;
    });
    return started;
}

bool frmMain::Form_Unload()
{
    bool mayClose = true;
    guardedEvent(Module + QStringLiteral("Form_Unload"), [&](Steps &at) {
        at(10);
        // A refused save question cancels the close, and the window stays open.
        if (!m_lifecycle->AskForSave()) {
            mayClose = false;
            return;
        }
        at(20);
        // A measurement exchange still on the line closes its port when it ends, or with the
        // window.
        SetMeasureState(false);
        at(40);
        // Every other visible top-level window is closed before the settings are written.
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window != this && window->isVisible())
                window->close();
        }
        at(50);
        // Written after the other windows have closed, with the recent-files group read back out
        // of the menu.
        SaveSettings(m_settingsFile, m_settings, this, m_recentGroup);
        at(60);
        UnhookParameterFrame();
        m_recentFiles->Unhook();
    });
    return mayClose;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Before Form_Load has finished, or once Form_Unload has agreed, a close is accepted without
    // asking again.
    if (!m_loaded || m_closing) {
        event->accept();
        return;
    }
    if (Form_Unload()) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void frmMain::AdjustTableSize()
{
    guardedVoid(Module + QStringLiteral("AdjustTableSize"), [&](Steps &at) {
        at(10);
        const int gap = 20; // pixels
        // Half of the box's width less its contents width; e.g. a contents rect 4 px narrower
        // gives a border of 2 px.
        const int border = (m_pctBorder->width() - m_pctBorder->contentsRect().width()) / 2;
        at(20);
        m_pucSwitches->move(border, border);
        m_pucSwitches->setFixedWidth(m_pctBorder->width() - 2 * border);
        at(30);
        // The box height follows the editor's own height, so each table row count sets the
        // window's height.
        m_pctBorder->setFixedHeight(m_pucSwitches->height() + 2 * border);
        at(40);
        // The log and the Upload button start 20 px below the box; Download follows 5 px below
        // Upload.
        const int logTop = m_pctBorder->geometry().bottom() + 1 + gap;
        m_lstLog->move(m_lstLog->x(), logTop);
        m_cmdUpload->move(m_cmdUpload->x(), logTop);
        m_cmdDownload->move(m_cmdDownload->x(), m_cmdUpload->geometry().bottom() + 1 + 5);
        at(50);
        // The client holds everything down to the log's bottom plus a 120-twip margin.
        const int clientHeight = logTop + TwipsToPixelsY(LogHeight) + TwipsToPixelsY(BottomMargin);
        const int bars = menuBar()->sizeHint().height() + statusBar()->height();
        const QSize least(TwipsToPixelsX(ClientWidth), bars + clientHeight);
        // The first fit sets the default size; later ones (other outputs) keep the user's room.
        const bool first = minimumHeight() == 0;
        const int extraHeight = first ? 0 : std::max(0, height() - minimumHeight());
        m_client->setMinimumHeight(clientHeight);
        setMinimumSize(least);
        // A maximized or full-screen window keeps its size, and only its least size changes.
        if (!isMaximized() && !isFullScreen())
            resize(first ? least.width() : std::max(width(), least.width()),
                   least.height() + extraHeight);
        // The client fills the height the menu bar and status bar leave.
        m_client->resize(width(), height() - bars);
        layoutExtraRoom();
    });
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Before the first AdjustTableSize the minimum height is 0, and the twips positions stand as
    // placed.
    if (minimumHeight() > 0) // laid out by AdjustTableSize
        layoutExtraRoom();
}

void frmMain::layoutExtraRoom()
{
    // Room beyond the least size; e.g. a window 100 px wider than its minimum makes the toolbar,
    // table and log 100 px wider and moves the overview and the buttons 100 px right.
    const int dx = std::max(0, width() - minimumWidth());
    const int dy = std::max(0, height() - minimumHeight());
    m_toolbar->resize(TwipsToPixelsX(ClientWidth) + dx, m_toolbar->height());
    m_overviewFrame->move(TwipsToPixelsX(OverviewFrameLeft) + dx, m_overviewFrame->y());
    m_picture1->move(TwipsToPixelsX(OverviewLeft) + dx, m_picture1->y());
    // The log alone also takes the extra height.
    m_lstLog->resize(TwipsToPixelsX(LogWidth) + dx, TwipsToPixelsY(LogHeight) + dy);
    m_cmdUpload->move(TwipsToPixelsX(ButtonsLeft) + dx, m_cmdUpload->y());
    m_cmdDownload->move(TwipsToPixelsX(ButtonsLeft) + dx, m_cmdDownload->y());
    m_pctBorder->resize(TwipsToPixelsX(TableWidth) + dx, m_pctBorder->height());
    const int border = (m_pctBorder->width() - m_pctBorder->contentsRect().width()) / 2;
    // The editor's width follows the border box's new width, less its edge on both sides.
    m_pucSwitches->setFixedWidth(m_pctBorder->width() - 2 * border);
}

const Project &frmMain::udcCurrentProject() const
{
    return m_document->project();
}

void frmMain::udcCurrentProject_Replaced()
{
    // Remembered for ProjectShown; the lists are set again because the new project may differ in
    // type, range or outputs.
    m_projectShown = ShowProject();
    TinyViewRefresh();
    SetCombos();
}

void frmMain::udcCurrentProject_TableChanged()
{
    TinyViewRefresh();
}

void frmMain::udcCurrentProject_ParametersChanged()
{
    // A parameter change only redraws the editor; the strip and the lists are left as they are.
    ShowProject();
}

bool frmMain::ShowProject()
{
    return m_pucSwitches->showDocument();
}

void frmMain::TinyViewRefresh()
{
    guardedVoid(Module + QStringLiteral("TinyViewRefresh"), [&](Steps &at) {
        at(10);
        const Project &project = m_document->project();
        // The strip draws the whole table over its range and marks the part the editor shows, from
        // the editor's inner width, view width and offset.
        m_pucTinyView->updateView(project.table(), project.rangeMin(), project.rangeMax(),
                                  m_pucSwitches->innerWidth(), m_pucSwitches->viewWidth(),
                                  m_pucSwitches->viewOffset());
    });
}

// The group id is ignored because this window adds a single recent-files group.
void frmMain::udcRecentFiles_RecentFileClick(quint16, const QString &fileName)
{
    guardedEvent(Module + QStringLiteral("udcRecentFiles_RecentFileClick"), [&](Steps &at) {
        at(10);
        m_lifecycle->LoadRecent(fileName);
    });
}

void frmMain::pucSwitches_OnViewOffsetChange()
{
    guardedEvent(Module + QStringLiteral("pucSwitches_OnViewOffsetChange"), [&](Steps &at) {
        at(10);
        // The editor can scroll before Form_Load has made the lifecycle, and the strip is not
        // refreshed until then.
        if (m_lifecycle) // the strip follows the project from Form_Load on
            TinyViewRefresh();
    });
}

void frmMain::pucSwitches_OnResize()
{
    guardedEvent(Module + QStringLiteral("pucSwitches_OnResize"), [&](Steps &at) {
        at(10);
        // A resized editor refits the border box, the log, the buttons and the window's least
        // size.
        AdjustTableSize();
    });
}

void frmMain::showTrend()
{
    // m_trend becomes null once its window is destroyed, and the next call then makes a new one;
    // otherwise the open window is raised.
    if (!m_trend) {
        auto *trend = new TrendWindow(
            m_modules->Measurement(), [this] { return m_document->project(); }, this);
        trend->setLastSavedFile([this] { return m_settings.savePath; });
        m_trend = trend;
        // Placed only when made; a reopened trend keeps the position it had.
        m_trend->move(TrendWindowPlace(frameGeometry(), m_trend->frameGeometry().size(),
                                       screen()->availableGeometry()));
    }
    m_trend->show();
    m_trend->raise();
    m_trend->activateWindow();
}

void frmMain::showOptions()
{
    // Modal; the marks setting is read again afterwards because the dialog may change it.
    frmOptions dialog(m_settings, this);
    dialog.exec();
    m_pucSwitches->setShowMarks(m_settings.cellMarks);
}

void frmMain::showSeries()
{
    if (!m_series) {
        SeriesWindowSetup setup;
        // The series window takes a snapshot of the project, its file, the module context, a spool
        // file beside the settings and the port list.
        setup.project = m_document->project();
        setup.projectFile = m_document->fileName();
        setup.context = m_modules->context();
        setup.spoolFile = recordSpoolFileFor(m_settingsFile);
        setup.ports = SystemPortInfoSource().ports();
        m_series = new SeriesWindow(std::move(setup), this);
        // Deleted on close, so the QPointer clears and the next call opens a new window with the
        // project current at that time.
        m_series->setAttribute(Qt::WA_DeleteOnClose);
        CenterOver(m_series, this);
    }
    m_series->show();
    m_series->raise();
    m_series->activateWindow();
}

void frmMain::showProperties()
{
    frmProperties dialog(*m_document, *m_boxes, this);
    dialog.exec();
}

void frmMain::showAbout()
{
    frmAbout dialog(this);
    dialog.exec();
}

} // namespace Vorlix
