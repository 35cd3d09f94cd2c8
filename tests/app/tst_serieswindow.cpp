// The series window offscreen: the rows follow their stations' signals (state, progress, a
// module's result, a port that cannot be opened), the ports offered are ticked from the window's
// own port, and a series without a ticked port or a table does not start.

#include "app/series/seriesrows.h"
#include "app/series/serieswindow.h"
#include "device/series/seriesrun.h"
#include "fakeportinfo.h"
#include "model/projectfile.h"
#include "modsim.h"
#include "seriesentries.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRegularExpression>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;

namespace {

ModuleContext onPort(const QString &port)
{
    ModuleContext context;
    context.portName = port;
    return context;
}

Project projectWithTable()
{
    Project project;
    SwitchingTable table;
    table.add(TableColumn(1, 10));
    project.setTable(table);
    return project;
}

} // namespace

class TestSeriesWindow : public QObject
{
    Q_OBJECT

private slots:
    // A row through a module's life, driven by its station's signals alone.
    void rowFollowsStation()
    {
        QTableWidget table;
        SeriesRows rows(&table);
        SeriesStation a(onPort(QStringLiteral("/dev/ttyUSB0")), Project());
        SeriesStation b(onPort(QStringLiteral("/dev/ttyUSB1")), Project());
        rows.add(&a);
        rows.add(&b);
        QCOMPARE(table.rowCount(), 2);
        const auto state = [&](int row) {
            return table.item(row, SeriesRows::StateColumn)->text();
        };
        QCOMPARE(table.item(1, SeriesRows::PortColumn)->text(), QStringLiteral("/dev/ttyUSB1"));

        emit a.stateChanged(SeriesStation::State::WaitingForModule);
        QCOMPARE(state(0), QStringLiteral("čeká na modul"));
        emit a.portUnavailable();
        QCOMPARE(state(0), QStringLiteral("port nelze otevřít, zkouším dál"));
        emit a.stateChanged(SeriesStation::State::Writing);
        emit a.progressChanged(45);
        QCOMPARE(state(0), QStringLiteral("zápis 45 %"));
        emit a.stateChanged(SeriesStation::State::Verifying);
        QCOMPARE(state(0), QStringLiteral("ověřování"));
        emit a.stateChanged(SeriesStation::State::WaitingForRemoval);
        emit a.moduleFinished(Testing::seriesModule(SeriesResult::Verified));
        QCOMPARE(state(0), QStringLiteral("zapsáno a ověřeno"));
        QCOMPARE(table.item(0, SeriesRows::VerifiedColumn)->text(), QStringLiteral("1"));
        QCOMPARE(table.item(0, SeriesRows::ModuleColumn)->text(),
                 QStringLiteral("fw 1.62  PX-26C  0 - 10 V  6 výstupů"));
        // The next module fails: its reason stands in the row, the counters add up.
        emit a.stateChanged(SeriesStation::State::Writing);
        emit a.progressChanged(10);
        QCOMPARE(state(0), QStringLiteral("zápis 10 %"));
        emit a.stateChanged(SeriesStation::State::WaitingForRemoval);
        emit a.moduleFinished(Testing::seriesModule(SeriesResult::NotAcknowledged));
        QCOMPARE(state(0), QStringLiteral("modul nepotvrdil zápis"));
        QCOMPARE(table.item(0, SeriesRows::VerifiedColumn)->text(), QStringLiteral("1"));
        QCOMPARE(table.item(0, SeriesRows::FailedColumn)->text(), QStringLiteral("1"));
        // The other row never moved.
        QCOMPARE(state(1), QStringLiteral("připraveno"));
        QCOMPARE(table.item(1, SeriesRows::ModuleColumn)->text(), QStringLiteral("-"));
        emit b.stateChanged(SeriesStation::State::Stopped);
        QCOMPARE(state(1), QStringLiteral("ukončeno"));
    }

    void portsAndStart()
    {
        SeriesWindowSetup setup;
        setup.context.portName = QStringLiteral("COM2");
        setup.context.portDevices.insert(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB1"));
        FoundPort first;
        first.device = QStringLiteral("/dev/ttyUSB0");
        FoundPort second;
        second.device = QStringLiteral("/dev/ttyUSB1");
        second.description = QStringLiteral("FT232R USB UART");
        setup.ports = {first, second};
        setup.project = projectWithTable();
        SeriesWindow window(setup);
        window.show();
        QCOMPARE(window.tickedPorts(), QStringList{QStringLiteral("/dev/ttyUSB1")});
        auto *ports = window.findChild<QListWidget *>();
        QVERIFY(ports);
        QCOMPARE(ports->item(1)->text(), QStringLiteral("/dev/ttyUSB1  (FT232R USB UART)"));
        ports->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!window.start());
        QVERIFY(!window.run());
        QVERIFY(!window.run());
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text() == QStringLiteral("Zaškrtněte alespoň jeden port.");
        }));
    }

    // The window with rows in every state, saved as a picture when VORLIX_SCREENSHOT_DIR names a
    // folder (look at it at QT_SCALE_FACTOR=1 and 2).
    void picture()
    {
        const QString folder = qEnvironmentVariable("VORLIX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VORLIX_SCREENSHOT_DIR names no folder");
        SeriesWindowSetup setup;
        setup.projectFile = QStringLiteral("/home/novak/projekty/čerpadlo.prj");
        setup.project = projectWithTable();
        for (int i = 0; i < 4; ++i) {
            FoundPort port;
            port.device = QStringLiteral("/dev/ttyUSB%1").arg(i);
            port.description = QStringLiteral("FT232R USB UART");
            setup.ports.append(port);
        }
        SeriesWindow window(setup);
        QTableWidget *table = window.findChild<QTableWidget *>();
        SeriesRows rows(table);
        std::vector<std::unique_ptr<SeriesStation>> stations;
        for (int i = 0; i < 4; ++i) {
            stations.push_back(std::make_unique<SeriesStation>(
                onPort(QStringLiteral("/dev/ttyUSB%1").arg(i)), Project()));
            rows.add(stations.back().get());
        }
        emit stations[0]->stateChanged(SeriesStation::State::WaitingForModule);
        emit stations[1]->stateChanged(SeriesStation::State::Writing);
        emit stations[1]->progressChanged(45);
        emit stations[2]->moduleFinished(Testing::seriesModule(SeriesResult::Verified));
        emit stations[2]->stateChanged(SeriesStation::State::Verifying);
        emit stations[3]->moduleFinished(Testing::seriesModule(SeriesResult::Verified));
        emit stations[3]->stateChanged(SeriesStation::State::WaitingForRemoval);
        emit stations[3]->moduleFinished(Testing::seriesModule(SeriesResult::Differs));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString name = QStringLiteral("serie-%1.png")
                                 .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
        QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
    }

    // The window's own port is offered (and ticked) also when the system does not list it.
    void ownPortNotListed()
    {
        SeriesWindowSetup setup;
        setup.context.portName = QStringLiteral("/dev/pts/7");
        FoundPort listed;
        listed.device = QStringLiteral("/dev/ttyUSB0");
        setup.ports = {listed};
        SeriesWindow window(setup);
        QCOMPARE(window.tickedPorts(), QStringList{QStringLiteral("/dev/pts/7")});
        QCOMPARE(window.findChild<QListWidget *>()->count(), 2);
    }

    // Any device can be added: typed (a stable name, a pseudo-terminal) or picked from those
    // found; one listed already is ticked instead.
    void portTypedOrPickedIsAdded()
    {
        SeriesWindowSetup setup;
        FoundPort adapter;
        adapter.device = QStringLiteral("/dev/ttyUSB0");
        adapter.stablePath = QStringLiteral("/dev/serial/by-id/usb-FTDI-if00");
        adapter.description = QStringLiteral("FT232R USB UART");
        setup.ports = {adapter};
        Testing::FakePorts source;
        source.m_ports = setup.ports;
        setup.portSource = &source;
        setup.context.portName = QStringLiteral("/dev/pts/1");
        SeriesWindow window(setup);
        QCOMPARE(window.tickedPorts(), QStringList{QStringLiteral("/dev/pts/1")});
        auto *field = window.findChild<QComboBox *>();
        QVERIFY(field && field->isEditable());
        QVERIFY(!window.addTypedPort()); // nothing typed

        field->setEditText(QStringLiteral("/dev/pts/9"));
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(window.tickedPorts(),
                 (QStringList{QStringLiteral("/dev/pts/1"), QStringLiteral("/dev/pts/9")}));
        QCOMPARE(field->currentText(), QString());

        // Picked from the list: the field holds the path, and the entry found is ticked.
        QCOMPARE(field->count(), 1);
        QVERIFY(field->itemText(0).contains(QStringLiteral("FT232R USB UART")));
        field->setCurrentIndex(0);
        emit field->activated(0);
        QCOMPARE(field->currentText(), adapter.path());
        QVERIFY(window.addTypedPort());
        QCOMPARE(window.tickedPorts(), (QStringList{QStringLiteral("/dev/pts/1"), adapter.path(),
                                                    QStringLiteral("/dev/pts/9")}));
        QCOMPARE(window.findChild<QListWidget *>()->count(), 3);
    }

    // The list follows adapters plugged in and out: a new one comes unticked, one gone leaves
    // unless it is ticked or was added by hand.
    void portListFollowsPlugging()
    {
        const auto port = [](const QString &device) {
            FoundPort found;
            found.device = device;
            return found;
        };
        SeriesWindowSetup setup;
        setup.ports = {port(QStringLiteral("/dev/ttyUSB0")), port(QStringLiteral("/dev/ttyUSB1"))};
        setup.context.portName = QStringLiteral("/dev/ttyUSB1"); // ticked
        Testing::FakePorts source;
        setup.portSource = &source;
        SeriesWindow window(setup);
        auto *list = window.findChild<QListWidget *>();
        const auto listed = [&] {
            QStringList paths;
            for (int i = 0; i < list->count(); ++i)
                paths.append(list->item(i)->text());
            return paths;
        };
        QCOMPARE(window.tickedPorts(), QStringList{QStringLiteral("/dev/ttyUSB1")});
        window.findChild<QComboBox *>()->setEditText(QStringLiteral("/dev/pts/3"));
        QVERIFY(window.addTypedPort());

        source.m_ports = {port(QStringLiteral("/dev/ttyACM0"))}; // both adapters out, one in
        window.refreshPorts();
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/pts/3"),
                              QStringLiteral("/dev/ttyACM0")}));
        QCOMPARE(window.tickedPorts(),
                 (QStringList{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/pts/3")}));
        // The field offers what is there now.
        QCOMPARE(window.findChild<QComboBox *>()->count(), 1);

        // Plugged back, the ticked adapter keeps its tick.
        source.m_ports = {port(QStringLiteral("/dev/ttyACM0")),
                          port(QStringLiteral("/dev/ttyUSB1"))};
        window.refreshPorts();
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("/dev/pts/3"), QStringLiteral("/dev/ttyACM0"),
                              QStringLiteral("/dev/ttyUSB1")}));
        QCOMPARE(window.tickedPorts(),
                 (QStringList{QStringLiteral("/dev/pts/3"), QStringLiteral("/dev/ttyUSB1")}));
    }

    // Every access key of the window's labels and buttons is its own.
    void accessKeysDiffer()
    {
        SeriesWindow window(SeriesWindowSetup{});
        QStringList keys;
        QStringList texts;
        for (const QObject *child : window.findChildren<QWidget *>()) {
            QString text;
            if (const auto *label = qobject_cast<const QLabel *>(child))
                text = label->text();
            else if (const auto *button = qobject_cast<const QAbstractButton *>(child))
                text = button->text();
            const QRegularExpressionMatch key =
                QRegularExpression(QStringLiteral("&([^&])")).match(text);
            if (!key.hasMatch())
                continue;
            texts.append(text);
            keys.append(key.captured(1).toLower());
        }
        QVERIFY(texts.contains(QStringLiteral("&Zavřít")));
        for (const QString &key : std::as_const(keys))
            QVERIFY2(keys.count(key) == 1, qPrintable(texts.join(QLatin1Char(' '))));
    }

    // "Výtěžnost do PDF": the record named in the window is read on its thread and the report
    // drawn; a record that cannot be read is said in the window, and no file is made.
    void yieldReport_data()
    {
        QTest::addColumn<bool>("recordThere");
        QTest::newRow("record") << true;
        QTest::newRow("no record") << false;
    }
    void yieldReport()
    {
        QFETCH(bool, recordThere);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("linka.csv"));
        if (recordThere) {
            QFile file(record);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("time,port,firmware,type,range,outputs,result,codes,backup\r\n"
                       "2026-12-12T16:00:00+01:00,COM1,1.62,PX-26C,0 - 10 V,6,zapsáno a "
                       "ověřeno,,\r\n");
        }
        SeriesWindow window(SeriesWindowSetup{});
        window.findChild<QLineEdit *>(QStringLiteral("record"))->setText(record);
        const QString pdf = dir.filePath(QStringLiteral("výtěžnost.pdf"));
        QSignalSpy finished(&window, &SeriesWindow::reportFinished);
        QVERIFY(window.makeReport(pdf));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), recordThere);
        QFile file(pdf);
        QCOMPARE(file.open(QIODevice::ReadOnly), recordThere);
        if (recordThere)
            QCOMPARE(file.read(5), QByteArray("%PDF-"));
        bool said = false;
        for (const QLabel *label : window.findChildren<QLabel *>())
            said = said || label->text().contains(recordThere ? QStringLiteral("Zpráva uložena")
                                                              : QStringLiteral("nelze číst"));
        QVERIFY(said);
    }

    // A series of one module against the simulator: the row ends verified, the window is ready
    // for the next series, and the module's line is in the record.
    void seriesAgainstSimulator()
    {
        Testing::ModSim sim;
        QVERIFY(sim.start());
        QTemporaryDir folder;
        SeriesWindowSetup setup;
        setup.context.portName = sim.devicePath();
        setup.context.backupFolder = folder.path();
        QVERIFY(readProjectFile(QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj"),
                                setup.project) != LoadResult::NotAProject);
        SeriesWindow window(setup);
        window.findChild<QSpinBox *>()->setValue(1);
        const QString record = folder.filePath(QStringLiteral("záznam.csv"));
        window.findChild<QLineEdit *>(QStringLiteral("record"))->setText(record);
        QSignalSpy finished(&window, &SeriesWindow::seriesFinished);
        QVERIFY(window.start());
        QVERIFY(window.run());
        QVERIFY(finished.wait(60000));
        QVERIFY(!window.run());
        const QTableWidget *table = window.findChild<QTableWidget *>();
        QCOMPARE(table->item(0, SeriesRows::StateColumn)->text(),
                 QStringLiteral("zapsáno a ověřeno, meze posunuty na rastr modulu"));
        QCOMPARE(table->item(0, SeriesRows::VerifiedColumn)->text(), QStringLiteral("1"));
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 2);
    }

    // A project file that needed repairs as it was read (the example cut in half) is no project
    // to program a series with: the window names the repairs and starts nothing.
    void repairedProjectFile()
    {
        const QByteArray bytes =
            Testing::readBytes(Testing::fixtureFile(QStringLiteral("example.prj")));
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("půlka.prj"));
        Testing::writeBytes(cut, bytes.left(bytes.size() / 2));
        SeriesWindowSetup setup;
        FoundPort port;
        port.device = QStringLiteral("/dev/ttyUSB0");
        setup.ports = {port};
        setup.context.portName = QStringLiteral("/dev/ttyUSB0");
        setup.project = projectWithTable();
        SeriesWindow window(setup);
        auto *file = window.findChild<QLineEdit *>(QStringLiteral("projectFile"));
        QVERIFY(file);
        file->setText(cut);
        QVERIFY(!window.start());
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text().contains(QStringLiteral("byl při načtení opraven (tabulka "
                                                         "spínače, popis projektu"));
        }));
    }

    // Without a switching table nothing starts (E030), as a Write would refuse.
    void projectWithoutTable()
    {
        SeriesWindowSetup setup;
        FoundPort port;
        port.device = QStringLiteral("/dev/ttyUSB0");
        setup.ports = {port};
        setup.context.portName = QStringLiteral("/dev/ttyUSB0");
        SeriesWindow window(setup);
        QVERIFY(!window.start());
        QVERIFY(!window.run());
    }
};

QTEST_MAIN(TestSeriesWindow)
#include "tst_serieswindow.moc"
