// The serial link over a fake port: what opening asks of the port, the errors with their port
// messages, titles and error codes, and what writes and reads put on and take from the line.

#include "device/link/frame.h"
#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "device/link/modulecontext.h"
#include "fakeserialport.h"
#include "model/programsettings.h"
#include "scripteduserinterface.h"

#include <QElapsedTimer>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;
using Op = FakeLine::Op;

namespace {

// Runs an operation of the link to its end.
template <typename T>
T run(QCoro::Task<T> operation)
{
    return RunToEnd(std::move(operation));
}

// Opens a link on what the test installed, its failures shown as the commands show them.
LinkResult<std::unique_ptr<ModuleLink>> openLink(const QString &portName)
{
    // Static so the captureless error callback can reach it while the link is alive. It is
    // reassigned on every open, so port mappings a test inserted into the settings just before are
    // used.
    static ModuleContext context;
    context = TestContext();
    return run(ModuleLink::open(context, portName,
                                [](LinkError error) { return showLinkError(context, error); }));
}

} // namespace

// Lets QTest data columns hold Op, optional Op and StopMoment. StopMoment is declared ahead as an
// enum class with int underlying type, so it can be registered before its definition further down.
Q_DECLARE_METATYPE(Vorlix::Testing::FakeLine::Op)
Q_DECLARE_METATYPE(std::optional<Vorlix::Testing::FakeLine::Op>)
enum class StopMoment;
Q_DECLARE_METATYPE(StopMoment)

class TestLink : public QObject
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
    void readTakesWhatWasAskedFor();
    void readTimeOutIsNoError();
    void readFailureShowsE044AndStillDiscards();
    void flushFailureShowsE045();
    void closeFailureShowsE046();
    void operationsOnAClosedHandle();
    void readBeyondAModuleImageIsAFailureReport();
    void framesAreLoggedAsHex();
    void stopEndsTheExchange_data();
    void stopEndsTheExchange();
    void openDiscardsStaleInput();
    void inputInTheDriverAtTheTimeOutIsTaken_data();
    void inputInTheDriverAtTheTimeOutIsTaken();
    void replyTimeStartsWhenTheImageHasLeft();

private:
    // Copy of the global test settings taken in init and written back in cleanup, so port mappings
    // a test inserts do not reach the next test.
    ProgramSettings m_savedSettings;
};

void TestLink::init()
{
    m_savedSettings = TestSettings();
}

void TestLink::cleanup()
{
    TestSettings() = m_savedSettings;
}

void TestLink::initRequestsModuleSettings()
{
    UiFixture ui;
    FakePortFixture fake;
    // COM2 opens the device mapped to it. The line is 1200 baud with 8 data bits, even parity and
    // 1 stop bit, which with the start bit is 1 + 8 + 1 + 1 = 11 bits per character.
    TestSettings().portDevices.insert(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    auto link = openLink(QStringLiteral("COM2"));
    QVERIFY(link);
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
    QCOMPARE(settings.bitsPerCharacter(), 11);
    QCOMPARE(fake.line.queueSizes, std::optional<QueueSizes>(QueueSizes{2048, 512}));
    // These time-outs give the read times used by later tests: 15 × 2 + 10 = 40 ms for a two-byte
    // reply with nothing arriving, and 110 ms as the gap after a byte.
    QCOMPARE(fake.line.timeouts, (PortTimeouts{110, 15, 10, 10, 100}));
    // A set status means an error, so success tests false. The port is closed exactly once and no
    // box appears.
    QVERIFY(!run((*link)->close()));
    QCOMPARE(fake.line.closes, 1);
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestLink::portNamesMapToDevices_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("device");
    // COM1 goes to its mapping. COM3 has no mapping here and opens /dev/ttyS2. A device path is
    // used as given.
    QTest::newRow("mapped") << "COM1"
                            << "/dev/pts/7";
    QTest::newRow("unmapped") << "COM3"
                              << "/dev/ttyS2";
    QTest::newRow("device path") << "/tmp/vorlix-line"
                                 << "/tmp/vorlix-line";
}

void TestLink::portNamesMapToDevices()
{
    QFETCH(QString, portName);
    QFETCH(QString, device);
    UiFixture ui;
    FakePortFixture fake;
    TestSettings().portDevices.insert(QStringLiteral("COM1"), QStringLiteral("/dev/pts/7"));
    auto link = openLink(portName);
    QVERIFY(link);
    QCOMPARE(fake.line.device, device);
    QVERIFY(!run((*link)->close()));
}

void TestLink::initFailures_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("closes");
    // E037 says why under it (COM3 opens /dev/ttyS2 when unmapped).
    QTest::newRow("E037 open") << Op::Open
                               << "E037: Port COM3:není dostupný! Chyba:2\n\nZařízení /dev/ttyS2 "
                                  "neexistuje. Je převodník připojen?"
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

void TestLink::initFailures()
{
    QFETCH(Op, op);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, closes);
    UiFixture ui;
    FakePortFixture fake;
    // fail(op, code) makes that fake operation fail with the given code. expectOk answers the
    // single box the failure brings.
    fake.line.fail(op, 2);
    ui.ui.expectOk();
    const auto link = openLink(QStringLiteral("COM3"));
    QVERIFY(!link);
    QCOMPARE(link.error().osError, 2);
    QCOMPARE(link.error().device, QStringLiteral("COM3:"));
    // The box may add an explanation after a blank line, as E037 does. linkErrorText gives only
    // the part before it.
    QCOMPARE(linkErrorText(link.error()), text.section(QStringLiteral("\n\n"), 0, 0));
    QCOMPARE(ui.ui.boxes().size(), 1);
    QCOMPARE(ui.ui.boxes().first().text, text);
    QCOMPARE(ui.ui.boxes().first().title, title);
    QCOMPARE(ui.ui.boxes().first().icon, MsgIcon::Error);
    QCOMPARE(ui.ui.boxes().first().buttons, MsgButtons::Ok);
    QCOMPARE(fake.line.closes, closes);
    // Every failing step leaves the port closed.
    QVERIFY(!fake.line.open);
}

void TestLink::modeText_data()
{
    // Mode text is baud, parity letter, data bits and stop bits. The parity letter may be either
    // case. An unknown letter, a missing part, 9 data bits or an empty text yields no settings.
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

void TestLink::modeText()
{
    QFETCH(QString, mode);
    QFETCH(bool, valid);
    const std::optional<LineSettings> settings = parseModeText(mode);
    QFETCH(int, baud);
    QFETCH(int, parity);
    // Baud and parity are checked only in valid rows; the zeros in the others are never read.
    QCOMPARE(settings.has_value(), valid);
    if (valid) {
        QCOMPARE(settings->baudRate, baud);
        QCOMPARE(int(settings->parity), parity);
    }
}

void TestLink::setCommandSendsFrame()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // Sending a command writes exactly one two-byte frame and nothing else, with no reply read.
    QVERIFY(!run((*link)->sendCommand(Frame::ReadImage)));
    QCOMPARE(fake.line.writes, QList<QByteArray>{QByteArray::fromHex("2f43")});
    QVERIFY(!run((*link)->close()));
}

void TestLink::writeFailures_data()
{
    QTest::addColumn<std::optional<Op>>("failing");
    QTest::addColumn<qint64>("shortBy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The code given to fail is shown after the message. A write that comes up one byte short
    // without a system error shows code 0. A transmitter failure gets the application title; the
    // other two rows have an empty one.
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

void TestLink::writeFailures()
{
    using OptionalOp = std::optional<Op>;
    QFETCH(OptionalOp, failing);
    QFETCH(qint64, shortBy);
    QFETCH(QString, text);
    QFETCH(QString, title);
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    if (failing)
        fake.line.fail(*failing, 5);
    fake.line.shortWriteBy = shortBy;
    ui.ui.expectOk();
    // Sixteen bytes go out. A set status means the write failed, so the test requires one and
    // checks its text and its single box.
    const LinkStatus written = run((*link)->write(QByteArray(16, '\x20')));
    QVERIFY(written);
    QCOMPARE(linkErrorText(*written), text);
    QCOMPARE(ui.ui.texts(), QStringList{text});
    QCOMPARE(ui.ui.boxes().first().title, title);
    QVERIFY(!run((*link)->close()));
}

void TestLink::readTakesWhatWasAskedFor()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // Three bytes asked, five arrive: the surplus is discarded after the read (opening
    // discarded the input once before).
    fake.line.discards = 0;
    // Five bytes arrive for a read of three. The first three are returned and the remaining two
    // are thrown away, leaving the receive queue empty.
    fake.line.arrivals = {QByteArray::fromHex("0011131415")};
    const LinkResult<QByteArray> got = run((*link)->read(3));
    QVERIFY(got);
    QCOMPARE(got->toHex(), QByteArray("001113"));
    QCOMPARE(fake.line.discards, 1);
    QVERIFY(fake.line.receiveQueue.isEmpty());
    QVERIFY(!run((*link)->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestLink::readTimeOutIsNoError()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    fake.line.discards = 0; // opening discarded the input once
    // With nothing arriving, the read ends at its time-out with an empty array rather than an
    // error. The input is still discarded once and no box appears.
    const LinkResult<QByteArray> got = run((*link)->read(124));
    QVERIFY(got);
    QVERIFY(got->isEmpty());
    QCOMPARE(fake.line.discards, 1);
    QVERIFY(!run((*link)->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestLink::readFailureShowsE044AndStillDiscards()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // A nullopt arrival makes the fake's read fail. The link shows E044 with code 5 and still
    // discards the input afterwards.
    fake.line.arrivals = {std::nullopt};
    fake.line.discards = 0; // opening discarded the input once
    ui.ui.expectOk();
    const LinkResult<QByteArray> got = run((*link)->read(2));
    QVERIFY(!got);
    QCOMPARE(got.error().kind, LinkErrorKind::Read);
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral("E044: Problém při čtení! Chyba: 5")});
    QCOMPARE(ui.ui.boxes().first().title, AppTitle);
    QCOMPARE(fake.line.discards, 1);
    QVERIFY(!run((*link)->close()));
}

void TestLink::flushFailureShowsE045()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // The discard fails with code 13. Unlike read and write, discardInput returns its status
    // directly, set on failure.
    fake.line.fail(Op::Discard, 13);
    ui.ui.expectOk();
    QVERIFY(run((*link)->discardInput()));
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral(
                                "E045: Nelze vyprázdnit buffery komunikačního portu! Chyba: 13")});
    QCOMPARE(ui.ui.boxes().first().title, AppTitle);
    QVERIFY(!run((*link)->close()));
}

void TestLink::closeFailureShowsE046()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // A negative code is printed as is. This box has an empty title.
    fake.line.fail(Op::Close, -4);
    ui.ui.expectOk();
    QVERIFY(run((*link)->close()));
    QCOMPARE(ui.ui.texts(), QStringList{QStringLiteral(
                                "E046: Nelze zrušit handle na komunikační port! Chyba: -4")});
    QCOMPARE(ui.ui.boxes().first().title, QString());
}

void TestLink::operationsOnAClosedHandle()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    QVERIFY(!run((*link)->close()));
    // Like the system's own calls on a closed handle: the port message with its code.
    ui.ui.expectOk(QStringLiteral("E042: Chyba při zápisu dat: 9"));
    QVERIFY(run((*link)->write(QByteArray(2, '/'))));
    ui.ui.expectOk(QStringLiteral("E044: Problém při čtení! Chyba: 9"));
    ui.ui.expectOk(QStringLiteral("E045: "));
    QVERIFY(!run((*link)->read(2)));
    ui.ui.expectOk(QStringLiteral("E046: "));
    QVERIFY(run((*link)->close()));
    QCOMPARE(fake.line.closes, 1);
}

void TestLink::readBeyondAModuleImageIsAFailureReport()
{
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // Asking for more than a module image is refused before the port is touched: no read happens,
    // the kind is Failed, and the box is titled "Chyba".
    ui.ui.expectOk(QStringLiteral("Chyba v proceduře: <Comm.Com_Read> řádek 10."));
    const LinkResult<QByteArray> got = run((*link)->read(Frame::ModuleImageSize + 1));
    QVERIFY(!got);
    QCOMPARE(got.error().kind, LinkErrorKind::Failed);
    QCOMPARE(ui.ui.boxes().first().title, QStringLiteral("Chyba"));
    QCOMPARE(fake.line.reads, 0);
    QVERIFY(!run((*link)->close()));
}

namespace {
// Texts logged in the "vorlix.link" category. Other categories go on to the previous handler, so
// the test's own output is unchanged.
QStringList g_linkMessages;
QtMessageHandler g_previousHandler = nullptr;

void collectLinkMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (qstrcmp(context.category, "vorlix.link") == 0)
        g_linkMessages.append(text);
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}
} // namespace

void TestLink::framesAreLoggedAsHex()
{
    UiFixture ui;
    FakePortFixture fake;
    // Off by default: a technician switches it on with QT_LOGGING_RULES.
    QVERIFY(!lcLink().isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("vorlix.link.debug=true"));
    g_linkMessages.clear();
    g_previousHandler = qInstallMessageHandler(collectLinkMessages);
    {
        auto link = openLink(QStringLiteral("COM1"));
        QVERIFY(link);
        fake.line.arrivals = {QByteArray("/m\x80")};
        // Measure command with no payload, a reply of MeasurementSize bytes and one read. Three
        // bytes arrive as the reply.
        QVERIFY(run((*link)->exchange(Frame::Measure, {}, Frame::MeasurementSize, 1)));
    }
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
    // Frames are logged as lowercase hex bytes separated by blanks, prefixed "send" or "received".
    QVERIFY2(g_linkMessages.contains(QStringLiteral("send 2f 4d")),
             qPrintable(g_linkMessages.join('|')));
    QVERIFY(g_linkMessages.contains(QStringLiteral("received 2f 6d 80")));
}

// Where the stop lands: before any reply byte, after part of a reply, while waiting for the
// acknowledgement of a sent image, and while that image is still in the transmitter.
enum class StopMoment { BeforeFirstByte, DuringReply, AcknowledgementWait, ImageGoingOut };

void TestLink::stopEndsTheExchange_data()
{
    QTest::addColumn<StopMoment>("moment");
    QTest::newRow("before the first byte") << StopMoment::BeforeFirstByte;
    QTest::newRow("during a reply") << StopMoment::DuringReply;
    QTest::newRow("during the acknowledgement wait") << StopMoment::AcknowledgementWait;
    QTest::newRow("during an image being sent") << StopMoment::ImageGoingOut;
}

// The test plays the module: it lets the written bytes leave the transmitter and hands in reply
// bytes, event by event, and stops the exchange at the moment of the row.
void TestLink::stopEndsTheExchange()
{
    QFETCH(StopMoment, moment);
    UiFixture ui;
    FakePortFixture fake;
    // Held bytes stay in the transmitter until the test calls finishTransmit, which lets it step
    // through the exchange.
    fake.line.holdTransmit = true;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    // The two image moments write a configuration image and wait for an acknowledgement. The other
    // two read a module image after a bare command.
    const bool image =
        moment == StopMoment::AcknowledgementWait || moment == StopMoment::ImageGoingOut;
    const QByteArray configuration(Frame::ConfigurationSize, '\x11');
    QCoro::Task<LinkResult<QByteArray>> exchange =
        image ? (*link)->exchange(Frame::WriteConfiguration, configuration,
                                  Frame::AcknowledgementSize, Frame::AcknowledgementReads,
                                  ModuleLink::Reply::Collected)
              : (*link)->exchange(Frame::ReadImage, {}, Frame::ModuleImageSize,
                                  Frame::ModuleImageReads);
    // The exchange runs on the event loop, so the test waits until the command frame has been
    // written.
    QTRY_COMPARE(fake.line.writes.size(), 1);
    QVERIFY(fake.line.port);
    fake.line.port->finishTransmit();
    if (image) {
        QTRY_COMPARE(fake.line.writes.size(), 2);
        QCOMPARE(fake.line.writes.at(1), configuration);
        if (moment == StopMoment::ImageGoingOut) {
            // The image is finished first: the exchange waits for the transmitter.
            (*link)->cancel();
            QTest::qWait(50);
            QVERIFY(!exchange.isReady());
            QCOMPARE(fake.line.reads, 0);
        }
        fake.line.port->finishTransmit();
    }
    // In the other moments one read has started before the stop.
    if (moment != StopMoment::ImageGoingOut)
        QTRY_COMPARE(fake.line.reads, 1);
    if (moment == StopMoment::DuringReply) {
        // Only part of a reply is delivered; the exchange keeps waiting for the rest.
        fake.line.port->deliver(QByteArray("/c") + QByteArray(40, '\0'));
        QTest::qWait(20);
        QVERIFY(!exchange.isReady());
    }
    QElapsedTimer clock;
    clock.start();
    if (moment != StopMoment::ImageGoingOut)
        (*link)->cancel();
    // The stopped exchange ends well inside a second, as a cancellation with empty error text and
    // no box.
    const LinkResult<QByteArray> reply = RunToEnd(std::move(exchange));
    // At once, far below any time-out of the reads (wide margin for a busy machine).
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!reply);
    QVERIFY(reply.cancelled());
    QCOMPARE(linkErrorText(reply.error()), QString());
    // No further read was started after the stop, and what had come is gone.
    QCOMPARE(fake.line.reads, moment == StopMoment::ImageGoingOut ? 0 : 1);
    QVERIFY(fake.line.receiveQueue.isEmpty());
    QVERIFY(ui.ui.boxes().isEmpty());
    // The link stays stopped: a further exchange sends nothing.
    const int written = int(fake.line.writes.size());
    // The stop persists: a new exchange is cancelled at once and writes nothing.
    QVERIFY(run((*link)->exchange(Frame::ReadImage, {}, Frame::ModuleImageSize, 1)).cancelled());
    QCOMPARE(fake.line.writes.size(), written);
    QVERIFY(!run((*link)->close()));
}

void TestLink::openDiscardsStaleInput()
{
    UiFixture ui;
    FakePortFixture fake;
    // Bytes of a reply nobody waited for are in the port's input.
    fake.line.receiveQueue = QByteArray::fromHex("2f63000102");
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    QVERIFY(fake.line.receiveQueue.isEmpty());
    QCOMPARE(fake.line.discards, 1);
    QVERIFY(!run((*link)->close()));
}

void TestLink::inputInTheDriverAtTheTimeOutIsTaken_data()
{
    // "count" is the number of bytes asked for.
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("noticed");   // handed to the port before the read
    QTest::addColumn<QByteArray>("unnoticed"); // in the driver, handed over after the time-out
    // An image-sized reply beginning with the same two bytes as a reply; its first 40 bytes are
    // noticed and the rest is not.
    QByteArray image(Frame::ModuleImageSize, '\x5a');
    image.replace(0, 2, "/c");
    // 15 x 2 + 10 = 40 ms with nothing taken.
    QTest::newRow("whole reply, total time") << 2 << QByteArray() << QByteArray("/i");
    // 110 ms after the first byte.
    QTest::newRow("rest of a reply, gap") << 2 << QByteArray("/") << QByteArray("i");
    QTest::newRow("rest of an image, gap")
        << int(Frame::ModuleImageSize) << image.left(40) << image.mid(40);
}

// A busy computer gets round to its port late: when the read's time-out comes, the module's
// bytes are already in the driver and no readyRead has told the link yet. They came in time.
void TestLink::inputInTheDriverAtTheTimeOutIsTaken()
{
    QFETCH(int, count);
    QFETCH(QByteArray, noticed);
    QFETCH(QByteArray, unnoticed);
    UiFixture ui;
    FakePortFixture fake;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    fake.line.receiveQueue = noticed;
    // These bytes sit in the driver with no readyRead, so the link learns of them only when it
    // looks again.
    fake.line.port->deliverUnnoticed(unnoticed);
    QCoro::Task<LinkResult<QByteArray>> read = (*link)->read(count);
    // Well past the time-out of the row.
    QTest::qWait(250);
    fake.line.port->noticeInput();
    const LinkResult<QByteArray> got = RunToEnd(std::move(read));
    QVERIFY(got);
    // The late bytes still count as arrived in time: the read returns all of them, with no error
    // and no box.
    QCOMPARE(*got, noticed + unnoticed);
    QVERIFY(!run((*link)->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

// The acknowledgement's time counts from when the image has left the transmitter, however long
// that takes.
void TestLink::replyTimeStartsWhenTheImageHasLeft()
{
    UiFixture ui;
    FakePortFixture fake;
    // The test releases the command frame and then the calibration image by hand.
    fake.line.holdTransmit = true;
    auto link = openLink(QStringLiteral("COM1"));
    QVERIFY(link);
    const QByteArray calibration(Frame::CalibrationSize, '\x22');
    // A single read of 40 ms for the acknowledgement.
    QCoro::Task<LinkResult<QByteArray>> exchange =
        (*link)->exchange(Frame::WriteCalibration, calibration, Frame::AcknowledgementSize, 1);
    QTRY_COMPARE(fake.line.writes.size(), 1);
    fake.line.port->finishTransmit();
    QTRY_COMPARE(fake.line.writes.size(), 2);
    // The image stays in the transmitter for several times the read's time-out.
    QTest::qWait(200);
    QCOMPARE(fake.line.reads, 0);
    // The module answers as soon as the read has started.
    fake.line.arrivals = {QByteArray("/s")};
    fake.line.port->finishTransmit();
    const LinkResult<QByteArray> reply = RunToEnd(std::move(exchange));
    QVERIFY(reply);
    QCOMPARE(*reply, QByteArray("/s"));
    // One read suffices: the reply arrives within the read's time.
    QCOMPARE(fake.line.reads, 1);
    QVERIFY(!run((*link)->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
