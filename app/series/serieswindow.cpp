/*
 * Builds the series window and drives a SeriesRun from it. The constructor lays out the settings
 * (project, ticked port list, further port field, module count, record) and the row table. start()
 * checks the ticked ports and the project, then creates the SeriesRun with one ModuleContext per
 * port whose message boxes go to RowUserInterface. It hands the run to the runSeries coroutine,
 * which calls finish() when the run ends. While m_run is set, the settings are disabled, port
 * refreshes are skipped, a close only stops the run, and the destructor lets the run outlive the
 * window. makeReport reads the record on a RecordThread and writes the PDF in its continuation.
 */
#include "app/series/serieswindow.h"

#include "app/common/appicons.h"
#include "app/common/portfield.h"
#include "app/common/projectfiledialog.h"
#include "app/common/screenplace.h"
#include "app/series/seriesrows.h"
#include "device/link/serialportwatch.h"
#include "device/record/recordstatistics.h"
#include "device/record/recordthread.h"
#include "device/series/seriesrun.h"
#include "model/projectfile.h"
#include "model/userinterface.h"
#include "report/recordreport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace Vorlix {

namespace {

// The data of a port's entry: its path, and whether it was added by hand (kept when the system
// no longer lists it).
constexpr int PathRole = Qt::UserRole;
constexpr int ByHandRole = Qt::UserRole + 1;

// The shown text adds the system's description in parentheses after the path. The bare path is
// stored separately under PathRole, because the shown text cannot be compared with paths.
QString entryText(const FoundPort &port)
{
    return port.description.isEmpty()
               ? port.path()
               : port.path() + QStringLiteral("  (") + port.description + QLatin1Char(')');
}

// The series shows each module's failure in its row: a box per failed module would stop nobody
// and hide the rows.
class RowUserInterface final : public IUserInterface
{
public:
    // Answers without showing anything: Ok where Ok is the only button, otherwise Cancel. Any
    // question that offers a choice is therefore answered as declined.
    MsgAnswer msgBox(const QString &, MsgButtons buttons, MsgIcon, const QString &) override
    {
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
};

// Runs the series and tells the window when it has ended.
QCoro::Task<void> runSeries(QPointer<SeriesRun> run, std::function<void()> ended)
{
    // ended() runs only after run() has completed. The callback passed by the window checks its
    // own pointer, because the window may be gone by then.
    co_await run->run();
    ended();
}

} // namespace

SeriesWindow::SeriesWindow(SeriesWindowSetup setup, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_setup(std::move(setup))
    , m_rowUi(std::make_unique<RowUserInterface>())
{
    setWindowTitle(QStringLiteral("Sériové programování"));
    // Closing only hides the window, so its settings stay for the next time it is shown.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_projectFile = new QLineEdit(m_setup.projectFile, this);
    m_projectFile->setObjectName(QStringLiteral("projectFile"));
    m_projectFile->setPlaceholderText(QStringLiteral("otevřený projekt"));
    auto *browseProject = new QPushButton(QStringLiteral("&Procházet..."), this);
    connect(browseProject, &QPushButton::clicked, this, &SeriesWindow::chooseProject);
    auto *projectRow = new QHBoxLayout;
    projectRow->addWidget(m_projectFile, 1);
    projectRow->addWidget(browseProject);

    m_ports = new QListWidget(this);
    // A caller may supply its own source, otherwise the member system source is used, so
    // m_portSource is never null.
    m_portSource = m_setup.portSource ? m_setup.portSource : &m_systemPorts;
    // The window's own port is ticked; it comes first when the system does not list it (a link,
    // a pseudo-terminal), as if added by hand.
    const QString ownDevice = m_setup.context.device();
    const auto ownFound =
        std::find_if(m_setup.ports.cbegin(), m_setup.ports.cend(), [&](const FoundPort &port) {
            // The context's device may match a found port by path or by device name. The found
            // port's path is used so that listPorts recognises the entry as that port, replaces it
            // with the described entry and carries its tick over.
            return port.path() == ownDevice || port.device == ownDevice;
        });
    const QString ownPath = ownFound != m_setup.ports.cend() ? ownFound->path() : ownDevice;
    if (!ownPath.isEmpty()) {
        auto *own = new QListWidgetItem(ownPath, m_ports);
        own->setData(PathRole, ownPath);
        // ByHandRole is true only when no found port matched, which keeps the entry through later
        // refreshes.
        own->setData(ByHandRole, ownFound == m_setup.ports.cend());
        own->setFlags(own->flags() | Qt::ItemIsUserCheckable);
        own->setCheckState(Qt::Checked);
    }
    listPorts(m_setup.ports);
    // Caps the list at about five rows' height; further ports scroll.
    m_ports->setMaximumHeight(m_ports->sizeHintForRow(0) * 5 + 2 * m_ports->frameWidth() + 4);

    // Any other device: typed, or picked from those found, and added to the list.
    m_portField = new QComboBox(this);
    setUpPortField(m_portField);
    fillPortField(m_portField, m_setup.ports);
    m_portField->setToolTip(
        QStringLiteral("Zařízení dalšího portu: vyberte nalezené nebo zadejte cestu."));
    auto *addPort = new QPushButton(QStringLiteral("Při&dat"), this);
    addPort->setToolTip(QStringLiteral("Přidá zařízení do seznamu portů a zaškrtne je."));
    connect(addPort, &QPushButton::clicked, this, &SeriesWindow::addTypedPort);
    connect(m_portField->lineEdit(), &QLineEdit::returnPressed, this, &SeriesWindow::addTypedPort);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(m_portField, 1);
    portRow->addWidget(addPort);
    // The watch is owned by the window; its changed signal makes the window read the devices
    // again.
    connect(new SerialPortWatch(this), &SerialPortWatch::changed, this,
            &SeriesWindow::refreshPorts);

    m_count = new QSpinBox(this);
    // Zero shows the special text, so a count of 0 is what start() passes on for an unlimited
    // series.
    m_count->setRange(0, 99999);
    m_count->setSpecialValueText(QStringLiteral("bez omezení"));

    m_record = new QLineEdit(this);
    m_record->setObjectName(QStringLiteral("record"));
    m_record->setPlaceholderText(
        QStringLiteral("soubor .csv, .sqlite nebo postgresql://uživatel@počítač/databáze"));
    // The hint says what the field takes: the window opens wide enough to show it whole.
    m_record->setMinimumWidth(
        m_record->fontMetrics().horizontalAdvance(m_record->placeholderText()) +
        4 * m_record->fontMetrics().averageCharWidth());
    auto *browseRecord = new QPushButton(QStringLiteral("P&rocházet..."), this);
    connect(browseRecord, &QPushButton::clicked, this, &SeriesWindow::chooseRecord);
    m_report = new QPushButton(QStringLiteral("&Výtěžnost do PDF..."), this);
    m_report->setToolTip(QStringLiteral("Zpráva ze záznamu: výtěžnost po dnech, pracovištích a "
                                        "portech, chyby podle důvodu, firmware a typy modulů"));
    connect(m_report, &QPushButton::clicked, this, &SeriesWindow::chooseReport);
    auto *recordRow = new QHBoxLayout;
    recordRow->addWidget(m_record, 1);
    recordRow->addWidget(browseRecord);
    recordRow->addWidget(m_report);

    auto *form = new QFormLayout;
    // A row of a field and its button: the label's key goes to the field.
    const auto labelFor = [this](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        return label;
    };
    form->addRow(labelFor(QStringLiteral("Pro&jekt:"), m_projectFile), projectRow);
    form->addRow(QStringLiteral("P&orty:"), m_ports);
    form->addRow(labelFor(QStringLiteral("Da&lší port:"), m_portField), portRow);
    form->addRow(QStringLiteral("Počet &modulů:"), m_count);
    form->addRow(labelFor(QStringLiteral("Zázn&am:"), m_record), recordRow);
    // These are the widgets disabled while a series runs. The table, the status line, Stop, Close
    // and the report button stay usable.
    m_settingsWidgets = {m_projectFile, browseProject, m_ports,  m_portField,
                         addPort,       m_count,       m_record, browseRecord};

    m_table = new QTableWidget(this);
    // SeriesRows is parented to the table and sets up its columns.
    m_rows = new SeriesRows(m_table);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);

    m_start = new QPushButton(QStringLiteral("&Spustit"), this);
    m_stop = new QPushButton(QStringLiteral("Zas&tavit"), this);
    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    connect(m_start, &QPushButton::clicked, this, &SeriesWindow::start);
    connect(m_stop, &QPushButton::clicked, this, &SeriesWindow::stop);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    setRunning(false);
    // The window is at least 720 by 420, or larger when the contents ask for more.
    resize(sizeHint().expandedTo(QSize(720, 420)));
    keepOnScreenWhenFramed(this);
}

SeriesWindow::~SeriesWindow()
{
    // A series still running (the program ends) is stopped and goes once its cycles have ended:
    // they must not wake up in a run that is gone.
    if (m_run) {
        // Disconnecting first keeps the run's signals from reaching a window being destroyed. With
        // no parent the run is not deleted with the window; its own finished signal deletes it
        // later.
        m_run->disconnect(this);
        m_run->setParent(nullptr);
        connect(m_run, &SeriesRun::finished, m_run, &QObject::deleteLater);
        m_run->stop();
    }
}

SeriesRun *SeriesWindow::run() const
{
    return m_run.data();
}

QStringList SeriesWindow::tickedPorts() const
{
    QStringList ports;
    for (int i = 0; i < m_ports->count(); ++i) {
        if (m_ports->item(i)->checkState() == Qt::Checked)
            ports.append(m_ports->item(i)->data(PathRole).toString());
    }
    return ports;
}

void SeriesWindow::listPorts(const QList<FoundPort> &found)
{
    // The entries kept (added by hand, or ticked) stand first, in their order; the found ones
    // follow in the system's order.
    QHash<QString, Qt::CheckState> ticks;
    QList<QListWidgetItem *> kept;
    while (m_ports->count() > 0) {
        QListWidgetItem *item = m_ports->takeItem(0);
        const QString path = item->data(PathRole).toString();
        // Every old tick is remembered by path, so a port that is still found keeps its tick even
        // though its item is rebuilt below.
        ticks.insert(path, item->checkState());
        const bool isFound = std::any_of(found.cbegin(), found.cend(), [&](const FoundPort &port) {
            return port.path() == path;
        });
        // An entry no longer found stays only if it was added by hand or is ticked. Found entries
        // are always rebuilt from the new list. Example: an unplugged adapter that was unticked
        // disappears, while a ticked one stays at the top until it is unticked and the list
        // refreshes.
        if (!isFound && (item->data(ByHandRole).toBool() || item->checkState() == Qt::Checked))
            kept.append(item);
        else
            delete item;
    }
    // takeItem removed the kept items without deleting them; they are added back in their previous
    // order.
    for (QListWidgetItem *item : std::as_const(kept))
        m_ports->addItem(item);
    for (const FoundPort &port : found) {
        auto *item = new QListWidgetItem(entryText(port), m_ports);
        item->setData(PathRole, port.path());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A newly found port has no entry in ticks and so starts unticked.
        item->setCheckState(ticks.value(port.path(), Qt::Unchecked));
    }
}

void SeriesWindow::refreshPorts()
{
    if (m_run)
        return; // the list is not used while the series runs; it is read again afterwards
    const QList<FoundPort> found = m_portSource->ports();
    listPorts(found);
    fillPortField(m_portField, found);
}

bool SeriesWindow::addTypedPort()
{
    // A path already in the list is ticked rather than added twice. Either way the field is
    // emptied for the next device.
    const QString path = portFieldDevice(m_portField);
    if (path.isEmpty())
        return false;
    for (int i = 0; i < m_ports->count(); ++i) {
        QListWidgetItem *item = m_ports->item(i);
        if (item->data(PathRole).toString() == path) {
            item->setCheckState(Qt::Checked);
            m_ports->scrollToItem(item);
            m_portField->setEditText(QString());
            return true;
        }
    }
    auto *item = new QListWidgetItem(path, m_ports);
    item->setData(PathRole, path);
    item->setData(ByHandRole, true);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    m_ports->scrollToItem(item);
    m_portField->setEditText(QString());
    return true;
}

void SeriesWindow::chooseProject()
{
    // The dialog opens in the folder of the project named in the field.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Projekt série"), QFileInfo(m_projectFile->text()).path(),
        projectFileFilters().join(QStringLiteral(";;")));
    if (!file.isEmpty())
        m_projectFile->setText(file);
}

void SeriesWindow::chooseRecord()
{
    // An existing record file can be chosen without the overwrite question.
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Záznam série"), m_record->text(),
                                     QStringLiteral("Záznamy (*.csv *.sqlite *.db)"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty())
        m_record->setText(file);
}

void SeriesWindow::chooseReport()
{
    const QString record = m_record->text().trimmed();
    // A URL record has no folder, so only a bare name is suggested. A file record gets its base
    // name plus the suffix, beside it: /data/serie.csv gives /data/serie-vyteznost.pdf.
    const QString suggested =
        record.contains(QLatin1String("://"))
            ? QStringLiteral("vyteznost.pdf")
            : QFileInfo(record).dir().filePath(QFileInfo(record).completeBaseName() +
                                               QStringLiteral("-vyteznost.pdf"));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Výtěžnost do PDF"),
                                                      suggested, QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        makeReport(file);
}

bool SeriesWindow::makeReport(const QString &pdf)
{
    const QString record = m_record->text().trimmed();
    if (record.isEmpty()) {
        say(QStringLiteral("Zadejte záznam, ze kterého má zpráva být."), true);
        return false;
    }
    // The button stays off until the read ends, so it cannot start a second report meanwhile.
    m_report->setEnabled(false);
    say(QStringLiteral("Čte se záznam %1...").arg(record));
    // A database may take its connect time: read on the record's own thread, drawn here.
    auto *reader = new RecordThread(record, m_setup.spoolFile, this);
    // The continuation runs in this window's context. It deletes the reader and emits
    // reportFinished on every outcome: false when the record cannot be read and also when the PDF
    // cannot be written.
    reader->read({}).then(this, [this, reader, record, pdf](const RecordRead &read) {
        reader->deleteLater();
        m_report->setEnabled(true);
        bool written = false;
        if (!read.entries) {
            say(QStringLiteral("Záznam %1 nelze číst: %2").arg(record, read.failure), true);
        } else {
            RecordReportContent content;
            content.record = record;
            content.made = QDateTime::currentDateTime();
            content.statistics = recordStatistics(*read.entries);
            QString failure;
            written = writeRecordReportPdf(pdf, content, &failure);
            if (written)
                say(QStringLiteral("Zpráva uložena do %1.").arg(pdf));
            else
                say(QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(pdf, failure), true);
        }
        emit reportFinished(written);
    });
    return true;
}

bool SeriesWindow::projectToWrite(Project &project, QString *reason) const
{
    const QString file = m_projectFile->text().trimmed();
    // An empty field, or the open project's own file, uses the project as the window received it,
    // without reading the file again.
    if (file.isEmpty() || file == m_setup.projectFile) {
        project = m_setup.project;
    } else {
        bool failed = false;
        ProjectRepairs repairs;
        const LoadResult loaded = readProjectFile(file, project, &failed, &repairs);
        // Stops both on a file that is not a project and on one whose reading failed.
        if (loaded == LoadResult::NotAProject || failed) {
            *reason = QStringLiteral("Projekt %1 nelze načíst.").arg(file);
            return false;
        }
        // A series is production: a project that needed repairs is checked and saved first.
        if (repairs) {
            *reason = QStringLiteral("Projekt %1 byl při načtení opraven (%2). Otevřete ho, "
                                     "zkontrolujte a uložte.")
                          .arg(file, projectRepairsText(repairs));
            return false;
        }
    }
    // A project with no table, or an empty one, has nothing to write.
    if (!project.table() || project.table()->count() == 0) {
        *reason = QStringLiteral("E030: Není otevřen žádný projekt!");
        return false;
    }
    return true;
}

bool SeriesWindow::start()
{
    // While a series is already running, start() does nothing and returns false.
    if (m_run)
        return false;
    const QStringList ports = tickedPorts();
    if (ports.isEmpty()) {
        say(QStringLiteral("Zaškrtněte alespoň jeden port."), true);
        return false;
    }
    Project project;
    QString reason;
    if (!projectToWrite(project, &reason)) {
        say(reason, true);
        return false;
    }
    SeriesRunOptions options;
    options.recordFile = m_record->text().trimmed();
    options.spoolFile = m_setup.spoolFile;
    options.projectFile = m_projectFile->text().trimmed();
    options.count = m_count->value();
    // The run is a child of the window, so it is deleted with the window unless the destructor
    // detaches it.
    m_run = new SeriesRun(options, this);
    // Rows from the previous series are dropped. Each station added below gets a fresh row, in the
    // order the ports are ticked.
    m_rows->clear();
    for (const QString &port : ports) {
        // Each port gets a copy of the window's context with its own port and the UI that answers
        // for the row. The log, busy pointer, transfers and measurement are all cleared.
        ModuleContext context = m_setup.context;
        context.portName = port;
        context.ui = m_rowUi.get();
        // No one is there to answer whether to write without a backup: the row says why not.
        context.missingBackup = ModuleContext::MissingBackup::Stop;
        context.log = nullptr;
        context.busy = nullptr;
        context.transfers = nullptr;
        context.measurement = nullptr;
        m_rows->add(m_run->addStation(context, project));
    }
    connect(m_run, &SeriesRun::recordFailedWith, this,
            [this](const QString &text) { say(text, true); });
    // Notices from a station are left to its row; only notices without a station reach the status
    // line.
    connect(m_run, &SeriesRun::notice, this, [this](SeriesStation *station, const QString &text) {
        if (!station)
            say(text); // the record's: the rows say the ports'
    });
    setRunning(true);
    say(QStringLiteral("Série běží."));
    // The window goes in as a QPointer, so finish() is never called on a window already destroyed.
    runSeries(m_run, [self = QPointer<SeriesWindow>(this)] {
        if (self)
            self->finish();
    });
    return true;
}

void SeriesWindow::stop()
{
    if (!m_run)
        return;
    m_run->stop();
    // Stop stays off once pressed; finish() resets the buttons through setRunning.
    m_stop->setEnabled(false);
    say(QStringLiteral("Série končí: moduly v práci se dokončí."));
}

void SeriesWindow::finish()
{
    // The summary and the record state are read before the run is scheduled for deletion and the
    // pointer is cleared.
    const SeriesSummary summary = m_run->summary();
    const bool recordFailed = m_run->recordFailed();
    m_run->deleteLater();
    m_run.clear();
    setRunning(false);
    const QString text = QStringLiteral("Série skončila. Modulů celkem: %1, zapsáno a ověřeno: "
                                        "%2, chyba: %3.")
                             .arg(summary.total())
                             .arg(summary.verified)
                             .arg(summary.failed);
    // If the record failed, its failure text stays in the status line instead of the summary. The
    // bell and the notification still come.
    if (!recordFailed)
        say(text, !summary.allPassed());
    QApplication::beep();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // This tray icon exists only to show the message; it is deleted after 10 seconds.
        auto *tray = new QSystemTrayIcon(appIcon(QStringLiteral("vorlix"), {16, 32}), this);
        tray->show();
        tray->showMessage(QStringLiteral("Vorlix: sériové programování"), text,
                          summary.allPassed() ? QSystemTrayIcon::Information
                                              : QSystemTrayIcon::Warning);
        QTimer::singleShot(10000, tray, &QObject::deleteLater);
    }
    emit seriesFinished();
}

void SeriesWindow::setRunning(bool running)
{
    for (QWidget *widget : std::as_const(m_settingsWidgets))
        widget->setEnabled(!running);
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
}

void SeriesWindow::say(const QString &text, bool failure)
{
    m_status->setText(text);
    // An empty style sheet removes the red left by an earlier failure.
    m_status->setStyleSheet(failure ? QStringLiteral("color: red") : QString());
}

void SeriesWindow::closeEvent(QCloseEvent *event)
{
    // A running series ends first: the modules in hand are finished and recorded.
    if (m_run) {
        // The close is refused while the run stops, so the window stays open until a later close
        // after finish().
        stop();
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace Vorlix
