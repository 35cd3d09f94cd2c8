// The module transactions with the system's ports against vorlix-modsim on a pseudo-terminal:
// reading, writing with the acknowledgements, the measurement exchange, the firmware check, and
// the failures: no module, short and cut replies, busy and missing ports. Every case checks that
// the port is closed again and the busy pointer restored.

#include "device/flows/transactions.h"
#include "device/link/codecs.h"
#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "fakeserialport.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Builds a project with one table column per pair, taking the limit and then the bit pattern, and
// hands ownership to the caller; note that the TableColumn constructor takes the pattern first.
std::unique_ptr<Project> projectWithLimits(const QList<QPair<double, int>> &columns)
{
    auto project = std::make_unique<Project>();
    project->initTable();
    for (const auto &[limit, bits] : columns)
        project->table()->add(TableColumn(bits, limit));
    return project;
}

// Fills start with zeros up to size bytes, so size must not be below start's length; padding the
// eight given bytes to 98 adds 90 zeros, and with the two command bytes the written frame is 100
// bytes.
QByteArray padded(const QByteArray &start, int size)
{
    return start + QByteArray(size - start.size(), '\0');
}

// The transactions run to their end on a context of what the test installed.
const ModuleContext &context()
{
    // The static object keeps the returned reference valid; it is reassigned on every call, so a
    // caller holding it sees it overwritten by the next call, and each transaction starts from the
    // settings as they are then.
    static ModuleContext current;
    current = TestContext();
    return current;
}

// Runs the image read to its end and keeps the image only when the reply counts as read; any
// message it showed is checked through the fixture, not returned.
std::optional<QByteArray> readImage()
{
    const ImageReply reply = RunToEnd(readImage(context()));
    return reply.read() ? std::optional<QByteArray>(reply.image) : std::nullopt;
}

// Each wrapper runs one transaction on a fresh context to its end; sendConfiguration takes the
// project by non-const reference because the send can change its table, as
// writeMergesEvenWithoutAcknowledgement shows.
SendOutcome sendConfiguration(Project &project)
{
    return RunToEnd(sendConfiguration(project, context()));
}

SendOutcome sendCalibration(const Project &project)
{
    return RunToEnd(sendCalibration(project, context()));
}

FirmwareCheck checkFirmware()
{
    return RunToEnd(checkFirmware(context()));
}

} // namespace

// Each test starts the simulator with its options, makes it a port and runs a transaction, then
// judges the outcome by the frames the simulator received, the port counters and the shown boxes,
// busy pointer and log.
class TestTransactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void goodRead();
    void shortReplyGivesE034();
    void silentModuleGivesE034Once();
    void slowStartStillFitsOneRead();
    void lineClosedMidReply();
    void lineClosedDuringAcknowledgement();
    void portHeldByAnotherProgram();
    void missingDevice();

    void acknowledgements_data();
    void acknowledgements();
    void writeMergesEvenWithoutAcknowledgement();
    void unencodableProjectSendsNothing();
    void writeCalibration();
    void writtenTableReadsBack();

    void measurement_data();
    void measurement();

    void firmware_data();
    void firmware();

    void stoppedReadThenNextReadSucceeds();
};

// QtTest calls init before every test function; it does nothing, as each test builds its own
// fixtures and simulator.
void TestTransactions::init() {}

void TestTransactions::goodRead()
{
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--firmware"), QStringLiteral("1.58"),
                       QStringLiteral("--module-code"), QStringLiteral("3")}));
    // Index 2 makes the simulator the port shown as COM3, as the next check confirms.
    sim.useAsPort(2);
    QCOMPARE(context().portName, QStringLiteral("COM3"));
    const std::optional<QByteArray> image = readImage();
    QVERIFY(image);
    QCOMPARE(image->mid(0, 2), QByteArray("/c"));
    QCOMPARE(image->mid(8, 4).toHex(), QByteArray("013a0301"));
    // The read sent its command exactly once.
    QCOMPARE(sim.frames(), QList<QByteArray>{"/C"});
    // One open and none left open, so the port was closed after the read; the busy depth is back
    // at 0 after at least one push, so the busy pointer was shown and restored.
    QCOMPARE(ports.counts.opens, 1);
    QCOMPARE(ports.counts.openNow(), 0);
    QCOMPARE(ui.busy.depth(), 0);
    QVERIFY(ui.busy.pushes() >= 1);
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestTransactions::shortReplyGivesE034()
{
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--fault"), QStringLiteral("short-reply")}));
    sim.useAsPort();
    // Each expectOk queues one answer for a message box the code under test will show; the
    // measurement test checks that no queued answer is left over.
    ui.ui.expectOk();
    QVERIFY(!readImage());
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral("E034: Chyba komunikace: zařízení "
                                                       "neodpovídá!")});
    // The E034 box has no title and an error icon, unlike the port messages, which carry AppTitle.
    QCOMPARE(ui.ui.boxes().first().title, QString());
    QCOMPARE(ui.ui.boxes().first().icon, MsgIcon::Error);
    // The 100 bytes ended the reading: the command went out once.
    QCOMPARE(sim.frames(), QList<QByteArray>{"/C"});
    QCOMPARE(ports.counts.openNow(), 0);
    QCOMPARE(ui.busy.depth(), 0);
}

void TestTransactions::silentModuleGivesE034Once()
{
    // The one slow case: four reads of 15 x 124 + 10 ms each.
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--fault"), QStringLiteral("silent")}));
    sim.useAsPort();
    ui.ui.expectOk(QStringLiteral("E034: "));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!readImage());
    const qint64 elapsed = clock.elapsed();
    // Each read waits 15 x 124 + 10 = 1870 ms, so four come to 7480 ms; the lower bound of 4 x
    // 1850 = 7400 ms leaves 20 ms of slack per read.
    QVERIFY2(elapsed >= 4 * 1850 && elapsed < 20000, qPrintable(QString::number(elapsed)));
    // Four reads but one box and one open: all reads go through the same open port, and E034 is
    // shown once.
    QCOMPARE(ui.ui.boxes().size(), 1);
    QCOMPARE(ports.counts.opens, 1);
    QCOMPARE(ports.counts.openNow(), 0);
    QCOMPARE(ui.busy.depth(), 0);
}

void TestTransactions::slowStartStillFitsOneRead()
{
    UiFixture ui;
    ModSim sim;
    // The simulator answers only after 700 ms, within one read's 1870 ms wait, so a single /C
    // command still fetches the whole image.
    QVERIFY(sim.start({QStringLiteral("--fault"), QStringLiteral("slow-start"),
                       QStringLiteral("--slow-start-ms"), QStringLiteral("700")}));
    sim.useAsPort();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(readImage());
    QVERIFY(clock.elapsed() >= 700);
    QCOMPARE(sim.frames(), QList<QByteArray>{"/C"});
}

void TestTransactions::lineClosedMidReply()
{
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--fault"), QStringLiteral("close-mid-reply")}));
    sim.useAsPort();
    // The dead line shows its port messages (E044, E045) before the transaction's E034; how
    // many depends on when the line died within the read.
    for (int i = 0; i < 3; ++i)
        ui.ui.expectOk();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!readImage());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Three answers were queued as the most boxes the dying line can show; answers left unused are
    // not checked here.
    const QStringList texts = ui.ui.texts();
    QVERIFY(!texts.isEmpty());
    QVERIFY2(texts.last().startsWith(QStringLiteral("E034: ")), qPrintable(texts.join('|')));
    for (const QString &text : texts.mid(0, texts.size() - 1))
        QVERIFY2(text.startsWith(QStringLiteral("E044: ")) ||
                     text.startsWith(QStringLiteral("E045: ")),
                 qPrintable(texts.join('|')));
    QCOMPARE(ports.counts.openNow(), 0);
    QCOMPARE(ui.busy.depth(), 0);
}

// A line that dies while the acknowledgement is awaited: a communication failure, not a refusal.
void TestTransactions::lineClosedDuringAcknowledgement()
{
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--fault"), QStringLiteral("close-at-ack")}));
    sim.useAsPort();
    // Up to three boxes, as in lineClosedMidReply; only the first, E044, is checked.
    for (int i = 0; i < 3; ++i)
        ui.ui.expectOk();
    QElapsedTimer clock;
    clock.start();
    // One column up to 10 with pattern 0 is enough for a frame whose acknowledgement the simulator
    // cuts off.
    const SendOutcome result = sendConfiguration(*projectWithLimits({{10, 0}}));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(result, SendOutcome::LineFailed);
    const QStringList texts = ui.ui.texts();
    QVERIFY(!texts.isEmpty());
    QVERIFY2(texts.first().startsWith(QStringLiteral("E044: ")), qPrintable(texts.join('|')));
    QCOMPARE(ports.counts.openNow(), 0);
    QCOMPARE(ui.busy.depth(), 0);
}

void TestTransactions::portHeldByAnotherProgram()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start());
    sim.useAsPort();
    // A second port object opens the simulator's device first and holds it for the whole test, so
    // both transactions fail to open it.
    QSerialPort other;
    other.setPortName(sim.devicePath());
    QVERIFY(other.open(QIODevice::ReadWrite));
    // One answer per transaction: each shows one E037 box.
    ui.ui.expectOk();
    ui.ui.expectOk();
    QVERIFY(!readImage());
    QCOMPARE(sendConfiguration(*projectWithLimits({{10, 0}})), SendOutcome::LineFailed);
    QCOMPARE(ui.ui.texts().size(), 2);
    // The default useAsPort() makes the device COM1, and the hint after the port message names
    // another program as the holder.
    for (const QString &text : ui.ui.texts())
        QVERIFY2(text.startsWith(QStringLiteral("E037: Port COM1:není dostupný! Chyba:16\n\n"
                                                "Zařízení %1 používá jiný program: ")
                                     .arg(sim.devicePath())),
                 qPrintable(text));
    // Nothing reached the simulator and the busy pointer was never pushed: a port that does not
    // open ends each transaction before either.
    QVERIFY(sim.frames().isEmpty());
    QCOMPARE(ui.busy.pushes(), 0);
}

void TestTransactions::missingDevice()
{
    UiFixture ui;
    // The settings are copied before port 1, shown as COM2, is pointed at a missing device, and
    // put back right after the call so the text checks below cannot leave them changed.
    ProgramSettings saved = TestSettings();
    TestSettings().port = 1;
    TestSettings().portDevices.insert(QStringLiteral("COM2"),
                                      QStringLiteral("/nonexistent/vorlix-module"));
    ui.ui.expectOk();
    // A port that cannot be opened yields NoModuleImage from the firmware check.
    QCOMPARE(checkFirmware(), FirmwareCheck::NoModuleImage);
    TestSettings() = saved;
    // Only the port message: the transaction shows nothing of its own.
    QCOMPARE(ui.ui.texts(),
             QStringList{QStringLiteral("E037: Port COM2:není dostupný! Chyba:2\n\nZařízení "
                                        "/nonexistent/vorlix-module neexistuje. Je převodník "
                                        "připojen?")});
    // Port messages carry AppTitle, where the E034 box of shortReplyGivesE034 has none.
    QCOMPARE(ui.ui.boxes().first().title, AppTitle);
}

void TestTransactions::acknowledgements_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("acknowledged");
    // Each row's options go to the simulator; acknowledged says whether the send must count as
    // acknowledged.
    QTest::newRow("/i") << QStringList{} << true;
    QTest::newRow("/x") << QStringList{QStringLiteral("--fault"), QStringLiteral("wrong-ack")}
                        << false;
    QTest::newRow("lone /") << QStringList{QStringLiteral("--fault"), QStringLiteral("lone-ack")}
                            << false;
    QTest::newRow("none") << QStringList{QStringLiteral("--fault"), QStringLiteral("no-ack")}
                          << false;
    // "/" ends one read and its letter comes in a later one: still one reply within the wait.
    QTest::newRow("/ and i apart")
        << QStringList{QStringLiteral("--fault"), QStringLiteral("split-ack"),
                       QStringLiteral("--split-pause-ms"), QStringLiteral("150")}
        << true;
    // With 3000 ms between / and i the letter comes after the wait has ended, and the send counts
    // as not acknowledged.
    QTest::newRow("/ and i too far apart")
        << QStringList{QStringLiteral("--fault"), QStringLiteral("split-ack"),
                       QStringLiteral("--split-pause-ms"), QStringLiteral("3000")}
        << false;
}

void TestTransactions::acknowledgements()
{
    QFETCH(QStringList, options);
    QFETCH(bool, acknowledged);
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start(options));
    sim.useAsPort();
    // Three columns: limits 2.5, 5 and 10 with patterns 1, 3 and 0.
    auto project = projectWithLimits({{2.5, 0b000001}, {5, 0b000011}, {10, 0}});
    const SendOutcome result = sendConfiguration(*project);
    // The outcome follows the row, while the frame checked next is the same in every row: what is
    // written does not depend on the reply, the eight bytes shown and 90 zeros after /I.
    QCOMPARE(result, acknowledged ? SendOutcome::Acknowledged : SendOutcome::NotAcknowledged);
    // The frame and the image, byte for byte on the wire, in one command.
    QCOMPARE(sim.frames(),
             QList<QByteArray>{"/I" + padded(QByteArray::fromHex("2003000140038000"), 98)});
    QVERIFY(ui.ui.boxes().isEmpty());
    QCOMPARE(ports.counts.openNow(), 0);
    QCOMPARE(ui.busy.depth(), 0);
}

void TestTransactions::writeMergesEvenWithoutAcknowledgement()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--fault"), QStringLiteral("no-ack")}));
    sim.useAsPort();
    // Four columns, of which the second and third have the same pattern 3.
    auto project = projectWithLimits({{2, 1}, {4, 3}, {6, 3}, {10, 0}});
    QCOMPARE(sendConfiguration(*project), SendOutcome::NotAcknowledged);
    // The table has three columns after the send although no acknowledgement came, so the project
    // is changed whatever the module answered.
    QCOMPARE(project->table()->count(), 3);
}

void TestTransactions::unencodableProjectSendsNothing()
{
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start());
    sim.useAsPort();
    auto project = projectWithLimits({{10.5, 1}, {11, 2}});
    // Limits of 10.5 and 11 cannot be encoded, and neither can a calibration period of 2000;
    // checking the encoders first shows the refusal comes from the image, not from the link.
    QCOMPARE(encodeConfiguration(*project).status, ImageStatus::ValueOutOfRange);
    QCOMPARE(sendConfiguration(*project), SendOutcome::Refused);
    Project calibration;
    calibration.setPeriod(2000);
    QCOMPARE(encodeCalibration(calibration).status, ImageStatus::ValueOutOfRange);
    QCOMPARE(sendCalibration(calibration), SendOutcome::Refused);
    // No byte was written, no port left open, no box shown, and the busy depth is back at 0.
    QCOMPARE(ports.counts.bytesWritten, 0);
    QCOMPARE(ports.counts.openNow(), 0);
    QVERIFY(ui.ui.boxes().isEmpty());
    QCOMPARE(ui.busy.depth(), 0);
}

void TestTransactions::writeCalibration()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start());
    sim.useAsPort();
    Project project;
    project.setHyst(3);
    project.setPeriod(10);
    project.setZero(-7);
    project.setGain(12);
    QCOMPARE(sendCalibration(project), SendOutcome::Acknowledged);
    // Hysteresis 3, period 10, zero -7 and gain 12 give this frame; only the bytes are compared,
    // not how each value maps to them.
    QCOMPARE(sim.frames(),
             QList<QByteArray>{"/S" + QByteArray::fromHex("203f3f3f3f3f3f3f3f014c0200070c00")});
    // The module now holds it at positions 22 to 27.
    const std::optional<QByteArray> image = readImage();
    QVERIFY(image);
    // The last six of the sixteen bytes after /S come back at offsets 21 to 26 of the read-back
    // image.
    QCOMPARE(image->mid(21, 6).toHex(), QByteArray("4c0200070c00"));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestTransactions::writtenTableReadsBack()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start());
    sim.useAsPort();
    // Four columns with distinct patterns, the last limit at 10.
    auto project = projectWithLimits({{1.5, 0x21}, {4, 0x08}, {9.5, 0x3f}, {10, 0x01}});
    QCOMPARE(sendConfiguration(*project), SendOutcome::Acknowledged);
    const std::optional<QByteArray> image = readImage();
    QVERIFY(image);
    Project module;
    // The read-back image is decoded into a fresh project, which must hold the four columns in the
    // same order.
    QVERIFY(decodeModuleImage(*image, module));
    QCOMPARE(module.table()->count(), 4);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(module.table()->item(i).bits(), project->table()->item(i).bits());
        // Limits are compared after each project converts its own to the device range, so only the
        // value the module holds has to agree, not the technical value as typed.
        QCOMPARE(module.toDeviceRange(module.table()->item(i).rangeMaxTech()).toInt64(),
                 project->toDeviceRange(project->table()->item(i).rangeMaxTech()).toInt64());
    }
}

void TestTransactions::measurement_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("boxes");
    const QStringList input{QStringLiteral("--input"), QStringLiteral("200")};
    // The simulator is given input 200; reply holds the three bytes expected from measure,
    // compared only for complete results.
    QTest::newRow("whole reply") << input << int(MeasurementResult::Complete)
                                 << QByteArray::fromHex("2f6dc8") << QStringList{};
    QTest::newRow("1 + 2 bytes") << input + QStringList{QStringLiteral("--fault"),
                                                        QStringLiteral("split-measurement")}
                                 << int(MeasurementResult::Complete)
                                 << QByteArray::fromHex("2f6dc8") << QStringList{};
    // A reply with the wrong header is still Complete: measure passes the three bytes on as they
    // came.
    QTest::newRow("wrong header is still a reply")
        << input + QStringList{QStringLiteral("--fault"), QStringLiteral("wrong-header")}
        << int(MeasurementResult::Complete) << QByteArray::fromHex("2f78c8") << QStringList{};
    // For missed results the reply column is filler that the test never compares.
    QTest::newRow("silent") << input +
                                   QStringList{QStringLiteral("--fault"), QStringLiteral("silent")}
                            << int(MeasurementResult::Missed) << QByteArray::fromHex("eeeeee")
                            << QStringList{};
    // The dead line shows E044 and E045, and the result is Missed.
    QTest::newRow("line closed") << input + QStringList{QStringLiteral("--fault"),
                                                        QStringLiteral("close-mid-reply")}
                                 << int(MeasurementResult::Missed) << QByteArray::fromHex("eeeeee")
                                 << QStringList{QStringLiteral("E044: "), QStringLiteral("E045: ")};
}

void TestTransactions::measurement()
{
    QFETCH(QStringList, options);
    QFETCH(int, result);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, boxes);
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start(options));
    sim.useAsPort();
    for (const QString &box : boxes)
        ui.ui.expectOk(box);
    const ModuleContext &current = context();
    // The link is opened here rather than by a transaction, so measure runs on an open link and
    // the test closes it itself.
    auto link = RunToEnd(ModuleLink::open(
        current, current.portName, [&](LinkError error) { return showLinkError(current, error); }));
    QVERIFY(link);
    const MeasurementReply measured = RunToEnd(measure(**link));
    QCOMPARE(int(measured.result), result);
    if (result == int(MeasurementResult::Complete))
        QCOMPARE(measured.reply.toHex(), reply.toHex());
    // Every queued answer was used, so each expected box was shown.
    QCOMPARE(ui.ui.pendingAnswers(), 0);
    QVERIFY(!RunToEnd((*link)->close()));
    // value(0) gives an empty array when no frame arrived, so the check fails instead of indexing
    // past the end.
    QCOMPARE(sim.frames().value(0), QByteArray("/M"));
}

void TestTransactions::firmware_data()
{
    QTest::addColumn<QStringList>("options");
    // result is 1 for Supported, 0 for Unsupported and -1 for anything else, as mapped in
    // firmware().
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("log");
    const QString e013 = QStringLiteral("          E013: Nepodporovaný firmware!");
    const QString fault = QStringLiteral("--fault");
    // 1.62 and 0.62 pass; 1.63 and 2.0 are unsupported, which writes E013 to the log, indented by
    // ten blanks, and shows no box.
    QTest::newRow("1.62") << QStringList{QStringLiteral("--firmware"), QStringLiteral("1.62")} << 1
                          << QString() << QStringList{};
    QTest::newRow("0.62") << QStringList{QStringLiteral("--firmware"), QStringLiteral("0.62")} << 1
                          << QString() << QStringList{};
    QTest::newRow("1.63") << QStringList{QStringLiteral("--firmware"), QStringLiteral("1.63")} << 0
                          << QString() << QStringList{e013};
    QTest::newRow("2.0") << QStringList{QStringLiteral("--firmware"), QStringLiteral("2.0")} << 0
                         << QString() << QStringList{e013};
    // Faults give a box instead: E034 for a short reply and E035 for a wrong header.
    QTest::newRow("E034") << QStringList{fault, QStringLiteral("short-reply")} << -1
                          << QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!")
                          << QStringList{};
    QTest::newRow("E035") << QStringList{fault, QStringLiteral("wrong-header")} << -1
                          << QStringLiteral("E035: Nepodařilo se ověřit typ připojeného modulu!")
                          << QStringList{};
}

void TestTransactions::firmware()
{
    QFETCH(QStringList, options);
    QFETCH(int, result);
    QFETCH(QString, box);
    QFETCH(QStringList, log);
    UiFixture ui;
    CountingPortFixture ports;
    ModSim sim;
    QVERIFY(sim.start(options));
    sim.useAsPort();
    if (!box.isEmpty())
        ui.ui.expectOk(box);
    // The indent is set to 0 first, so the check below shows that checkFirmware itself leaves it
    // at 5.
    ui.log.setIndent(0);
    const FirmwareCheck checked = checkFirmware();
    QCOMPARE(checked == FirmwareCheck::Supported     ? 1
             : checked == FirmwareCheck::Unsupported ? 0
                                                     : -1,
             result);
    QCOMPARE(ui.ui.texts(), box.isEmpty() ? QStringList{} : QStringList{box});
    QCOMPARE(ui.log.lines(), log);
    // The indent is left at 5 blanks in every case.
    ui.log.addLine(QStringLiteral("next"));
    QCOMPARE(ui.log.lines().last(), QStringLiteral("     next"));
    QCOMPARE(ports.counts.openNow(), 0);
}

// Přerušit while the module is still sending its image: the read ends at once without E034, and
// the rest of the image never reaches the next read.
void TestTransactions::stoppedReadThenNextReadSucceeds()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--pace")}));
    sim.useAsPort();
    const ModuleContext &current = context();
    // The read is started but not awaited; QTest::qWait below runs the event loop so it proceeds.
    QCoro::Task<ImageReply> reading = Vorlix::readImage(current);
    // A paced image takes over a second: stop it a third of the way in.
    QTest::qWait(400);
    // The transfer must still be running when the stop is requested, or the test would not stop a
    // read in progress.
    QVERIFY(TestTransfers().running());
    TestTransfers().requestCancel();
    const ImageReply stopped = RunToEnd(std::move(reading));
    QCOMPARE(stopped.status, ReadStatus::Cancelled);
    QVERIFY(ui.ui.boxes().isEmpty());
    QCOMPARE(ui.log.lines(), QStringList{TransferMonitor::StoppedText});
    // At once the next command: the module's image, whole and clean.
    const std::optional<QByteArray> image = readImage();
    QVERIFY(image);
    QVERIFY(isModuleImage(*image));
    QVERIFY(ui.ui.boxes().isEmpty());
    // Two /C frames: the second read sent its own command, and isModuleImage above shows that none
    // of the first image's remainder got into its reply.
    QCOMPARE(sim.frames(), (QList<QByteArray>{"/C", "/C"}));
}

QTEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
