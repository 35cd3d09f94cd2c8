/*
 * Builds and runs the application's main window. Its parts are the parameter, module-information
 * and live-measurement frames, the overview strip, the switching-table editor, the log, and the
 * read and write buttons, placed in grids whose sizes are twip values converted to pixels. Module
 * commands become shared QActions used by the toolbar, the Modul menu and the buttons; document,
 * undo and project commands come from DocumentCommands, addEditMenu and ProjectLifecycle. The
 * constructor builds the controls before ModuleCommandsHost because user() needs the log list.
 * setUpContents must follow: it takes the single-instance lock, loads settings, creates the
 * lifecycle and starts the first project, and only after it do document signals drive the views
 * and closing asks to save.
 */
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
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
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

// Prefix of the guardedEvent handler names for this window.
const QString Module = QStringLiteral("frmMain.");

// The window's client width, twips.
constexpr int ClientWidth = 8655;
// Room below the log list, twips.
constexpr int BottomMargin = 120;
// Tops of the frames, of the overview strip and of the table; the gap between table and log.
constexpr int FramesTop = 480;
constexpr int OverviewTop = 1920;
constexpr int TableTop = 2460;
constexpr int LogGap = 300;
// Places and sizes at the window's least size that follow its right and bottom edges, twips.
constexpr int TableWidth = 8415;
constexpr int LogWidth = 7215;
constexpr int LogHeight = 840;
constexpr int ButtonsLeft = 7500;
// The measurement timer's period, applied in setUpContents, where the timer is also stopped.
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
    // The background comes from panelBack applied to the box's own palette. A bordered box gets a
    // sunken panel edge two pixels wide.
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

// A frame's grid that counts from the frame's own corner (over its title), where the places of
// its controls were measured from; `left`, `top`, `right`: its margins, twips.
QGridLayout *frameGrid(QWidget *frame, int left, int top, int right = 0)
{
    // Lays the grid out over the whole frame, title included, so the margins are measured from the
    // frame's outer corner.
    frame->setAttribute(Qt::WA_LayoutOnEntireRect);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(right), 0);
    grid->setSpacing(0);
    // Left and top alignment keeps the grid at its least size instead of spreading it over the
    // frame.
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return grid;
}

void setGreyText(QLabel *label)
{
    QPalette palette = label->palette();
    // Gives an enabled label the disabled text colour, so values show grey.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
}

} // namespace

// Computed once from ToolbarLayout with its three empty separator entries removed, which leaves
// nine keys.
const QStringList MainWindow::ToolbarKeys = [] {
    QStringList keys = ToolbarLayout;
    keys.removeAll(QString());
    return keys;
}();

// boxes and busy are optional; when they are null, the window's own QtUserInterface and WaitCursor
// are used. An empty settingsFile falls back to defaultSettingsFilePath().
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
    // The window's own boxes get it as their main window even when injected boxes are used.
    m_ownBoxes->setMainWindow(this);
    setWindowIcon(appIcon(QStringLiteral("vorlix"), {16, 32, 48}));
    setWindowTitle(AppTitle);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    setFont(font);
    m_document = new ProjectDocument(this);
    // The controls must exist before the module host, because user() below reads the log list made
    // here. The Read and Write buttons also need the module actions created inside this call.
    createControls();
    m_modules = std::make_unique<ModuleCommandsHost>(*m_document, m_settings, m_settingsFile,
                                                     user(), *this);
    // A Read replaces the project: the user may save it first.
    m_modules->session().setReplaceQuestion([this] { return m_lifecycle->askForSave(); });
    // Works over the three combos made in createParameterFrame, so it must follow createControls.
    m_lists = std::make_unique<ParameterLists>(m_hwTypeCombo, m_rangeCombo, m_outputsCombo,
                                               static_cast<IParameterListsHost &>(*this));
    LiveMeasurement &measurement = m_modules->measurement();
    m_measurementFrame = std::make_unique<MeasurementFrame>(
        measurement, m_measureButton, [this](int picture) { setMeasurePicture(picture); },
        m_measuredVoltageLabel, m_measuredAdLabel);
    // All module commands are disabled while a measurement command runs.
    connect(&measurement, &LiveMeasurement::commandRunningChanged, this,
            [this](bool running) { enableModuleCommands(!running); });
    connect(&m_modules->session(), &ModuleSession::identityRead, this,
            &MainWindow::setDeviceInfoFrame);
    new PendingClose(*this, measurement);
    setStatusBar(new TransferStatusBar(m_modules->session().transfers(), measurement, this));
    // The measured input on the editor and the strip while measurement runs.
    connect(&measurement, &LiveMeasurement::valueMeasured, this, [this](double volts, int) {
        m_tableView->setLiveValue(volts);
        m_overviewStrip->setLiveValue(volts);
    });
    connect(&measurement, &LiveMeasurement::runningChanged, this, [this](bool on) {
        if (!on) {
            // Clearing with nullopt removes the live marker only when measurement stops, not
            // between samples.
            m_tableView->setLiveValue(std::nullopt);
            m_overviewStrip->setLiveValue(std::nullopt);
        }
    });
    // Menus come last: DocumentCommands needs the module host and the table view, and the edit
    // menu needs the document's undo stack.
    createMenu();
    // The save path is read at each call, so the log's save dialog follows later changes to the
    // settings.
    m_logList->setLastSavedFile([this] { return m_settings.savePath; });
}

MainWindow::~MainWindow() = default;

UserSide MainWindow::user() const
{
    // Valid only after createControls has made m_logList.
    return UserSide{*m_boxes, m_logList->log(), *m_busy};
}

void MainWindow::createControls()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->setMinimumWidth(twipsToPixelsX(ClientWidth));

    createModuleActions();
    createToolbar();
    // Made in the order they overlap: the table's border box lies over the overview's lower edge.
    QGroupBox *paramFrame = createParameterFrame();
    QGroupBox *infoFrame = createInfoFrame();
    createMeasureFrame();
    createOverview();
    auto *tableLabel = new QLabel(QStringLiteral("tabulka spínání:"), m_client);
    createTable();
    createLogAndButtons();
    layOutClient(paramFrame, infoFrame, tableLabel);
}

QGroupBox *MainWindow::createParameterFrame()
{
    // Module parameters: the three lists of the module type, range and outputs.
    auto *frame = new QGroupBox(QStringLiteral("Parametry modulu"), m_client);
    frame->setFixedSize(twipsToPixelsX(2475), twipsToPixelsY(1635));
    // Each entry holds a pointer to its member, so the loop below both builds the three combos and
    // stores them.
    const struct
    {
        QString label;
        QString toolTip;
        const char *name;
        QComboBox **combo;
    } lists[] = {
        {QStringLiteral("typ:"), QStringLiteral("typ modulu"), "hwTypeCombo", &m_hwTypeCombo},
        {QStringLiteral("rozsah:"), QStringLiteral("Rozsah modulu"), "rangeCombo", &m_rangeCombo},
        {QStringLiteral("výstupy:"), QStringLiteral("Počet výstupů modulu"), "outputsCombo",
         &m_outputsCombo},
    };
    // Values in twips: the lists start 960 from the frame's left and 360 from its top, step 405
    // down, and are 315 high.
    constexpr int ListLeft = 960, ListTop = 360, ListStep = 405, ListHeight = 315;
    QGridLayout *grid = frameGrid(frame, 120, ListTop);
    // Column 0 runs from the 120 margin to the lists' left edge, which is 840 twips.
    grid->setColumnMinimumWidth(0, twipsToPixelsX(ListLeft) - twipsToPixelsX(120));
    // The gap is a difference of converted positions, so rows fall where each converted top would.
    // The 405 step minus the 315 height leaves 90 twips.
    grid->setVerticalSpacing(twipsToPixelsY(ListTop + ListStep) - twipsToPixelsY(ListTop) -
                             twipsToPixelsY(ListHeight));
    int row = 0;
    for (const auto &list : lists) {
        auto *label = new QLabel(list.label, frame);
        // The caption's text stands a little lower than its list's top.
        label->setContentsMargins(0, twipsToPixelsY(ListTop + 45) - twipsToPixelsY(ListTop), 0, 0);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        auto *combo = new QComboBox(frame);
        combo->setObjectName(QLatin1String(list.name));
        combo->setToolTip(list.toolTip);
        combo->setFixedSize(twipsToPixelsX(1395), twipsToPixelsY(ListHeight));
        grid->addWidget(combo, row, 1);
        *list.combo = combo;
        ++row;
    }
    return frame;
}

QGroupBox *MainWindow::createInfoFrame()
{
    // What the connected module reported; "-" until a module has been read.
    auto *frame = new QGroupBox(QStringLiteral("Informace o modulu"), m_client);
    constexpr int FrameWidth = 2835, ValueLeft = 1800, FirstTop = 345, Step = 248;
    frame->setFixedSize(twipsToPixelsX(FrameWidth), twipsToPixelsY(1635));
    const struct
    {
        QString label;
        const char *name;
        QLabel **value;
    } infos[] = {
        {QStringLiteral("verze firmware:"), "versionLabel", &m_deviceInfo.version},
        {QStringLiteral("HW konfigurace:"), "hwTypeLabel", &m_deviceInfo.hwType},
        {QStringLiteral("rozsah:"), "rangeLabel", &m_deviceInfo.range},
        {QStringLiteral("počet výstupů:"), "outputsLabel", &m_deviceInfo.outputs},
        {QStringLiteral("rozlišení AD převodníku:"), "adcBitsLabel", &m_deviceInfo.adcBits},
    };
    QGridLayout *grid = frameGrid(frame, 120, FirstTop, 120);
    // AlignTop alone replaces the left alignment set by frameGrid, so the column spans the frame
    // between its margins and right-aligned values reach the right margin.
    grid->setAlignment(Qt::AlignTop);
    int row = 0;
    for (const auto &info : infos) {
        // Row tops step by 248 twips from 345. Each height is the difference of converted tops;
        // for example, row 1 runs from 593 to 841.
        const int top = FirstTop + row * Step;
        grid->setRowMinimumHeight(row, twipsToPixelsY(top + Step) - twipsToPixelsY(top));
        grid->addWidget(new QLabel(info.label, frame), row, 0, Qt::AlignLeft | Qt::AlignTop);
        // The value at the row's right end; a long caption may reach under its empty left part.
        auto *value = new QLabel(QStringLiteral("-"), frame);
        value->setObjectName(QLatin1String(info.name));
        // 2835 − 1800 − 120 gives 915 twips. The value sits right-aligned in the same cell as its
        // caption.
        value->setFixedWidth(twipsToPixelsX(FrameWidth - ValueLeft - 120));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setGreyText(value);
        grid->addWidget(value, row, 0, Qt::AlignRight | Qt::AlignTop);
        *info.value = value;
        ++row;
    }
    return frame;
}

void MainWindow::createMeasureFrame()
{
    // Live measurement: the switch, the input's value and direct reading, the trend's button.
    m_measureFrame = new QGroupBox(QStringLiteral("Online měření"), m_client);
    m_measureFrame->setObjectName(QStringLiteral("measureFrame"));
    m_measureFrame->setFixedSize(twipsToPixelsX(2895), twipsToPixelsY(1095));
    m_measureButton = new QToolButton(m_measureFrame);
    m_measureButton->setObjectName(QStringLiteral("measureButton"));
    m_measureButton->setText(QStringLiteral("&Zapnout"));
    m_measureButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_measureButton->setIconSize(QSize(twipsToPixelsX(480), twipsToPixelsY(480)));
    m_measureButton->setFixedSize(twipsToPixelsX(1095), twipsToPixelsY(705));
    // Loads the off picture first, so fitPictureAndCaption has an icon to fit.
    setMeasurePicture(5);
    fitPictureAndCaption(m_measureButton);
    // Index 4 holds slot 5, the off picture (see setMeasurePicture).
    m_measurePictures[4] = QIcon(); // drawn again at the size that fits
    setMeasurePicture(5);
    connect(m_measureButton, &QToolButton::clicked, this, &MainWindow::toggleMeasurement);
    m_measureButton->setToolTip(toolTipWithShortcut(m_measureFrame->title(), measureShortcut()));
    // The key clicks the button, so keyboard, mouse and the Modul menu entry all take the same
    // path.
    connect(new QShortcut(measureShortcut(), this), &QShortcut::activated, m_measureButton,
            &QAbstractButton::click);
    auto *input = new QLabel(QStringLiteral("vstup:"), m_measureFrame);
    auto valueLabel = [this](const char *name) {
        auto *value = new QLabel(QStringLiteral("-"), m_measureFrame);
        value->setObjectName(QLatin1String(name));
        // Both value labels are a fixed 735 twips wide.
        value->setFixedWidth(twipsToPixelsX(735));
        return value;
    };
    m_measuredVoltageLabel = valueLabel("measuredVoltageLabel");
    m_measuredAdLabel = valueLabel("measuredAdLabel");
    m_directLabel = new QLabel(QStringLiteral("přímá hodnota:"), m_measureFrame);
    // Hidden, it keeps its place for when it shows.
    QSizePolicy keepsPlace = m_directLabel->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_directLabel->setSizePolicy(keepsPlace);
    m_directLabel->hide();
    // The live trend opens from beside the value.
    auto *trendButton = new QToolButton(m_measureFrame);
    trendButton->setText(QStringLiteral("↗"));
    trendButton->setToolTip(QStringLiteral("Průběh měření"));
    trendButton->setFixedSize(twipsToPixelsX(285), twipsToPixelsY(285));
    connect(trendButton, &QToolButton::clicked, this, &MainWindow::showTrend);

    // Columns at the button, the captions, the values and the trend's button; rows at the
    // button's top, the first line, the trend's button and the second line.
    constexpr int Left = 120, CaptionLeft = 1380, ValueLeft = 2040, TrendLeft = 2535;
    constexpr int Top = 300, FirstLine = 390, TrendTop = 660, SecondLine = 675;
    QGridLayout *grid = frameGrid(m_measureFrame, Left, Top);
    // Column widths come out at 1260, 660 and 495 twips, and row heights at 90, 270 and 15 twips,
    // each as a difference of converted positions.
    const int columns[] = {Left, CaptionLeft, ValueLeft, TrendLeft};
    for (int c = 0; c < 3; ++c)
        grid->setColumnMinimumWidth(c, twipsToPixelsX(columns[c + 1]) - twipsToPixelsX(columns[c]));
    const int rows[] = {Top, FirstLine, TrendTop, SecondLine};
    for (int r = 0; r < 3; ++r)
        grid->setRowMinimumHeight(r, twipsToPixelsY(rows[r + 1]) - twipsToPixelsY(rows[r]));
    // The last row as tall as the button needs below it: no row above grows for the button.
    grid->setRowMinimumHeight(3, m_measureButton->height() - twipsToPixelsY(SecondLine) +
                                     twipsToPixelsY(Top));
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    // The button spans all four rows in column 0.
    grid->addWidget(m_measureButton, 0, 0, 4, 1, topLeft);
    grid->addWidget(input, 1, 1, topLeft);
    grid->addWidget(m_measuredVoltageLabel, 1, 2, 1, 2, topLeft);
    // The direct-value caption and the AD value share row 3; while the caption is hidden, it still
    // keeps its place there.
    grid->addWidget(m_directLabel, 3, 1, 1, 3, topLeft);
    grid->addWidget(m_measuredAdLabel, 3, 2, 1, 2, topLeft);
    // The trend button spans rows 2 and 3 of the last column.
    grid->addWidget(trendButton, 2, 3, 2, 1, topLeft);
}

void MainWindow::createOverview()
{
    // The overview strip in a border of its own, as a tab on the table's upper edge.
    m_overviewFrame = greyBox(m_client, true);
    m_overviewFrame->setFixedSize(twipsToPixelsX(2655), twipsToPixelsY(615));
    m_overviewBox = greyBox(m_overviewFrame, false);
    m_overviewBox->setFixedSize(twipsToPixelsX(2610), twipsToPixelsY(510));
    m_overviewBox->setToolTip(QStringLiteral("Náhled na celý rozsah"));
    // The grey box reaches over its border's inner edge.
    m_overviewFrame->setAttribute(Qt::WA_LayoutOnEntireRect);
    auto *inFrame = new QVBoxLayout(m_overviewFrame);
    // Insets the inner box 30 twips across and 60 down inside its bordered frame.
    inFrame->setContentsMargins(twipsToPixelsX(5910) - twipsToPixelsX(5880),
                                twipsToPixelsY(1980) - twipsToPixelsY(1920), 0, 0);
    inFrame->addWidget(m_overviewBox, 0, Qt::AlignLeft | Qt::AlignTop);
    m_overviewStrip = new TableOverviewStrip(m_overviewBox);
    m_overviewStrip->setObjectName(QStringLiteral("overviewStrip"));
    m_overviewStrip->setFixedSize(twipsToPixelsX(2475), twipsToPixelsY(420));
    m_overviewStrip->setToolTip(QStringLiteral("Náhled na celý rozsah"));
    auto *inPicture = new QVBoxLayout(m_overviewBox);
    // The strip sits 60 twips across and 30 down inside the grey box.
    inPicture->setContentsMargins(twipsToPixelsX(60), twipsToPixelsY(30), 0, 0);
    inPicture->addWidget(m_overviewStrip, 0, Qt::AlignLeft | Qt::AlignTop);
}

void MainWindow::createTable()
{
    // The editor in its border box: as wide as the box, and the box as tall as the editor.
    m_tableBorder = greyBox(m_client, true);
    m_tableBorder->setObjectName(QStringLiteral("tableBorder"));
    m_tableBorder->setToolTip(QStringLiteral("Zobrazení konfigurace spínače"));
    m_tableBorder->setMinimumWidth(twipsToPixelsX(TableWidth));
    m_tableView = new SwitchingTableView(m_tableBorder);
    m_tableView->setObjectName(QStringLiteral("switchingTable"));
    m_tableView->setToolTip(QStringLiteral("Zobrazení konfigurace spínače"));
    // With Ignored size policies the view takes the border's size instead of pushing its own hint;
    // adjustTableSize then sets the border's height from the view's.
    m_tableView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *inBorder = new QVBoxLayout(m_tableBorder);
    inBorder->setContentsMargins(0, 0, 0, 0);
    inBorder->addWidget(m_tableView);
    m_tableView->setDocument(m_document);
    connect(m_tableView, &SwitchingTableView::viewOffsetChanged, this,
            &MainWindow::tableViewOffsetChanged);
    connect(m_tableView, &SwitchingTableView::resized, this, &MainWindow::tableViewResized);
    // A request from the strip centres the table on that position.
    connect(m_overviewStrip, &TableOverviewStrip::positionRequested, m_tableView,
            &SwitchingTableView::centreOn);
    connect(m_tableView, &SwitchingTableView::zoomChanged, this,
            [this](double zoom) { m_settings.editorZoom = zoom; });
    m_tableView->setBusyPointer(m_busy);
}

void MainWindow::createLogAndButtons()
{
    m_logList = new LogListBox(m_client);
    m_logList->setObjectName(QStringLiteral("log"));
    m_logList->setMinimumSize(twipsToPixelsX(LogWidth), twipsToPixelsY(LogHeight));
    m_logList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_logList->setToolTip(QStringLiteral("Výpis informativních a chybových hlášení"));

    m_readButton = new QPushButton(QStringLiteral("&Načíst"), m_client);
    m_readButton->setObjectName(QStringLiteral("readButton"));
    m_readButton->setFixedSize(twipsToPixelsX(1035), twipsToPixelsY(375));
    m_readButton->setToolTip(QStringLiteral("Načte do projektu data z modulu"));
    // The buttons trigger the module actions, so they run through runModuleCommand just like the
    // toolbar and the menu.
    connect(m_readButton, &QPushButton::clicked, moduleAction(ModuleCommandId::Read),
            &QAction::trigger);
    m_writeButton = new QPushButton(QStringLiteral("&Zapsat"), m_client);
    m_writeButton->setObjectName(QStringLiteral("writeButton"));
    m_writeButton->setFixedSize(twipsToPixelsX(1035), twipsToPixelsY(375));
    m_writeButton->setToolTip(QStringLiteral("Zapíše data z projektu do modulu"));
    connect(m_writeButton, &QPushButton::clicked, moduleAction(ModuleCommandId::Write),
            &QAction::trigger);
}

void MainWindow::layOutClient(QGroupBox *paramFrame, QGroupBox *infoFrame, QLabel *tableLabel)
{
    // The toolbar across the top; below it one column whose rows overlap where the overview
    // strip reaches from beside the frames down over the table's upper edge.
    auto *client = new QVBoxLayout(m_client);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    m_toolbar->setFixedHeight(twipsToPixelsY(405));
    client->addWidget(m_toolbar);
    auto *body = new QGridLayout;
    client->addLayout(body, 1);
    const int margin = twipsToPixelsX(120);
    // The top margin is FramesTop minus the toolbar's 405 twips, which is 75 twips.
    body->setContentsMargins(margin, twipsToPixelsY(FramesTop) - twipsToPixelsY(405), margin,
                             twipsToPixelsY(BottomMargin));
    body->setSpacing(0);
    // Row 0 is 1440 twips, from the frames down to the strip's top; row 1 is 540 twips, from the
    // strip's top to the table's top.
    body->setRowMinimumHeight(0, twipsToPixelsY(OverviewTop) - twipsToPixelsY(FramesTop));
    body->setRowMinimumHeight(1, twipsToPixelsY(TableTop) - twipsToPixelsY(OverviewTop));

    auto *frames = new QHBoxLayout;
    frames->setSpacing(0);
    frames->addWidget(paramFrame, 0, Qt::AlignTop);
    // The spacings put the information frame's left edge at 2700 twips and the measurement frame's
    // at 5640, both counted from the window's edge.
    frames->addSpacing(twipsToPixelsX(2700) - twipsToPixelsX(120) - paramFrame->width());
    frames->addWidget(infoFrame, 0, Qt::AlignTop);
    frames->addSpacing(twipsToPixelsX(5640) - twipsToPixelsX(2700) - infoFrame->width());
    frames->addWidget(m_measureFrame, 0, Qt::AlignTop);
    frames->addStretch(1);
    // The frames span rows 0 and 1, reaching down beside the strip.
    body->addLayout(frames, 0, 0, 2, 1, Qt::AlignTop);

    auto *caption = new QHBoxLayout;
    // Places the caption at 180 twips across (60 inside the margin) and 2220 down, which is 300
    // below row 1's top.
    caption->setContentsMargins(twipsToPixelsX(180) - margin,
                                twipsToPixelsY(2220) - twipsToPixelsY(OverviewTop), 0, 0);
    caption->addWidget(tableLabel);
    caption->addStretch(1);
    body->addLayout(caption, 1, 0, Qt::AlignTop);
    // The strip's frame takes rows 1 and 2 at the right, so it overlaps the table's upper edge in
    // row 2.
    body->addWidget(m_overviewFrame, 1, 0, 2, 1, Qt::AlignRight | Qt::AlignTop);
    body->addWidget(m_tableBorder, 2, 0);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, twipsToPixelsY(LogGap), 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_logList, 1);
    // 7500 − 120 − 7215 leaves a 165-twip gap after a log at its least width. The log takes any
    // extra width, and the buttons move right with it.
    bottom->addSpacing(twipsToPixelsX(ButtonsLeft) - margin - twipsToPixelsX(LogWidth));
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(twipsToPixelsY(75));
    buttons->addWidget(m_readButton);
    buttons->addWidget(m_writeButton);
    buttons->addStretch(1);
    bottom->addLayout(buttons);
    body->addLayout(bottom, 3, 0);
    // The log row takes any extra height of the window.
    body->setRowStretch(3, 1);
}

void MainWindow::createModuleActions()
{
    // One action a command: its toolbar button, its entry in the Modul menu and its key.
    for (const ModuleCommand &command : moduleCommands()) {
        auto *action = new QAction(appIcon(command.icon, {16}), command.caption, this);
        action->setObjectName(command.objectName);
        // The shortcut text is parsed in portable form, and the key it gives is also shown in the
        // tool-tip.
        const QKeySequence key(command.shortcut, QKeySequence::PortableText);
        action->setShortcut(key);
        action->setToolTip(toolTipWithShortcut(command.toolTip, key));
        // The Modul menu shows texts and keys only, as the window's other menus do.
        action->setIconVisibleInMenu(false);
        // Every module action runs through runModuleCommand and its toolbar guard.
        connect(action, &QAction::triggered, this, [this, &command] { runModuleCommand(command); });
        m_moduleActions.append(action);
    }
}

QAction *MainWindow::moduleAction(ModuleCommandId id) const
{
    for (QAction *action : m_moduleActions) {
        // Actions are matched by object name; the result is nullptr when no command has that name.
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
         newShortcut(), [this] { m_lifecycle->startNewProject(); }},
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
        // A key that is not among the window's own buttons is a module action's object name. The
        // toolbar adds the same QAction the Modul menu uses, so both share its enabled state.
        if (button == std::end(own)) {
            const auto module = std::find_if(m_moduleActions.cbegin(), m_moduleActions.cend(),
                                             [&](QAction *a) { return a->objectName() == key; });
            m_toolbar->addAction(*module);
            continue;
        }
        QAction *action = m_toolbar->addAction(appIcon(button->icon, {16}), button->toolTip);
        action->setToolTip(toolTipWithShortcut(button->toolTip, button->shortcut));
        action->setObjectName(key);
        // act is copied into the lambda because own is a local array that is gone once this
        // function returns.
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
                          [this] { m_lifecycle->startNewProject(); });
    m_fileMenu->addAction(QStringLiteral("&Otevřít..."), openShortcut(), this,
                          [this] { m_lifecycle->load(); });
    m_fileMenu->addAction(QStringLiteral("&Uložit"), saveShortcut(), this,
                          [this] { m_lifecycle->save(); });
    m_fileMenu->addAction(QStringLiteral("Uložit &jako..."), saveAsShortcut(), this,
                          [this] { m_lifecycle->saveAs(); });
    m_fileMenu->addSeparator();
    // Entries 0 to 5 are Nový, Otevřít, Uložit, Uložit jako, a separator and this entry;
    // setUpContents inserts the recent files at position 6.
    m_fileMenu->addAction(QStringLiteral("&Informace o projektu..."), this,
                          &MainWindow::showProperties);
    // The recent files go in above this separator (position 6).
    m_fileMenu->addSeparator();
    // Parented to the window. It copies the information labels from createInfoFrame and reads the
    // table view, so both must already exist.
    auto *documents = new DocumentCommands(*this, *m_document, m_settings, user(), *m_modules,
                                           m_deviceInfo, *m_tableView);
    documents->setObjectName(QStringLiteral("documents"));
    // qOverload picks the overload without arguments, the one that asks for a file.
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
    // The text after the tab only displays the key; the key itself is the QShortcut from
    // createMeasureFrame, so it is not bound twice.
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
    // Each picture is loaded once, at the button's icon width, and cached in
    // m_measurePictures[slot - 1].
    if (picture.isNull()) {
        const QString name =
            slot <= 4 ? QStringLiteral("measure%1").arg(slot) : QStringLiteral("measure_off");
        picture = appIcon(name, {m_measureButton->iconSize().width()});
    }
    m_measureButton->setIcon(picture);
}

// Returns true only when every step ran. When another instance holds the lock beside the settings
// file, it reports E061 and returns false, and the window stays unloaded.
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
        // The shared measurement timer gets MeasureTimerInterval and is stopped here.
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
        // Made before loadSettings, which fills the recent group this lifecycle uses.
        m_lifecycle = new ProjectLifecycle(*m_document, *m_recentFiles, m_recentGroup, *this, this,
                                           user(), m_settings);
        at(100);
        loadSettings(m_settingsFile, m_settings, this, m_recentGroup);
        // The placement read is the one the window was left in, with a table shown: showing the
        // first project's table below fits the window again, from a size the window got before
        // any table. It is put back as it was once the table is there.
        const QByteArray placement = saveGeometry();
        m_tableView->setShowMarks(m_settings.cellMarks);
        m_tableView->setZoom(m_settings.editorZoom);
        at(110);
        hookParameterFrame();
        at(120);
        Project first = m_document->project();
        first.setHwType(4);
        first.setOutputs(6);
        first.setRangeMin(0);
        first.setRangeMax(10);
        // Replaced before the view connections below, and marked unmodified so that no save
        // question follows from these defaults.
        m_document->replace(first);
        m_document->setModified(false);
        // From here on the views follow the document.
        connect(m_document, &ProjectDocument::replaced, this, &MainWindow::showReplacedProject);
        connect(m_document, &ProjectDocument::tableChanged, this, &MainWindow::showChangedTable);
        connect(m_document, &ProjectDocument::parametersChanged, this,
                &MainWindow::showChangedParameters);
        at(130);
        // Starting the new project now reaches the views through the connections above.
        m_lifecycle->startNewProject();
        restoreGeometry(placement);
        keepOnScreenWhenFramed(this);
        // From now on, closeEvent asks to save before closing.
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
        // A refusal keeps everything running and the window open.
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
        // Every other visible top-level window is closed before the settings are saved.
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
    // Before setUpContents finishes, for example in a second instance, or once a close has been
    // accepted, the window closes without questions.
    if (!m_loaded || m_closing) {
        event->accept();
        return;
    }
    if (prepareToClose()) {
        // m_closing makes a repeated close event skip prepareToClose.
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
        // The first fit sets the default size; later ones (other outputs) keep the user's room.
        const int extraHeight = m_defaultSizeSet ? std::max(0, height() - minimumHeight()) : 0;
        at(30);
        // The border wraps the view with its frame width on both sides.
        m_tableBorder->setFixedHeight(m_tableView->height() + 2 * m_tableBorder->frameWidth());
        at(40);
        layOutNow();
        at(50);
        // Maximized or full-screen windows keep their size. The first fit uses the least width,
        // and later fits keep the current width.
        if (!isMaximized() && !isFullScreen())
            resize(m_defaultSizeSet ? width() : minimumWidth(), minimumHeight() + extraHeight);
        m_defaultSizeSet = true;
        layOutNow();
    });
}

void MainWindow::layOutNow()
{
    // Inner layouts are activated first so their size hints reach the window's minimum.
    for (QLayout *layout : {m_tableBorder->layout(), m_client->layout(), layout()}) {
        layout->invalidate();
        layout->activate();
    }
    // Once more from the top: the sizes found above place the window's children.
    for (QLayout *layout : {layout(), m_client->layout(), m_tableBorder->layout()}) {
        layout->invalidate();
        layout->activate();
    }
}

const Project &MainWindow::currentProject() const
{
    return m_document->project();
}

void MainWindow::showReplacedProject()
{
    // showProject's result is kept in m_projectShown before the strip and the combos are
    // refreshed.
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
    return m_tableView->showDocument();
}

void MainWindow::tinyViewRefresh()
{
    guardedVoid(Module + QStringLiteral("TinyViewRefresh"), [&](Steps &at) {
        at(10);
        const Project &project = m_document->project();
        // The strip redraws the whole table and range, marking the part the editor shows from its
        // inner width, view width and offset.
        m_overviewStrip->updateView(project.table(), project.rangeMin(), project.rangeMax(),
                                    m_tableView->innerWidth(), m_tableView->viewWidth(),
                                    m_tableView->viewOffset());
    });
}

// The first argument is not used; only the file name is loaded.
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
        // A resized view changes the height the window needs, so the window is fitted again.
        adjustTableSize();
    });
}

void MainWindow::showTrend()
{
    // The trend window is made on first use and placed by trendWindowPlace from this window's
    // frame, its own size and the screen's free area. Later calls only bring it to the front.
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
    // Cell marks are applied whatever the dialog returned.
    m_tableView->setShowMarks(m_settings.cellMarks);
}

void MainWindow::showSeries()
{
    if (!m_series) {
        // The setup copies the project, its file name, the module context, the spool path and the
        // current ports at the moment the window is made. A window that already exists is only
        // raised.
        SeriesWindowSetup setup;
        setup.project = m_document->project();
        setup.projectFile = m_document->fileName();
        setup.context = m_modules->context();
        setup.spoolFile = recordSpoolFileFor(m_settingsFile);
        setup.ports = SystemPortInfoSource().ports();
        m_series = new SeriesWindow(std::move(setup), this);
        // The window deletes itself when closed.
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
