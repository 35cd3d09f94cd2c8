// Progress and stopping of the module transfers against vorlix-modsim paced at 1200 bit/s: the
// counts rise to the characters of the exchange, a read stopped half-way ends at once with the
// log line and no message about a silent module, an image on its way out cannot be stopped.

#include "device/flows/comparison.h"
#include "device/flows/modulecommands.h"
#include "device/flows/transactions.h"
#include "device/link/transfermonitor.h"
#include "fakemodulehost.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Everything the monitor tells during one command.
struct MonitorRecord
{
    MonitorRecord()
    {
        TransferMonitor &monitor = TestTransfers();
        connections << QObject::connect(&monitor, &TransferMonitor::started,
                                        [this](TransferActivity activity, int total) {
                                            activities << activity;
                                            totals << total;
                                        });
        connections << QObject::connect(&monitor, &TransferMonitor::progressed,
                                        [this](int done, int) { values << done; });
        connections << QObject::connect(&monitor, &TransferMonitor::cancellableChanged,
                                        [this](bool on) { cancellable << on; });
        connections << QObject::connect(&monitor, &TransferMonitor::finished,
                                        [this] { ++finished; });
    }
    ~MonitorRecord()
    {
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    }

    QList<QMetaObject::Connection> connections;
    QList<TransferActivity> activities;
    QList<int> totals;
    QList<int> values;
    QList<bool> cancellable;
    int finished = 0;
};

// The transactions run to their end on a context of what the test installed.
const ModuleContext &context()
{
    static ModuleContext current;
    current = TestContext();
    return current;
}

std::optional<QByteArray> readImage()
{
    const ImageReply reply = QCoro::waitFor(readImage(context()));
    return reply.read() ? std::optional<QByteArray>(reply.image) : std::nullopt;
}

bool sendConfiguration(Project &project)
{
    return QCoro::waitFor(sendConfiguration(project, context())) == SendOutcome::Acknowledged;
}

bool sendCalibration(const Project &project)
{
    return QCoro::waitFor(sendCalibration(project, context())) == SendOutcome::Acknowledged;
}

std::unique_ptr<Project> smallProject()
{
    auto project = std::make_unique<Project>();
    project->initTable();
    project->table()->add(TableColumn(0x15, 2.0));
    project->table()->add(TableColumn(0x2A, 6.0));
    return project;
}

} // namespace

class TestTransferProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsRiseToTheExchange_data();
    void countsRiseToTheExchange();
    void readStoppedHalfWay();
    void silentModuleStoppedWhileWaiting();
    void imageCannotBeStopped();
    void stopSourceEndsARead();
    void commandsNameTheirReads();
};

void TestTransferProgress::countsRiseToTheExchange_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("stoppable");

    QTest::newRow("module image") << "C" << int(TransferActivity::ReadModule) << 126 << true;
    QTest::newRow("configuration")
        << "I" << int(TransferActivity::WriteConfiguration) << 102 << false;
    QTest::newRow("calibration") << "S" << int(TransferActivity::WriteCalibration) << 20 << false;
}

void TestTransferProgress::countsRiseToTheExchange()
{
    QFETCH(QString, command);
    QFETCH(int, activity);
    QFETCH(int, total);
    QFETCH(bool, stoppable);

    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--pace")}));
    sim.useAsPort(0);
    MonitorRecord record;
    std::unique_ptr<Project> project = smallProject();
    if (command == QLatin1String("C"))
        QVERIFY(readImage());
    else if (command == QLatin1String("I"))
        QVERIFY(sendConfiguration(*project));
    else
        QVERIFY(sendCalibration(*project));

    QCOMPARE(record.activities, QList<TransferActivity>{TransferActivity(activity)});
    QCOMPARE(record.totals, QList<int>{total});
    QCOMPARE(record.finished, 1);
    QVERIFY(!TestTransfers().running());
    // Rising step by step (the paced line gives many values), ending at the whole exchange.
    QVERIFY2(record.values.size() > 10, qPrintable(QString::number(record.values.size())));
    QCOMPARE(record.values.first(), 0);
    QCOMPARE(record.values.last(), total);
    QVERIFY(std::is_sorted(record.values.begin(), record.values.end()));
    // An image transfer turns stopping off before its command frame and keeps it off.
    QCOMPARE(record.cancellable.last(), stoppable);
    QVERIFY(ui.log.lines().filter(TransferMonitor::StoppedText).isEmpty());
}

void TestTransferProgress::readStoppedHalfWay()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--pace")}));
    sim.useAsPort(0);
    MonitorRecord record;
    QObject context;
    QElapsedTimer sinceRequest;
    QObject::connect(&TestTransfers(), &TransferMonitor::progressed, &context,
                     [&](int done, int total) {
                         if (!sinceRequest.isValid() && done >= total / 2) {
                             sinceRequest.start();
                             TestTransfers().requestCancel();
                         }
                     });
    ui.log.addLine(QStringLiteral("Načítání dat ... "), 5);
    qint64 afterRequest = -1;
    QObject::connect(&TestTransfers(), &TransferMonitor::finished, &context,
                     [&] { afterRequest = sinceRequest.elapsed(); });
    QVERIFY(!readImage());
    QVERIFY(sinceRequest.isValid());
    // The read ends at once (the rest of the image is then drained before the port closes);
    // the margin is for a busy machine.
    QVERIFY2(afterRequest >= 0 && afterRequest < 500, qPrintable(QString::number(afterRequest)));
    // Stopped by the user: no message about a silent module.
    QVERIFY(ui.ui.texts().isEmpty());
    QCOMPARE(ui.log.lines().last(), QStringLiteral("     ") + TransferMonitor::StoppedText);
    QVERIFY(record.values.last() < 126);
    QCOMPARE(record.finished, 1);
    // The next command starts afresh: the module answers in full.
    QVERIFY(readImage());
}

void TestTransferProgress::silentModuleStoppedWhileWaiting()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(
        sim.start({QStringLiteral("--pace"), QStringLiteral("--fault"), QStringLiteral("silent")}));
    sim.useAsPort(0);
    MonitorRecord record;
    QElapsedTimer clock;
    QTimer::singleShot(300, [] { TestTransfers().requestCancel(); });
    clock.start();
    QVERIFY(!readImage());
    // Four reads of 1.87 s each without the stop.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ui.log.lines().filter(TransferMonitor::StoppedText).size(), 1);
    QVERIFY(ui.ui.texts().isEmpty());
}

void TestTransferProgress::imageCannotBeStopped()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--pace")}));
    sim.useAsPort(0);
    MonitorRecord record;
    QObject context;
    int requests = 0;
    QObject::connect(&TestTransfers(), &TransferMonitor::progressed, &context, [&](int, int) {
        if (!TestTransfers().running())
            return;
        QVERIFY(!TestTransfers().cancellable());
        TestTransfers().requestCancel();
        ++requests;
    });
    std::unique_ptr<Project> project = smallProject();
    QVERIFY(sendConfiguration(*project));
    QVERIFY(requests > 10);
    QCOMPARE(record.values.last(), 102);
    QVERIFY(ui.log.lines().filter(TransferMonitor::StoppedText).isEmpty());
    QCOMPARE(sim.frames().size(), 1);
    QCOMPARE(sim.frames().first().size(), 2 + 98);
}

void TestTransferProgress::stopSourceEndsARead()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--pace")}));
    sim.useAsPort(0);
    MonitorRecord record;
    // A stop asked for as the read starts (Ctrl+C already pressed).
    QObject context;
    QObject::connect(&TestTransfers(), &TransferMonitor::started, &context,
                     [] { TestTransfers().requestCancel(); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!readImage());
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ui.log.lines(), QStringList{TransferMonitor::StoppedText});
}

// The reads of a Write's check and verification, and of the comparison, say what they are for.
void TestTransferProgress::commandsNameTheirReads()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start());
    sim.useAsPort(0);
    MonitorRecord record;
    FakeModuleHost host;
    host.compareAfterWrite = true;
    host.current->initTable();
    host.current->table()->add(TableColumn(0x15, 20.0 / 255.0));
    host.current->table()->add(TableColumn(0x3F, 10.0));
    ui.ui.expect(MsgAnswer::Ok);
    QCOMPARE(host.write(), WriteOutcome::Verified);
    QCOMPARE(record.activities, (QList<TransferActivity>{TransferActivity::ReadModule,
                                                         TransferActivity::WriteConfiguration,
                                                         TransferActivity::Verify}));
    QCOMPARE(record.totals, (QList<int>{126, 102, 126}));

    record.activities.clear();
    QCOMPARE(host.compare(), Comparison::Agree);
    QCOMPARE(record.activities, QList<TransferActivity>{TransferActivity::Compare});
}

QTEST_GUILESS_MAIN(TestTransferProgress)
#include "tst_transferprogress.moc"
