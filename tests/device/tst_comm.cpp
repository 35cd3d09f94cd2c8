// The serial link over a fake port: what Com_Init asks of the port, the port messages with their
// titles and error codes, and how writes and reads use the shared buffers.

#include "device/comm.h"
#include "fakeserialport.h"
#include "model/programsettings.h"
#include "scripteduserinterface.h"

#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;
using Op = FakeLine::Op;

// Tests the serial link layer against a fake port and a scripted user interface: what Com_Init
// asks of the port, how port names become devices, how mode text is parsed, and which error box
// each failing port call raises. Each test builds a UiFixture and a FakePortFixture, opens a
// handle with Com_Init, drives writes or reads through the shared SendBuffer and ReceiveBuffer,
// and closes the handle again. Failures are injected with fake.line.fail before the call under
// test, and the expected message boxes are queued with expectOk beforehand. Buffers and program
// settings are process-wide, so init and cleanup reset them around every test.
Q_DECLARE_METATYPE(Vorlix::Testing::FakeLine::Op)
Q_DECLARE_METATYPE(std::optional<Vorlix::Testing::FakeLine::Op>)

class TestComm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void initRequestsModuleSettings();
    void portNamesMapToDevices_data();
    void portNamesMapToDevices();
    void initFailures_data();
    void initFailures();
    void modeText_data();
    void modeText();
    void setCommandSendsFrame();
    void writeFailures_data();
    void writeFailures();
    void readFillsFromStartAndKeepsTheRest();
    void readTimeOutIsNoError();
    void readFailureShowsE044AndStillDiscards();
    void flushFailureShowsE045();
    void closeFailureShowsE046();
    void operationsOnAClosedHandle();
    void bufferPositionOutsideIsAFailureReport();

private:
    // Copy of the global program settings taken in init, so tests can add portDevices entries
    // without affecting later tests.
    ProgramSettings m_savedSettings;
};

// The send and receive buffers are shared by all tests, so they are cleared here; otherwise bytes
// from one test would show up in the next test's buffer checks.
void TestComm::init()
{
    m_savedSettings = ProgramSettingsRecord();
    SendBuffer().clear();
    ReceiveBuffer().clear();
}

void TestComm::cleanup()
{
    ProgramSettingsRecord() = m_savedSettings;
}

// Pins every value Com_Init hands the port: line settings, queue sizes and timeouts. A clean open
// and close must show no box and close the port exactly once.
void TestComm::initRequestsModuleSettings()
{
    UiFixture ui;
    FakePortFixture fake;
    ProgramSettingsRecord().portDevices.insert(QStringLiteral("COM2"),
                                               QStringLiteral("/dev/ttyUSB0"));
    const qint32 handle = Com_Init(QStringLiteral("COM2"));
    QVERIFY(handle > 0);
    QCOMPARE(fake.line.device, QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(fake.line.lineSettings);
    const LineSettings &settings = *fake.line.lineSettings;
    QCOMPARE(settings.baudRate, 1200);
    QCOMPARE(settings.dataBits, 8);
    QCOMPARE(settings.parity, SerialParity::Even);
    QCOMPARE(settings.stopBits, 1);
    QCOMPARE(settings.checkParity, false);
    QCOMPARE(settings.flowControl, SerialFlowControl::None);
    QCOMPARE(settings.dtr, false);
    QCOMPARE(settings.rts, false);
    QCOMPARE(settings.binary, true);
    QCOMPARE(settings.abortOnError, false);
    // Eleven bits is what a start bit plus the 8 data bits, the even parity bit and the 1 stop bit
    // set above add up to.
    QCOMPARE(settings.bitsPerCharacter(), 11);
    QCOMPARE(fake.line.queueSizes, std::optional<QueueSizes>(QueueSizes{2048, 512}));
    QCOMPARE(fake.line.timeouts, (PortTimeouts{110, 15, 10, 10, 100}));
    QVERIFY(Com_Close(handle));
    QCOMPARE(fake.line.closes, 1);
    QVERIFY(ui.ui.boxes().isEmpty());
}

// One row per way a name is resolved: a name listed in portDevices, a COM name with no entry, and
// a path that is used unchanged.
void TestComm::portNamesMapToDevices_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("device");
    QTest::newRow("mapped") << "COM1"
                            << "/dev/pts/7";
    // COM3 has no portDevices entry, so it is expected to fall back to /dev/ttyS2.
    QTest::newRow("unmapped") << "COM3"
                              << "/dev/ttyS2";
    QTest::newRow("device path") << "/tmp/vorlix-line"
                                 << "/tmp/vorlix-line";
}

void TestComm::portNamesMapToDevices()
{
    QFETCH(QString, portName);
    QFETCH(QString, device);
    UiFixture ui;
    FakePortFixture fake;
    ProgramSettingsRecord().portDevices.insert(QStringLiteral("COM1"),
                                               QStringLiteral("/dev/pts/7"));
    const qint32 handle = Com_Init(portName);
    QVERIFY(handle > 0);
    QCOMPARE(fake.line.device, device);
    QVERIFY(Com_Close(handle));
}

// The closes column separates two cases. When open itself fails, nothing is closed (0). When a
// later setup step fails, the already open port is closed once (1). The title differs by row:
// empty for E038 and E039, "Vorlix" for E037 and E041.
void TestComm::initFailures_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("closes");
    QTest::newRow("E037 open") << Op::Open << "E037: Port COM3:není dostupný! Chyba:2"
                               << "Vorlix" << 0;
    QTest::newRow("E038 queues") << Op::QueueSizes
                                 << "E038: Nelze nastavit vyrovnávací buffery pro COMX! Chyba: 2"
                                 << "" << 1;
    QTest::newRow("E039 time-outs")
        << Op::Timeouts << "E039: Nelze nastavit TimeOut pro COMX! Chyba: Y2"
        << "" << 1;
    QTest::newRow("E041 line settings")
        << Op::LineSettings << "E041: Nelze nastavit DCB pro COMX! Chyba: 2"
        << "Vorlix" << 1;
}

void TestComm::initFailures()
{
    QFETCH(Op, op);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, closes);
    UiFixture ui;
    FakePortFixture fake;
    // Injected error code 2 shows up at the end of every expected text.
    fake.line.fail(op, 2);
    ui.ui.expectOk();
    // Every setup failure returns NoPort and must leave the port closed.
    QCOMPARE(Com_Init(QStringLiteral("COM3")), NoPort);
    QCOMPARE(ui.ui.boxes().size(), 1);
    QCOMPARE(ui.ui.boxes().first().text, text);
    QCOMPARE(ui.ui.boxes().first().title, title);
    QCOMPARE(ui.ui.boxes().first().icon, MsgIcon::Error);
    QCOMPARE(ui.ui.boxes().first().buttons, MsgButtons::Ok);
    QCOMPARE(fake.line.closes, closes);
    QVERIFY(!fake.line.open);
}

// Mode text has the form baud,parity,data bits,stop bits. The parity letter is accepted in either
// case, as "e" and "N" show. Nine data bits, a missing fourth part and empty text are all
// rejected. The baud and parity columns are only read for valid rows.
void TestComm::modeText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::newRow("module link") << "1200,e,8,1" << true << 1200 << int(SerialParity::Even);
    QTest::newRow("upper case") << "9600,N,8,2" << true << 9600 << int(SerialParity::None);
    QTest::newRow("bad parity") << "1200,x,8,1" << false << 0 << 0;
    QTest::newRow("missing part") << "1200,e,8" << false << 0 << 0;
    QTest::newRow("data bits") << "1200,e,9,1" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
}

void TestComm::modeText()
{
    QFETCH(QString, mode);
    QFETCH(bool, valid);
    const std::optional<LineSettings> settings = ParseModeText(mode);
    QFETCH(int, baud);
    QFETCH(int, parity);
    QCOMPARE(settings.has_value(), valid);
    if (valid) {
        QCOMPARE(settings->baudRate, baud);
        QCOMPARE(int(settings->parity), parity);
    }
}

void TestComm::setCommandSendsFrame()
{
    UiFixture ui;
    FakePortFixture fake;
    // Position 3 is pre-filled with ff so the check below can show that it is left untouched.
    SendBuffer().setBytes(1, QByteArray::fromHex("ffffff"));
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    QVERIFY(SetCommand(handle, QStringLiteral("C")));
    // The command "C" goes out as one write of two bytes, 2f followed by 43.
    QCOMPARE(fake.line.writes, QList<QByteArray>{QByteArray::fromHex("2f43")});
    // Only positions 1 and 2 belong to the frame.
    QCOMPARE(SendBuffer().bytes(1, 3), QByteArray::fromHex("2f43ff"));
    QVERIFY(Com_Close(handle));
}

// Three ways a write can fail. With no injected op, a short write by one byte still fails and
// reports code 0. An injected Write failure reports E042 with the injected code 5. A Transmit
// failure reports E043 instead, with the title "Vorlix".
void TestComm::writeFailures_data()
{
    QTest::addColumn<std::optional<Op>>("failing");
    QTest::addColumn<qint64>("shortBy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("E042 write fails")
        << std::optional<Op>(Op::Write) << qint64(0) << "E042: Chyba při zápisu dat: 5"
        << "";
    QTest::newRow("E042 write times out")
        << std::optional<Op>() << qint64(1) << "E042: Chyba při zápisu dat: 0"
        << "";
    QTest::newRow("E043 transmitter")
        << std::optional<Op>(Op::Transmit) << qint64(0) << "E043: Problém při zápisu! Chyba: 5"
        << "Vorlix";
}

void TestComm::writeFailures()
{
    using OptionalOp = std::optional<Op>;
    QFETCH(OptionalOp, failing);
    QFETCH(qint64, shortBy);
    QFETCH(QString, text);
    QFETCH(QString, title);
    UiFixture ui;
    FakePortFixture fake;
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // The failure is injected only after Com_Init, so that opening the port still succeeds.
    if (failing)
        fake.line.fail(*failing, 5);
    fake.line.shortWriteBy = shortBy;
    ui.ui.expectOk();
    QVERIFY(!Com_Write(handle, 16));
    QCOMPARE(ui.ui.texts(), QStringList{text});
    QCOMPARE(ui.ui.boxes().first().title, title);
    QVERIFY(Com_Close(handle));
}

void TestComm::readFillsFromStartAndKeepsTheRest()
{
    UiFixture ui;
    FakePortFixture fake;
    // Positions 1 to 8 hold a1 to a8 before the read.
    ReceiveBuffer().setBytes(1, QByteArray::fromHex("a1a2a3a4a5a6a7a8"));
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // Three bytes asked, five arrive: the surplus is discarded after the read.
    fake.line.arrivals = {QByteArray::fromHex("0011131415")};
    // Three bytes are read into positions 2 to 4, so a2 a3 a4 become 00 11 13. Position 1 and
    // positions 5 to 8 keep their old bytes, which gives a1 00 11 13 a5 a6 a7 a8.
    QCOMPARE(Com_Read(handle, 3, 2), 3);
    QCOMPARE(ReceiveBuffer().bytes(1, 8), QByteArray::fromHex("a1001113a5a6a7a8"));
    QCOMPARE(fake.line.discards, 1);
    QVERIFY(fake.line.receiveQueue.isEmpty());
    QVERIFY(Com_Close(handle));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestComm::readTimeOutIsNoError()
{
    UiFixture ui;
    FakePortFixture fake;
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // When nothing arrives, the read returns 0 bytes and shows no box, and the single discard
    // still happens.
    QCOMPARE(Com_Read(handle, 124, 1), 0);
    QCOMPARE(fake.line.discards, 1);
    QVERIFY(Com_Close(handle));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestComm::readFailureShowsE044AndStillDiscards()
{
    UiFixture ui;
    FakePortFixture fake;
    ReceiveBuffer().setBytes(1, QByteArray::fromHex("a1a2"));
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // A nullopt arrival makes the fake read fail.
    fake.line.arrivals = {std::nullopt};
    ui.ui.expectOk();
    // A failed read returns -1 and leaves the buffer as it was, yet the receive queue is still
    // discarded once.
    QCOMPARE(Com_Read(handle, 2, 1), -1);
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral("E044: Problém při čtení! Chyba: 5")});
    QCOMPARE(ui.ui.boxes().first().title, AppTitle);
    QCOMPARE(fake.line.discards, 1);
    QCOMPARE(ReceiveBuffer().bytes(1, 2), QByteArray::fromHex("a1a2"));
    QVERIFY(Com_Close(handle));
}

void TestComm::flushFailureShowsE045()
{
    UiFixture ui;
    FakePortFixture fake;
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // The discard step fails with code 13, and that code is passed through into the E045 text.
    fake.line.fail(Op::Discard, 13);
    ui.ui.expectOk();
    Com_Flush(handle);
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral(
                                "E045: Nelze vyprázdnit buffery komunikačního portu! Chyba: 13")});
    QCOMPARE(ui.ui.boxes().first().title, AppTitle);
    QVERIFY(Com_Close(handle));
}

void TestComm::closeFailureShowsE046()
{
    UiFixture ui;
    FakePortFixture fake;
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // A negative code is reported as it is. The E046 box is expected to have an empty title.
    fake.line.fail(Op::Close, -4);
    ui.ui.expectOk();
    QVERIFY(!Com_Close(handle));
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral(
                                "E046: Nelze zrušit handle na komunikační port! Chyba: -4")});
    QCOMPARE(ui.ui.boxes().first().title, QString());
}

void TestComm::operationsOnAClosedHandle()
{
    UiFixture ui;
    FakePortFixture fake;
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    QVERIFY(Com_Close(handle));
    // Like the system's own calls on a closed handle: the port message with its code.
    ui.ui.expectOk(QStringLiteral("E042: Chyba při zápisu dat: 9"));
    QVERIFY(!Com_Write(handle, 2));
    ui.ui.expectOk(QStringLiteral("E044: Problém při čtení! Chyba: 9"));
    // The read queues two boxes: E044 for the read itself, then E045 because the discard that
    // follows every read also fails.
    ui.ui.expectOk(QStringLiteral("E045: "));
    QCOMPARE(Com_Read(handle, 2, 1), -1);
    ui.ui.expectOk(QStringLiteral("E046: "));
    QVERIFY(!Com_Close(handle));
    // The second Com_Close does not reach the port again, so the close count stays at 1.
    QCOMPARE(fake.line.closes, 1);
}

void TestComm::bufferPositionOutsideIsAFailureReport()
{
    UiFixture ui;
    FakePortFixture fake;
    const qint32 handle = Com_Init(QStringLiteral("COM1"));
    // A read aimed at position 120 is reported as a procedure error box titled "Chyba" rather than
    // a port message. It returns -1 and never reads from the port.
    ui.ui.expectOk(QStringLiteral("Chyba v proceduře: <Comm.Com_Read> řádek 10."));
    QCOMPARE(Com_Read(handle, 10, 120), -1);
    QCOMPARE(ui.ui.boxes().first().title, QStringLiteral("Chyba"));
    QCOMPARE(fake.line.reads, 0);
    QVERIFY(Com_Close(handle));
}

QTEST_GUILESS_MAIN(TestComm)
#include "tst_comm.moc"
