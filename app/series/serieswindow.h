#pragma once

// The series window (Modul -> Sériové programování...): the project (the open one by default),
// the ports ticked from the serial devices found (the list follows adapters plugged in or out;
// any other device path can be typed or picked and added), the count and the record; a row per
// port while
// the series runs; Start and Stop. It runs the very series of vorlix-cli series (SeriesRun): each
// port's cycle on the event loop, the record on a thread of its own, so the window never waits.
// When the series ends it rings the bell and says so in a desktop notification.

#include "device/flows/portdiscovery.h"
#include "device/link/modulecontext.h"
#include "model/project.h"
#include "model/userinterface.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace Vorlix {

class SeriesRows;
class SeriesRun;

struct SeriesWindowSetup
{
    // The open project and its file (empty when it was never saved).
    Project project;
    QString projectFile;
    // The port devices, the backup folder and how many copies it keeps: the window's context.
    ModuleContext context;
    // Where a database record's modules wait while it cannot take them.
    QString spoolFile;
    // The serial devices to offer; the device of the window's port is ticked.
    QList<FoundPort> ports;
    // Where the devices are read again when devices come or go (the system's when none).
    const PortInfoSource *portSource = nullptr;
};

class SeriesWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit SeriesWindow(SeriesWindowSetup setup, QWidget *parent = nullptr);
    ~SeriesWindow() override;

    // The run while the series runs (for tests); null otherwise.
    SeriesRun *run() const;
    // The ports ticked, in the list's order.
    QStringList tickedPorts() const;
    // Adds the device named in the port field to the list, ticked (a device listed already is
    // ticked); false when the field is empty.
    bool addTypedPort();
    // Offers the devices found now: new ones unticked; one gone stays only while it is ticked
    // or was added by hand. Runs when devices come or go.
    void refreshPorts();

    // Starts the series with what the window holds; false (with the reason shown in the window)
    // when it cannot start.
    bool start();
    void stop();

    // Draws the report of the record named in the window into `pdf` (the yield per day, bench
    // and port, the failures, the firmware and module types): read on a thread of its own, then
    // drawn; false (with the reason shown) when no record is named.
    bool makeReport(const QString &pdf);

signals:
    // The series has ended (after its bell and notification).
    void seriesFinished();
    // The report asked for is written, or could not be (the window says why).
    void reportFinished(bool written);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Lists the found ports after the kept entries, with the ticks the paths had.
    void listPorts(const QList<FoundPort> &found);
    void chooseProject();
    void chooseRecord();
    void chooseReport();
    void setRunning(bool running);
    void finish();
    void say(const QString &text, bool failure = false);
    // The project to write: the open one, or the file named in the window.
    bool projectToWrite(Project &project, QString *reason) const;

    SeriesWindowSetup m_setup;
    QLineEdit *m_projectFile = nullptr;
    QListWidget *m_ports = nullptr;
    QComboBox *m_portField = nullptr;
    SystemPortInfoSource m_systemPorts;
    const PortInfoSource *m_portSource = nullptr;
    QSpinBox *m_count = nullptr;
    QLineEdit *m_record = nullptr;
    QTableWidget *m_table = nullptr;
    SeriesRows *m_rows = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_report = nullptr;
    QList<QWidget *> m_settingsWidgets;
    QPointer<SeriesRun> m_run;
    // The boxes of the ports: none shown, each row says its failure.
    std::unique_ptr<IUserInterface> m_rowUi;
};

} // namespace Vorlix
