#include "app/mainwindow/mainwindow.h"

#include "app/common/dialogwindow.h"
#include "app/mainwindow/documentcommands.h"

#include "app/common/appicons.h"
#include "app/common/qtuserinterface.h"
#include "app/common/screenplace.h"
#include "app/common/textfit.h"
#include "app/common/twips.h"
#include "app/common/userguide.h"
#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/projectpropertiesdialog.h"
#include "app/dialogs/settingsdialog.h"
#include "app/dialogs/trendwindow.h"
#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "app/handover/singleinstance.h"
#include "app/mainwindow/editmenu.h"
#include "app/mainwindow/loglistbox.h"
#include "app/mainwindow/modulecommandshost.h"
#include "app/mainwindow/pendingclose.h"
#include "app/mainwindow/recentfiles.h"
#include "app/mainwindow/settingsio.h"
#include "app/mainwindow/shortcuts.h"
#include "app/mainwindow/transferstatusbar.h"
#include "app/series/serieswindow.h"
#include "device/flows/measurement.h"
#include "device/flows/portdiscovery.h"
#include "device/record/recordspool.h"
#include "device/session/commandtable.h"
#include "editor/panelcolours.h"
#include "editor/switchingtableview.h"
#include "editor/tableoverviewstrip.h"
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

const QString Module = QStringLiteral("frmMain.");

// The window's client width, twips.
constexpr int ClientWidth = 8655;
// Room below the log list, twips.
constexpr int BottomMargin = 120;
// Places and sizes at the window's least size that follow its right and bottom edges, twips.
constexpr int TableWidth = 8415;
constexpr int LogWidth = 7215;
constexpr int LogHeight = 840;
constexpr int ButtonsLeft = 7500;
constexpr int OverviewFrameLeft = 5880;
constexpr int OverviewLeft = 5910;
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
    auto *box = new QFrame(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, panelBack(palette));
    box->setPalette(palette);
    if (bordered) {
        box->setFrameShape(QFrame::Panel);
        box->setFrameShadow(QFrame::Sunken);
        box->setLineWidth(2);
    }
    return box;
}

void setGreyText(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
}

} // namespace

const QStringList MainWindow::ToolbarKeys = [] {
    QStringList keys = ToolbarLayout;
    keys.removeAll(QString());
    return keys;
}();

MainWindow::MainWindow(const QString &settingsFile, QWidget *parent, IUserInterface *boxes,
                       IBusyPointer *busy)
    : QMainWindow(parent)
    , m_settingsFile(settingsFile.isEmpty() ? defaultSettingsFilePath() : settingsFile)
    , m_ownBoxes(std::make_unique<QtUserInterface>())
    , m_ownBusy(std::make_unique<WaitCursor>())
    , m_boxes(boxes ? boxes : m_ownBoxes.get())
    , m_busy(busy ? busy : m_ownBusy.get())
    , m_failureReports(std::make_unique<FailureReportFilter>(*m_boxes))
{
    m_ownBoxes->setMainWindow(this);
    setWindowIcon(appIcon(QStringLiteral("vorlix"), {16, 32, 48}));
    setWindowTitle(AppTitle);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    setFont(font);
    m_document = new ProjectDocument(this);
    createControls();
    m_modules = std::make_unique<ModuleCommandsHost>(*m_document, m_settings, m_settingsFile,
                                                     user(), *this);
    // A Read replaces the project: the user may save it first.
    m_modules->session().setReplaceQuestion([this] { return m_lifecycle->askForSave(); });
    m_lists = std::make_unique<ParameterLists>(m_hwTypeCombo, m_rangeCombo, m_outputsCombo,
                                               static_cast<IParameterListsHost &>(*this));
    LiveMeasurement &measurement = m_modules->measurement();
    m_measurementFrame = std::make_unique<MeasurementFrame>(
        measurement, m_measureButton, [this](int picture) { setMeasurePicture(picture); },
        m_measuredVoltageLabel, m_measuredAdLabel);
    connect(&measurement, &LiveMeasurement::commandRunningChanged, this,
            [this](bool running) { enableModuleCommands(!running); });
    connect(&m_modules->session(), &ModuleSession::identityRead, this,
            &MainWindow::setDeviceInfoFrame);
    new PendingClose(*this, measurement);
    setStatusBar(new TransferStatusBar(m_modules->session().transfers(), measurement, this));
    // The measured input on the editor and the strip while measurement runs.
    connect(&measurement, &LiveMeasurement::valueMeasured, this, [this](double volts, int) {
        m_pucSwitches->setLiveValue(volts);
        m_pucTinyView->setLiveValue(volts);
    });
    connect(&measurement, &LiveMeasurement::runningChanged, this, [this](bool on) {
        if (!on) {
            m_pucSwitches->setLiveValue(std::nullopt);
            m_pucTinyView->setLiveValue(std::nullopt);
        }
    });
    createMenu();
    m_logList->setLastSavedFile([this] { return m_settings.savePath; });
}

MainWindow::~MainWindow() = default;

UserSide MainWindow::user() const
{
    return UserSide{*m_boxes, m_logList->log(), *m_busy};
}

QLabel *MainWindow::addLabel(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, parent);
    moveTwips(label, left, top);
    if (width > 0)
        label->setFixedWidth(twipsToPixelsX(width));
    else
        label->adjustSize();
    return label;
}

void MainWindow::createControls()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->setMinimumWidth(twipsToPixelsX(ClientWidth));

    createModuleActions();
    createToolbar();

    // Module parameters: the three lists of the module type, range and outputs.
    auto *paramFrame = new QGroupBox(QStringLiteral("Parametry modulu"), m_client);
    placeTwips(paramFrame, 120, 480, 2475, 1635);
    const struct
    {
        QString label;
        QString toolTip;
        const char *name;
        QComboBox **combo;
    } lists[] = {
        {QStringLiteral("typ:"), QStringLiteral("typ modulu"), "cboHWType", &m_hwTypeCombo},
        {QStringLiteral("rozsah:"), QStringLiteral("Rozsah modulu"), "cboRange", &m_rangeCombo},
        {QStringLiteral("výstupy:"), QStringLiteral("Počet výstupů modulu"), "cboOutputs",
         &m_outputsCombo},
    };
    int top = 360;
    for (const auto &list : lists) {
        addLabel(paramFrame, list.label, 120, top + 45);
        auto *combo = new QComboBox(paramFrame);
        combo->setObjectName(QLatin1String(list.name));
        combo->setToolTip(list.toolTip);
        placeTwips(combo, 960, top, 1395, 315);
        *list.combo = combo;
        top += 405;
    }

    // What the connected module reported; "-" until a module has been read.
    auto *infoFrame = new QGroupBox(QStringLiteral("Informace o modulu"), m_client);
    placeTwips(infoFrame, 2700, 480, 2835, 1635);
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
    top = 345;
    for (const auto &info : infos) {
        addLabel(infoFrame, info.label, 120, top);
        QLabel *value = addLabel(infoFrame, QStringLiteral("-"), 1800, top, 2835 - 1800 - 120);
        value->setObjectName(QLatin1String(info.name));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setGreyText(value);
        *info.value = value;
        top += 248;
    }

    // Live measurement.
    m_measureFrame = new QGroupBox(QStringLiteral("Online měření"), m_client);
    m_measureFrame->setObjectName(QStringLiteral("fraMeasure"));
    placeTwips(m_measureFrame, 5640, 480, 2895, 1095);
    m_measureButton = new QToolButton(m_measureFrame);
    m_measureButton->setObjectName(QStringLiteral("cmdMeasure"));
    m_measureButton->setText(QStringLiteral("&Zapnout"));
    m_measureButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_measureButton->setIconSize(QSize(twipsToPixelsX(480), twipsToPixelsY(480)));
    placeTwips(m_measureButton, 120, 300, 1095, 705);
    setMeasurePicture(5);
    fitPictureAndCaption(m_measureButton);
    m_measurePictures[4] = QIcon(); // drawn again at the size that fits
    setMeasurePicture(5);
    connect(m_measureButton, &QToolButton::clicked, this, &MainWindow::toggleMeasurement);
    m_measureButton->setToolTip(toolTipWithShortcut(m_measureFrame->title(), measureShortcut()));
    connect(new QShortcut(measureShortcut(), this), &QShortcut::activated, m_measureButton,
            &QAbstractButton::click);
    addLabel(m_measureFrame, QStringLiteral("vstup:"), 1380, 390);
    m_measuredVoltageLabel = addLabel(m_measureFrame, QStringLiteral("-"), 2040, 390, 735);
    m_measuredVoltageLabel->setObjectName(QStringLiteral("lblMeasureU"));
    m_measuredAdLabel = addLabel(m_measureFrame, QStringLiteral("-"), 2040, 675, 735);
    m_measuredAdLabel->setObjectName(QStringLiteral("lblMeasureAD"));
    m_directLabel = addLabel(m_measureFrame, QStringLiteral("přímá hodnota:"), 1380, 675);
    // The live trend opens from beside the value.
    auto *trendButton = new QToolButton(m_measureFrame);
    trendButton->setText(QStringLiteral("↗"));
    trendButton->setToolTip(QStringLiteral("Průběh měření"));
    placeTwips(trendButton, 2535, 660, 285, 285);
    connect(trendButton, &QToolButton::clicked, this, &MainWindow::showTrend);
    m_directLabel->hide();

    // The editor's border box, and the overview strip as a tab on its upper edge.
    m_overviewFrame = greyBox(m_client, true);
    placeTwips(m_overviewFrame, OverviewFrameLeft, 1920, 2655, 615);
    m_picture1 = greyBox(m_client, false);
    placeTwips(m_picture1, OverviewLeft, 1980, 2610, 510);
    m_picture1->setToolTip(QStringLiteral("Náhled na celý rozsah"));
    m_pucTinyView = new TableOverviewStrip(m_picture1);
    m_pucTinyView->setObjectName(QStringLiteral("pucTinyView"));
    placeTwips(m_pucTinyView, 60, 30, 2475, 420);
    m_pucTinyView->setToolTip(QStringLiteral("Náhled na celý rozsah"));

    addLabel(m_client, QStringLiteral("tabulka spínání:"), 180, 2220);
    m_pctBorder = greyBox(m_client, true);
    m_pctBorder->setObjectName(QStringLiteral("pctBorder"));
    placeTwips(m_pctBorder, 120, 2460, TableWidth, 2715);
    m_pctBorder->setToolTip(QStringLiteral("Zobrazení konfigurace spínače"));
    m_pucSwitches = new SwitchingTableView(m_pctBorder);
    m_pucSwitches->setObjectName(QStringLiteral("pucSwitches"));
    m_pucSwitches->setToolTip(QStringLiteral("Zobrazení konfigurace spínače"));
    m_pucSwitches->setDocument(m_document);
    connect(m_pucSwitches, &SwitchingTableView::viewOffsetChanged, this,
            &MainWindow::tableViewOffsetChanged);
    connect(m_pucSwitches, &SwitchingTableView::resized, this, &MainWindow::tableViewResized);
    connect(m_pucTinyView, &TableOverviewStrip::positionRequested, m_pucSwitches,
            &SwitchingTableView::centreOn);
    connect(m_pucSwitches, &SwitchingTableView::zoomChanged, this,
            [this](double zoom) { m_settings.editorZoom = zoom; });
    m_pucSwitches->setBusyPointer(m_busy);

    m_logList = new LogListBox(m_client);
    m_logList->setObjectName(QStringLiteral("lstLog"));
    placeTwips(m_logList, 120, 5400, LogWidth, LogHeight);
    m_logList->setToolTip(QStringLiteral("Výpis informativních a chybových hlášení"));

    m_readButton = new QPushButton(QStringLiteral("&Načíst"), m_client);
    m_readButton->setObjectName(QStringLiteral("cmdUpload"));
    placeTwips(m_readButton, ButtonsLeft, 5400, 1035, 375);
    m_readButton->setToolTip(QStringLiteral("Načte do projektu data z modulu"));
    connect(m_readButton, &QPushButton::clicked, moduleAction(ModuleCommandId::Read),
            &QAction::trigger);
    m_writeButton = new QPushButton(QStringLiteral("&Zapsat"), m_client);
    m_writeButton->setObjectName(QStringLiteral("cmdDownload"));
    placeTwips(m_writeButton, ButtonsLeft, 5820, 1035, 375);
    m_writeButton->setToolTip(QStringLiteral("Zapíše data z projektu do modulu"));
    connect(m_writeButton, &QPushButton::clicked, moduleAction(ModuleCommandId::Write),
            &QAction::trigger);
}

void MainWindow::createModuleActions()
{
    // One action a command: its toolbar button, its entry in the Modul menu and its key.
    for (const ModuleCommand &command : moduleCommands()) {
        auto *action = new QAction(appIcon(command.icon, {16}), command.caption, this);
        action->setObjectName(command.objectName);
        const QKeySequence key(command.shortcut, QKeySequence::PortableText);
        action->setShortcut(key);
        action->setToolTip(toolTipWithShortcut(command.toolTip, key));
        // The Modul menu shows texts and keys only, as the window's other menus do.
        action->setIconVisibleInMenu(false);
        connect(action, &QAction::triggered, this, [this, &command] { runModuleCommand(command); });
        m_moduleActions.append(action);
    }
}

QAction *MainWindow::moduleAction(ModuleCommandId id) const
{
    for (QAction *action : m_moduleActions) {
        if (action->objectName() == moduleCommand(id).objectName)
            return action;
    }
    return nullptr;
}

void MainWindow::runModuleCommand(const ModuleCommand &command)
{
    // Started as the toolbar starts it: a failure before the command's own guard is the
    // toolbar's.
    guardedEvent(Module + QStringLiteral("Toolbar1_ButtonClick"), [&](Steps &at) {
        at(10);
        command.run(m_modules->session());
    });
}

void MainWindow::createToolbar()
{
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    placeTwips(m_toolbar, 0, 0, ClientWidth, 405);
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
         newShortcut(), [this] { m_lifecycle->mnNew(); }},
        {QStringLiteral("Open"), QStringLiteral("open"), QStringLiteral("Otevřít projekt"),
         openShortcut(), [this] { m_lifecycle->load(); }},
        {QStringLiteral("Save"), QStringLiteral("save"), QStringLiteral("Uložit projekt"),
         saveShortcut(), [this] { m_lifecycle->save(); }},
        {QStringLiteral("Preferences"), QStringLiteral("preferences"), QStringLiteral("Nastavení"),
         QKeySequence(), [this] { showOptions(); }},
    };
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
            m_toolbar->addAction(*module);
            continue;
        }
        QAction *action = m_toolbar->addAction(appIcon(button->icon, {16}), button->toolTip);
        action->setToolTip(toolTipWithShortcut(button->toolTip, button->shortcut));
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, act = button->act] {
            guardedEvent(Module + QStringLiteral("Toolbar1_ButtonClick"), [&](Steps &at) {
                at(10);
                act();
            });
        });
    }
}

void MainWindow::createMenu()
{
    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(QStringLiteral("&Soubor"));
    m_fileMenu->setObjectName(QStringLiteral("mnFile"));
    m_fileMenu->addAction(QStringLiteral("&Nový"), newShortcut(), this,
                          [this] { m_lifecycle->mnNew(); });
    m_fileMenu->addAction(QStringLiteral("&Otevřít..."), openShortcut(), this,
                          [this] { m_lifecycle->load(); });
    m_fileMenu->addAction(QStringLiteral("&Uložit"), saveShortcut(), this,
                          [this] { m_lifecycle->save(); });
    m_fileMenu->addAction(QStringLiteral("Uložit &jako..."), saveAsShortcut(), this,
                          [this] { m_lifecycle->saveAs(); });
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(QStringLiteral("&Informace o projektu..."), this,
                          &MainWindow::showProperties);
    // The recent files go in above this separator (position 6).
    m_fileMenu->addSeparator();
    auto *documents = new DocumentCommands(*this, *m_document, m_settings, user(), *m_modules,
                                           m_deviceInfo, *m_pucSwitches);
    documents->setObjectName(QStringLiteral("documents"));
    m_fileMenu->addAction(QStringLiteral("Po&rovnat se souborem..."), documents,
                          qOverload<>(&DocumentCommands::compareWithFile));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(QStringLiteral("&Tisk..."), QKeySequence(Qt::CTRL | Qt::Key_P), documents,
                          &DocumentCommands::printSheet);
    m_fileMenu->addAction(QStringLiteral("&Exportovat do PDF..."), documents,
                          qOverload<>(&DocumentCommands::exportPdf));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(QStringLiteral("&Konec"), this, &QWidget::close);
    addEditMenu(bar, m_document->undoStack());

    QMenu *moduleMenu = bar->addMenu(QStringLiteral("&Modul"));
    moduleMenu->addActions(m_moduleActions);
    moduleMenu->addAction(QStringLiteral("&Online měření\t") +
                              measureShortcut().toString(QKeySequence::NativeText),
                          m_measureButton, &QAbstractButton::click);
    moduleMenu->addSeparator();
    moduleMenu->addAction(QStringLiteral("&Kalibrace..."), this, &MainWindow::openCalibration);
    moduleMenu->addAction(QStringLiteral("&Sériové programování..."), this,
                          &MainWindow::showSeries);
    QMenu *settingsMenu = bar->addMenu(QStringLiteral("&Nastavení"));
    settingsMenu->addAction(QStringLiteral("&Nastavení programu..."), this,
                            &MainWindow::showOptions);
    QMenu *helpMenu = bar->addMenu(QStringLiteral("&Nápověda"));
    // F1 in the main window opens the guide at its top; in any other window, at its section.
    m_guideKey = new GuideKey(this, *m_boxes);
    helpMenu->addAction(QStringLiteral("&Příručka"), QKeySequence(Qt::Key_F1), this,
                        [this] { m_guideKey->showFor(this); });
    helpMenu->addAction(QStringLiteral("&O programu"), this, &MainWindow::showAbout);
}

void MainWindow::setMeasurePicture(int index)
{
    // Rendered when first shown: most runs never start a measurement.
    const int slot = index >= 1 && index <= 4 ? index : 5;
    QIcon &picture = m_measurePictures[slot - 1];
    if (picture.isNull()) {
        const QString name =
            slot <= 4 ? QStringLiteral("measure%1").arg(slot) : QStringLiteral("measure_off");
        picture = appIcon(name, {m_measureButton->iconSize().width()});
    }
    m_measureButton->setIcon(picture);
}

bool MainWindow::setUpContents()
{
    bool started = false;
    guardedEvent(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        m_instance = std::make_unique<SingleInstance>(instanceLockPath(m_settingsFile));
        if (!m_instance->isFirst()) {
            m_secondInstance = true;
            m_boxes->msgBox(QStringLiteral("E061: Aplikace je již spuštěna."), MsgButtons::Ok,
                            MsgIcon::Warning, AppTitle);
            return;
        }
        at(20);
        setWindowTitle(AppTitle);
        at(30);
        m_recentFiles = new RecentFilesMenu(menuBar(), this);
        connect(m_recentFiles, &RecentFilesMenu::recentFileClick, this,
                &MainWindow::openRecentFile);
        at(40);
        QTimer &timer = m_modules->measurement().timer();
        timer.setInterval(MeasureTimerInterval);
        timer.stop();
        at(50);
        initCombos();
        at(60);
        setDecimalSeparator(delimiter(LocaleDecimalSeparator));
        at(70);
        // The settings file path was settled when the window was made: the lock beside it
        // has just been taken.
        at(80);
        adjustTableSize();
        at(90);
        m_settings.recentFiles = m_recentFiles;
        m_recentGroup = m_recentFiles->addGroup(QStringLiteral("Recent project files"), m_fileMenu,
                                                false, 6, RecentFilesMenu::SeparatorBefore);
        m_lifecycle = new ProjectLifecycle(*m_document, *m_recentFiles, m_recentGroup, *this, this,
                                           user(), m_settings);
        at(100);
        loadSettings(m_settingsFile, m_settings, this, m_recentGroup);
        // The placement read is the one the window was left in, with a table shown: showing the
        // first project's table below fits the window again, from a size the window got before
        // any table. It is put back as it was once the table is there.
        const QByteArray placement = saveGeometry();
        m_pucSwitches->setShowMarks(m_settings.cellMarks);
        m_pucSwitches->setZoom(m_settings.editorZoom);
        at(110);
        hookParameterFrame();
        at(120);
        Project first = m_document->project();
        first.setHwType(4);
        first.setOutputs(6);
        first.setRangeMin(0);
        first.setRangeMax(10);
        m_document->replace(first);
        m_document->setModified(false);
        // From here on the views follow the document.
        connect(m_document, &ProjectDocument::replaced, this, &MainWindow::showReplacedProject);
        connect(m_document, &ProjectDocument::tableChanged, this, &MainWindow::showChangedTable);
        connect(m_document, &ProjectDocument::parametersChanged, this,
                &MainWindow::showChangedParameters);
        at(130);
        m_lifecycle->mnNew();
        restoreGeometry(placement);
        keepOnScreenWhenFramed(this);
        m_loaded = true;
        started = true;
    });
    return started;
}

bool MainWindow::prepareToClose()
{
    bool mayClose = true;
    guardedEvent(Module + QStringLiteral("Form_Unload"), [&](Steps &at) {
        at(10);
        if (!m_lifecycle->askForSave()) {
            mayClose = false;
            return;
        }
        at(20);
        // A measurement exchange still on the line closes its port when it ends, or with the
        // window.
        setMeasureState(false);
        at(40);
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window != this && window->isVisible())
                window->close();
        }
        at(50);
        saveSettings(m_settingsFile, m_settings, this, m_recentGroup);
        at(60);
        unhookParameterFrame();
        m_recentFiles->unhook();
    });
    return mayClose;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_loaded || m_closing) {
        event->accept();
        return;
    }
    if (prepareToClose()) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::adjustTableSize()
{
    guardedVoid(Module + QStringLiteral("AdjustTableSize"), [&](Steps &at) {
        at(10);
        const int gap = 20; // pixels
        const int border = (m_pctBorder->width() - m_pctBorder->contentsRect().width()) / 2;
        at(20);
        m_pucSwitches->move(border, border);
        m_pucSwitches->setFixedWidth(m_pctBorder->width() - 2 * border);
        at(30);
        m_pctBorder->setFixedHeight(m_pucSwitches->height() + 2 * border);
        at(40);
        const int logTop = m_pctBorder->geometry().bottom() + 1 + gap;
        m_logList->move(m_logList->x(), logTop);
        m_readButton->move(m_readButton->x(), logTop);
        m_writeButton->move(m_writeButton->x(), m_readButton->geometry().bottom() + 1 + 5);
        at(50);
        const int clientHeight = logTop + twipsToPixelsY(LogHeight) + twipsToPixelsY(BottomMargin);
        const int bars = menuBar()->sizeHint().height() + statusBar()->height();
        const QSize least(twipsToPixelsX(ClientWidth), bars + clientHeight);
        // The first fit sets the default size; later ones (other outputs) keep the user's room.
        const bool first = minimumHeight() == 0;
        const int extraHeight = first ? 0 : std::max(0, height() - minimumHeight());
        m_client->setMinimumHeight(clientHeight);
        setMinimumSize(least);
        if (!isMaximized() && !isFullScreen())
            resize(first ? least.width() : std::max(width(), least.width()),
                   least.height() + extraHeight);
        m_client->resize(width(), height() - bars);
        layoutExtraRoom();
    });
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (minimumHeight() > 0) // laid out by adjustTableSize
        layoutExtraRoom();
}

void MainWindow::layoutExtraRoom()
{
    const int dx = std::max(0, width() - minimumWidth());
    const int dy = std::max(0, height() - minimumHeight());
    m_toolbar->resize(twipsToPixelsX(ClientWidth) + dx, m_toolbar->height());
    m_overviewFrame->move(twipsToPixelsX(OverviewFrameLeft) + dx, m_overviewFrame->y());
    m_picture1->move(twipsToPixelsX(OverviewLeft) + dx, m_picture1->y());
    m_logList->resize(twipsToPixelsX(LogWidth) + dx, twipsToPixelsY(LogHeight) + dy);
    m_readButton->move(twipsToPixelsX(ButtonsLeft) + dx, m_readButton->y());
    m_writeButton->move(twipsToPixelsX(ButtonsLeft) + dx, m_writeButton->y());
    m_pctBorder->resize(twipsToPixelsX(TableWidth) + dx, m_pctBorder->height());
    const int border = (m_pctBorder->width() - m_pctBorder->contentsRect().width()) / 2;
    m_pucSwitches->setFixedWidth(m_pctBorder->width() - 2 * border);
}

const Project &MainWindow::udcCurrentProject() const
{
    return m_document->project();
}

void MainWindow::showReplacedProject()
{
    m_projectShown = showProject();
    tinyViewRefresh();
    setCombos();
}

void MainWindow::showChangedTable()
{
    tinyViewRefresh();
}

void MainWindow::showChangedParameters()
{
    showProject();
}

bool MainWindow::showProject()
{
    return m_pucSwitches->showDocument();
}

void MainWindow::tinyViewRefresh()
{
    guardedVoid(Module + QStringLiteral("TinyViewRefresh"), [&](Steps &at) {
        at(10);
        const Project &project = m_document->project();
        m_pucTinyView->updateView(project.table(), project.rangeMin(), project.rangeMax(),
                                  m_pucSwitches->innerWidth(), m_pucSwitches->viewWidth(),
                                  m_pucSwitches->viewOffset());
    });
}

void MainWindow::openRecentFile(quint16, const QString &fileName)
{
    guardedEvent(Module + QStringLiteral("udcRecentFiles_RecentFileClick"), [&](Steps &at) {
        at(10);
        m_lifecycle->loadRecent(fileName);
    });
}

void MainWindow::tableViewOffsetChanged()
{
    guardedEvent(Module + QStringLiteral("pucSwitches_OnViewOffsetChange"), [&](Steps &at) {
        at(10);
        if (m_lifecycle) // the strip follows the project from setUpContents on
            tinyViewRefresh();
    });
}

void MainWindow::tableViewResized()
{
    guardedEvent(Module + QStringLiteral("pucSwitches_OnResize"), [&](Steps &at) {
        at(10);
        adjustTableSize();
    });
}

void MainWindow::showTrend()
{
    if (!m_trend) {
        auto *trend = new TrendWindow(
            m_modules->measurement(), [this] { return m_document->project(); }, this);
        trend->setLastSavedFile([this] { return m_settings.savePath; });
        m_trend = trend;
        m_trend->move(trendWindowPlace(frameGeometry(), m_trend->frameGeometry().size(),
                                       screen()->availableGeometry()));
    }
    m_trend->show();
    m_trend->raise();
    m_trend->activateWindow();
}

void MainWindow::showOptions()
{
    SettingsDialog dialog(m_settings, this);
    dialog.exec();
    m_pucSwitches->setShowMarks(m_settings.cellMarks);
}

void MainWindow::showSeries()
{
    if (!m_series) {
        SeriesWindowSetup setup;
        setup.project = m_document->project();
        setup.projectFile = m_document->fileName();
        setup.context = m_modules->context();
        setup.spoolFile = recordSpoolFileFor(m_settingsFile);
        setup.ports = SystemPortInfoSource().ports();
        m_series = new SeriesWindow(std::move(setup), this);
        m_series->setAttribute(Qt::WA_DeleteOnClose);
        centerOver(m_series, this);
    }
    m_series->show();
    m_series->raise();
    m_series->activateWindow();
}

void MainWindow::showProperties()
{
    ProjectPropertiesDialog dialog(*m_document, *m_boxes, this);
    dialog.exec();
}

void MainWindow::showAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

} // namespace Vorlix
