// The simulated module without a port: its image, its replies to the four commands, how the
// faults spoil them, how commands are framed from single bytes, and its command line.

#include "device/link/frame.h"
#include "scripteduserinterface.h"
#include "sim/modulesimulator.h"
#include "sim/simoptions.h"

#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

// Lets SimFault be a column type of the data-driven faults test (addColumn<SimFault>, QFETCH).
Q_DECLARE_METATYPE(Vorlix::SimFault)

namespace {

// Pads the given leading bytes with zeros to a full configuration image;
// configurationImageIsStored shows the size is 98, since the 97 bytes after the first fill the
// module image up to its 124th byte. Example: confImage("\x20\x01") is 0x20, 0x01 and 96 zeros.
QByteArray confImage(const QByteArray &start)
{
    return start + QByteArray(Frame::ConfigurationSize - start.size(), '\0');
}

// The single reply to one complete command.
std::optional<SimReply> replyTo(ModuleSimulator &simulator, const QByteArray &command)
{
    // An exchange's reply is empty when the simulator took the command and sent nothing, which the
    // faults test reads as no answer.
    const QList<SimExchange> exchanges = simulator.receive(command);
    // Any count but one comes back as a reply holding these marker bytes, so the following checks
    // fail and show them instead of reading an empty list.
    if (exchanges.size() != 1)
        return SimReply{"<no exchange>"};
    return exchanges.first().reply;
}

} // namespace

// Each test builds its own ModuleSimulator, so no state passes between them;
// ModuleSimulator().moduleImage() serves as the untouched default image.
class TestModuleSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultModuleImage();
    void replies_data();
    void replies();
    void configurationImageIsStored();
    void calibrationImageIsStored();
    void faults_data();
    void faults();
    void commandsFromSingleBytes();
    void partialCommandCanBeAbandoned();
    void projectIsEncodedByTheSystemsImages();
    void commandLine_data();
    void commandLine();
    void projectFile();
};

void TestModuleSimulator::defaultModuleImage()
{
    ModuleSimulator simulator;
    // The module image is also the whole reply to /C, as replies_data uses it.
    const QByteArray image = simulator.moduleImage();
    QCOMPARE(image.size(), 124);
    QCOMPARE(image.left(2), QByteArray("/c"));
    QCOMPARE(image.mid(8, 4).toHex(), QByteArray("013e0201")); // 1.62, PX-26C, range 1
    QCOMPARE(int(simulator.imageAt(23)), 1);                   // period 4 ms
    QCOMPARE(int(simulator.imageAt(28)), 0);                   // no pairs
}

void TestModuleSimulator::replies_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    ModuleSimulator reference;
    QTest::newRow("C") << QByteArray("/C") << reference.moduleImage();
    // The measurement reply is slash, lowercase m and the input byte: 0x80 is the default input of
    // 128 that commandLine's defaults row expects, and with setInput(7) it becomes 2f6d07.
    QTest::newRow("M") << QByteArray("/M") << QByteArray::fromHex("2f6d80");
    // A configuration or calibration command is slash, letter and its image, and its
    // acknowledgement is slash and the lowercase letter.
    QTest::newRow("I") << "/I" + confImage("\x20\x01") << QByteArray("/i");
    QTest::newRow("S") << "/S" + QByteArray(16, '\x01') << QByteArray("/s");
}

void TestModuleSimulator::replies()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    ModuleSimulator simulator;
    const QList<SimExchange> exchanges = simulator.receive(command);
    QCOMPARE(exchanges.size(), 1);
    // received holds the whole framed command, image included.
    QCOMPARE(exchanges.first().received, command);
    QVERIFY(exchanges.first().reply);
    const SimReply &sent = *exchanges.first().reply;
    QCOMPARE(sent.bytes, reply);
    // Without a fault a reply goes out at once, in one piece, and leaves the line open.
    QCOMPARE(sent.startDelayMs, 0);
    QCOMPARE(sent.splitAfter, 0);
    QVERIFY(!sent.closeLine);
}

void TestModuleSimulator::configurationImageIsStored()
{
    ModuleSimulator simulator;
    const QByteArray image = confImage(QByteArray::fromHex("2003000140038000"));
    simulator.receive("/I" + image);
    // Positions 2 to 98 of the image are positions 28 to 124 of the module image.
    QCOMPARE(simulator.moduleImage().mid(27), image.mid(1));
    // The first 27 bytes, header and identity among them, stay as in a fresh simulator.
    QCOMPARE(simulator.moduleImage().left(27), ModuleSimulator().moduleImage().left(27));
}

void TestModuleSimulator::calibrationImageIsStored()
{
    ModuleSimulator simulator;
    simulator.receive("/S" + QByteArray::fromHex("203f3f3f3f3f3f3f3f014c0200070c00"));
    // Positions 11 to 16 are positions 22 to 27.
    QCOMPARE(simulator.moduleImage().mid(21, 6).toHex(), QByteArray("4c0200070c00"));
    // imageAt counts from 1, so this is index 27, which a configuration image fills from its
    // second byte; a calibration leaves it at 0.
    QCOMPARE(int(simulator.imageAt(28)), 0);
}

void TestModuleSimulator::faults_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("splitAfter");
    QTest::addColumn<bool>("closes");
    // Rows state expected replies in terms of the default image, so they follow any change to it.
    const QByteArray image = ModuleSimulator().moduleImage();
    const QByteArray conf = "/I" + confImage("\x20\x01");
    QTest::newRow("silent C") << SimFault::Silent << QByteArray("/C") << false << QByteArray() << 0
                              << 0 << false;
    QTest::newRow("silent M") << SimFault::Silent << QByteArray("/M") << false << QByteArray() << 0
                              << 0 << false;
    // ShortReply cuts the 124-byte image to its first 100 bytes.
    QTest::newRow("short C") << SimFault::ShortReply << QByteArray("/C") << true << image.left(100)
                             << 0 << 0 << false;
    // WrongHeader replaces the reply's second byte with x, for /C and /M alike.
    QTest::newRow("wrong header C") << SimFault::WrongHeader << QByteArray("/C") << true
                                    << "/x" + image.mid(2) << 0 << 0 << false;
    QTest::newRow("wrong header M") << SimFault::WrongHeader << QByteArray("/M") << true
                                    << QByteArray::fromHex("2f7880") << 0 << 0 << false;
    // NoAck silences only acknowledgements: the configuration command gets nothing while /C is
    // still answered in full.
    QTest::newRow("no ack") << SimFault::NoAck << conf << false << QByteArray() << 0 << 0 << false;
    QTest::newRow("no ack answers C")
        << SimFault::NoAck << QByteArray("/C") << true << image << 0 << 0 << false;
    QTest::newRow("wrong ack") << SimFault::WrongAck << conf << true << QByteArray("/x") << 0 << 0
                               << false;
    // LoneAck sends only the slash of the acknowledgement.
    QTest::newRow("lone ack") << SimFault::LoneAck << "/S" + QByteArray(16, '\0') << true
                              << QByteArray("/") << 0 << 0 << false;
    QTest::newRow("slow start") << SimFault::SlowStart << QByteArray("/M") << true
                                << QByteArray::fromHex("2f6d80")
                                << ModuleSimulator::DefaultSlowStartMs << 0 << false;
    // SplitMeasurement sends the first byte of the measurement reply, pauses, then the rest; the
    // next row shows /C is not split.
    QTest::newRow("split measurement") << SimFault::SplitMeasurement << QByteArray("/M") << true
                                       << QByteArray::fromHex("2f6d80") << 0 << 1 << false;
    QTest::newRow("split leaves C whole")
        << SimFault::SplitMeasurement << QByteArray("/C") << true << image << 0 << 0 << false;
    // CloseMidReply sends half the reply and closes the line: 62 of the 124 image bytes here, 1 of
    // the 2 acknowledgement bytes in the last row.
    QTest::newRow("closed mid C") << SimFault::CloseMidReply << QByteArray("/C") << true
                                  << image.left(62) << 0 << 0 << true;
    QByteArray wrongPattern = image;
    // WrongReadback flips the lowest bit of index 29, a stored configuration byte, in the /C reply
    // only; the measurement reply stays correct.
    wrongPattern[29] = static_cast<char>(wrongPattern.at(29) ^ 0x01);
    QTest::newRow("wrong read-back")
        << SimFault::WrongReadback << QByteArray("/C") << true << wrongPattern << 0 << 0 << false;
    QTest::newRow("wrong read-back leaves M") << SimFault::WrongReadback << QByteArray("/M") << true
                                              << QByteArray::fromHex("2f6d80") << 0 << 0 << false;
    QTest::newRow("closed mid ack")
        << SimFault::CloseMidReply << conf << true << QByteArray("/") << 0 << 0 << true;
}

void TestModuleSimulator::faults()
{
    QFETCH(SimFault, fault);
    QFETCH(QByteArray, command);
    QFETCH(bool, answers);
    ModuleSimulator simulator;
    simulator.setFault(fault);
    const std::optional<SimReply> reply = replyTo(simulator, command);
    // replyTo yields no value only when the single exchange has no reply.
    QCOMPARE(reply.has_value(), answers);
    if (!reply)
        return;
    // QTEST compares with the current row's column of that name.
    QTEST(reply->bytes, "bytes");
    QTEST(reply->startDelayMs, "delay");
    QTEST(reply->splitAfter, "splitAfter");
    QTEST(reply->closeLine, "closes");
    // The pause between the parts is checked only for rows that split.
    if (reply->splitAfter > 0)
        QCOMPARE(reply->splitPauseMs, ModuleSimulator::DefaultSplitPauseMs);
}

void TestModuleSimulator::commandsFromSingleBytes()
{
    ModuleSimulator simulator;
    // Input 7 shows up as the third byte of the measurement reply below.
    simulator.setInput(7);
    // Noise before a frame is skipped; an image may arrive in any chunks.
    QVERIFY(simulator.receive(QByteArray::fromHex("00ff")).isEmpty());
    QVERIFY(!simulator.hasPartialCommand());
    QVERIFY(simulator.receive("/").isEmpty());
    QVERIFY(simulator.hasPartialCommand());
    // One chunk can end a command and begin the next: M completes /M, and /I starts a
    // configuration command that waits for its image.
    QList<SimExchange> exchanges = simulator.receive("M/I");
    QCOMPARE(exchanges.size(), 1);
    QCOMPARE(exchanges.first().reply->bytes, QByteArray::fromHex("2f6d07"));
    const QByteArray image = confImage(QByteArray::fromHex("2001002a"));
    // Half of the image is not yet a command.
    QVERIFY(simulator.receive(image.left(50)).isEmpty());
    // The rest of the image and a whole /C give two exchanges in order; the /C reply already shows
    // the stored bytes 01 00 2a at indices 27 to 29.
    exchanges = simulator.receive(image.mid(50) + "/C");
    QCOMPARE(exchanges.size(), 2);
    QCOMPARE(exchanges.at(0).received, "/I" + image);
    QCOMPARE(exchanges.at(1).reply->bytes.mid(27, 3).toHex(), QByteArray("01002a"));
    // An unknown command is received and not answered.
    exchanges = simulator.receive("/Z");
    QCOMPARE(exchanges.size(), 1);
    QVERIFY(!exchanges.first().reply);
}

void TestModuleSimulator::partialCommandCanBeAbandoned()
{
    ModuleSimulator simulator;
    // Slash, letter and two image bytes stay buffered.
    QVERIFY(simulator.receive("/I\x20\x02").isEmpty());
    // Abandoning returns the buffered bytes and clears them, so the next /M is framed on its own.
    QCOMPARE(simulator.abandonPartialCommand(), QByteArray("/I\x20\x02"));
    QVERIFY(!simulator.hasPartialCommand());
    QCOMPARE(simulator.receive("/M").size(), 1);
    // The 0x02 of the abandoned image was not stored.
    QCOMPARE(int(simulator.imageAt(28)), 0);
}

void TestModuleSimulator::projectIsEncodedByTheSystemsImages()
{
    UiFixture ui;
    Project project;
    project.initTable();
    project.table()->add(TableColumn(0b000001, 2.5));
    project.table()->add(TableColumn(0b000011, 5));
    project.table()->add(TableColumn(0, 10));
    project.setZero(-7);
    project.setGain(12);
    project.setHyst(3);
    project.setPeriod(10);
    ModuleSimulator simulator;
    QCOMPARE(simulator.loadProject(project), ImageStatus::Ok);
    // Indices 21 to 26 equal the calibration bytes of calibrationImageIsStored and indices 27 to
    // 33 the stored bytes of configurationImageIsStored, so loading this project and receiving
    // those images give the same module.
    QCOMPARE(simulator.moduleImage().mid(21, 13).toHex(), QByteArray("4c0200070c0003000140038000"));

    Project broken;
    broken.initTable();
    broken.table()->add(TableColumn(1, 20));
    broken.table()->add(TableColumn(2, 30));
    const QByteArray before = simulator.moduleImage();
    // A project that cannot be encoded is refused as a whole: the image stays byte for byte as
    // before.
    QCOMPARE(simulator.loadProject(broken), ImageStatus::ValueOutOfRange);
    QCOMPARE(simulator.moduleImage(), before);
}

void TestModuleSimulator::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("identity"); // image positions 9 to 12
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("faults");
    // Defaults: firmware 1.62 as 0x01 0x3e, module code 0x02, range 1, input 128, no faults.
    QTest::newRow("defaults") << QStringList{} << true << QByteArray("013e0201") << 128 << 0;
    // Firmware 2.05 becomes 02 05; fault names are taken in upper or lower case, two --fault
    // options give two faults, and --pace takes no value.
    QTest::newRow("everything") << QStringList{"--firmware", "2.05",         "--module-code",
                                               "9",          "--range-code", "0",
                                               "--input",    "255",          "--fault",
                                               "silent",     "--fault",      "SLOW-START",
                                               "--pace"}
                                << true << QByteArray("02050900") << 255 << 2;
    // Firmware needs a part after the dot, and each part and the input must fit a byte: 256 fails
    // in both.
    QTest::newRow("bad firmware") << QStringList{"--firmware", "1"} << false << QByteArray() << 0
                                  << 0;
    QTest::newRow("firmware too big")
        << QStringList{"--firmware", "1.256"} << false << QByteArray() << 0 << 0;
    QTest::newRow("input too big")
        << QStringList{"--input", "256"} << false << QByteArray() << 0 << 0;
    QTest::newRow("unknown fault")
        << QStringList{"--fault", "gremlins"} << false << QByteArray() << 0 << 0;
    // Unknown options and any positional argument are errors.
    QTest::newRow("unknown option")
        << QStringList{"--baud", "9600"} << false << QByteArray() << 0 << 0;
    QTest::newRow("stray argument") << QStringList{"COM1"} << false << QByteArray() << 0 << 0;
}

void TestModuleSimulator::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    SimConfig config;
    QString error;
    // The first element stands for the program name, as in a process's argument list; an error
    // text is set exactly when parsing fails.
    QCOMPARE(ParseSimArguments(QStringList{"vorlix-modsim"} + arguments, config, error), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    ModuleSimulator simulator;
    // The parsed options reach the simulator only through ConfigureSimulator.
    ConfigureSimulator(simulator, config);
    QTEST(simulator.moduleImage().mid(8, 4).toHex(), "identity");
    QTEST(int(simulator.input()), "input");
    QTEST(int(config.faults.size()), "faults");
    for (const SimFault fault : config.faults)
        QVERIFY(simulator.hasFault(fault));
}

void TestModuleSimulator::projectFile()
{
    UiFixture ui;
    ModuleSimulator simulator;
    QString error;
    // VORLIX_FIXTURES_DIR is a macro holding the folder of the test fixtures.
    QVERIFY(LoadSimProject(simulator, QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj"), error));
    // Hysteresis 0.12 V (3 counts), period 4 ms; limits 2.5 and 5.0196 V (64 and 128 counts).
    QCOMPARE(simulator.moduleImage().mid(21, 13).toHex(), QByteArray("03010000000003000140038020"));

    const QByteArray before = simulator.moduleImage();
    // A file of another kind and a missing file both fail and leave the image loaded from
    // example.prj untouched.
    QVERIFY(
        !LoadSimProject(simulator, QStringLiteral(VORLIX_FIXTURES_DIR "/profile-lf.ini"), error));
    QVERIFY(error.startsWith(QStringLiteral("Not a project file")));
    QVERIFY(!LoadSimProject(simulator, QStringLiteral("/nonexistent/vorlix.prj"), error));
    QCOMPARE(simulator.moduleImage(), before);
}

QTEST_GUILESS_MAIN(TestModuleSimulator)
#include "tst_modulesimulator.moc"
