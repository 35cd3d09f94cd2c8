// The module commands end to end against the module simulator on a pseudo-terminal: Write, Read,
// the module identity, Verify, Compare and the calibration write, with their log lines, boxes
// and what reached the module.

#include "device/flows/calibrationcommand.h"
#include "device/flows/comparison.h"
#include "device/flows/compatibility.h"
#include "device/flows/measurementtext.h"
#include "device/flows/modulecommands.h"
#include "device/link/transfermonitor.h"
#include "fakemodulehost.h"
#include "model/clock.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "model/userlocale.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <unistd.h>

// These registrations let the QTest data columns below carry the three enum types by value; QFETCH
// and addColumn need a declared metatype for every column type.
Q_DECLARE_METATYPE(Vorlix::VerifyOutcome)
Q_DECLARE_METATYPE(Vorlix::TransferActivity)
Q_DECLARE_METATYPE(Vorlix::ModuleContext::MissingBackup)

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// One table column as the tests describe it; setTable turns a list of these into TableColumn
// entries and tableOf builds the same list back from a project, so write and read results compare
// as plain values.
struct Column
{
    // Upper limit of the column in volts on the 0 to 10 V scale; the tables here end with a column
    // at 10.0.
    double limit;
    // Output bit mask passed unchanged to TableColumn and compared exactly by sameTable.
    int bits;
};

// The technical value of a device count over 0 to 10 V.
double L(int counts)
{
    // Example: L(128) = 1280 / 255 ≈ 5.0196 V and L(255) = 10.0. Limits built from whole counts
    // lie exactly on device steps, so a written and read-back table matches within the 1e-9
    // tolerance of sameTable.
    return counts * 10.0 / 255.0;
}

// Starts from initTable and then appends the columns in list order, so the list order is the table
// order the write encodes.
void setTable(Project &project, const QList<Column> &columns)
{
    project.initTable();
    for (const Column &c : columns)
        project.table()->add(TableColumn(c.bits, c.limit));
}

// The table is indexed from 1 to count() here, so the loop runs 1-based and the result keeps the
// table's order.
QList<Column> tableOf(const Project &record)
{
    QList<Column> columns;
    for (int i = 1; i <= record.table()->count(); ++i) {
        const TableColumn &c = record.table()->item(i);
        columns.append({c.rangeMaxTech(), c.bits()});
    }
    return columns;
}

// Tables match when they have the same length, every limit is within 1e-9 and every bit mask is
// equal; one device count is about 0.039 V, so a limit off by a single count is always caught.
bool sameTable(const QList<Column> &a, const QList<Column> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (qAbs(a[i].limit - b[i].limit) > 1e-9 || a[i].bits != b[i].bits)
            return false;
    }
    return true;
}

// The two bytes "/" plus the command letter that start a frame; compared with the first two bytes
// of what the simulator received.
QByteArray frame(const char *letter)
{
    return QByteArray("/") + letter;
}

// The command letters the simulator received, in order ("CIC").
QByteArray letters(const QList<QByteArray> &frames)
{
    // Takes the byte after "/" of each frame. A frame shorter than two bytes shows up as '?' in
    // the compared string instead of indexing past its end.
    QByteArray result;
    for (const QByteArray &f : frames)
        result += f.size() >= 2 ? f.at(1) : '?';
    return result;
}

// Expected log lines shared by the write, calibration and verify tests: headings stand at the
// left, step lines are indented five spaces and their details ten.
const QString WriteHeading = QStringLiteral("Zápis dat do modulu spínače:");
const QString CheckDone = QStringLiteral("     Ověřuji typ připojeného modulu ... hotovo");
const QString CheckFailed = QStringLiteral("     Ověřuji typ připojeného modulu ... chyba");
const QString WriteDone = QStringLiteral("     Zapisuji do spínače ... hotovo");

} // namespace

// Each slot gets a fresh simulator, host and scripted user interface from init, and cleanup checks
// that every scripted answer was used.
class TestModuleFlows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writeThenReadGivesTheSameTable();
    void writeMergesEqualNeighbours();
    void writeToUnsupportedFirmwareSendsNothing();
    void unencodableTableSendsNothing_data();
    void unencodableTableSendsNothing();
    void writeCancelledOrWithoutTable();
    void writeNotAcknowledged();
    void stoppedWrite_data();
    void stoppedWrite();
    void compareAfterWrite_data();
    void compareAfterWrite();
    void verificationThatCannotReadTheModule();
    void backupKeepsTheModulesOldContents();
    void backupThatCannotBeSaved_data();
    void backupThatCannotBeSaved();
    void readCancelledChangesNothing();
    void readOfAReplyThatIsNoModuleImage();
    void everyModuleAndRangeCodeIsAModule_data();
    void everyModuleAndRangeCodeIsAModule();
    void deviceInfoShowsFirmware();
    void deviceInfoTexts();
    void verifyLogs_data();
    void verifyLogs();
    void verifyWithoutTableKeepsMeasurementOff();
    void compareWithoutModule();
    void calibrationWrite();
    void calibrationOfUnsupportedFirmwareChangesNothing();
    void hysteresisReadsBackRounded();
    void commandsStepAsideForMeasurement();
    void commandsStartedDuringACommandDoNothing();

private:
    // Starts the simulator with the given command-line options; the tests wrap it in QVERIFY so a
    // simulator that does not start fails the test before any command runs.
    bool startSim(const QStringList &options = {});

    // The module simulator on a pseudo-terminal; it records each frame it receives, which the
    // tests read back through frames().
    std::unique_ptr<ModSim> sim;
    // Runs the module commands and records the host calls, the project, the file name and the
    // modified flag that the tests check.
    std::unique_ptr<FakeModuleHost> host;
    // Holds the scripted message boxes (ui) and the collected log lines (log).
    std::unique_ptr<UiFixture> fixture;
};

// Czech locale and a comma separator make the expected texts such as "0 - 2,5 V" and "5,02 V"
// match. The fixed clock makes backup names predictable: 2004-01-08 09:44:13 gives
// "modul-2004-01-08-09-44-13.prj".
void TestModuleFlows::init()
{
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral(","));
    setClock([] { return QDateTime(QDate(2004, 1, 8), QTime(9, 44, 13)); });
    fixture = std::make_unique<UiFixture>();
    host = std::make_unique<FakeModuleHost>();
    sim = std::make_unique<ModSim>();
}

void TestModuleFlows::cleanup()
{
    host.reset(); // closes a measurement port before the simulator goes
    sim.reset();
    // Every answer scripted with expect or expectOk must have been consumed by a message box; a
    // test whose command showed fewer boxes than scripted fails here.
    if (fixture)
        QCOMPARE(fixture->ui.pendingAnswers(), 0);
    fixture.reset();
    // An empty function puts the clock back to the real time for whatever runs after this test.
    setClock({});
}

bool TestModuleFlows::startSim(const QStringList &options)
{
    // useAsPort is called only after a successful start.
    if (!sim->start(options))
        return false;
    sim->useAsPort(0);
    return true;
}

void TestModuleFlows::writeThenReadGivesTheSameTable()
{
    QVERIFY(startSim());
    // Three limits on whole device counts plus the full-scale column; bit masks differ between
    // neighbours, so the write keeps all four columns.
    const QList<Column> columns = {{L(64), 0x01}, {L(128), 0x03}, {L(200), 0x30}, {10.0, 0x00}};
    setTable(*host->current, columns);
    host->fileName = QStringLiteral("/projekty/linka.prj");
    // Answers the confirmation box with Ok; the scripted UI checks that the box shows this text.
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat do modulu?"));

    QCOMPARE(host->write(), WriteOutcome::Written);
    QCOMPARE(fixture->log.lines(), QStringList({WriteHeading, CheckDone, WriteDone, QString()}));
    // The write sends one check frame "C" and then the image frame "I".
    QCOMPARE(letters(sim->frames()), QByteArray("CI"));
    QCOMPARE(fixture->ui.boxes().at(0).icon, MsgIcon::Question);
    QCOMPARE(fixture->ui.boxes().at(0).buttons, MsgButtons::OkCancel);

    // Log, recorded calls and the modified flag are cleared so that only the read's effects are
    // compared below.
    fixture->log.clear();
    host->calls.clear();
    host->modified = false;
    // Kept to prove that the read puts a new Project in place instead of changing the old one.
    Project *before = host->current.get();
    QCOMPARE(host->read(), ReadOutcome::Read);
    QCOMPARE(fixture->log.lines(),
             QStringList({QStringLiteral("Načítání z modulu spínače:"),
                          QStringLiteral("     Načítání dat ... Hotovo"), QString()}));
    QVERIFY(host->current.get() != before);
    QVERIFY(sameTable(tableOf(*host->current), columns));
    // The read replaces the project but keeps the file name of the one it replaced.
    QCOMPARE(host->fileName, QStringLiteral("/projekty/linka.prj"));
    QCOMPARE(host->current->dateTimeText(), QStringLiteral("dosud neuloženo"));
    QVERIFY(host->modified);
    // The read asks about saving first, then replaces the project, shows the identity and marks it
    // modified, in this order.
    QCOMPARE(host->calls,
             QStringList({"AskForSave", "replaceProject", "showIdentity", "setProjectModified"}));
    // PX-26C is the type module code 2 reads as in everyModuleAndRangeCodeIsAModule_data.
    QCOMPARE(host->deviceInfo.hwType, QStringLiteral("PX-26C"));
    // The read adds one more "C" frame to the "CI" of the write.
    QCOMPARE(letters(sim->frames()), QByteArray("CIC"));
}

void TestModuleFlows::writeMergesEqualNeighbours()
{
    QVERIFY(startSim());
    // The first two columns share mask 0x01, so the write merges them into one column ending at
    // L(128).
    setTable(*host->current, {{L(64), 0x01}, {L(128), 0x01}, {10.0, 0x03}});
    fixture->ui.expect(MsgAnswer::Ok);

    QCOMPARE(host->write(), WriteOutcome::Written);
    // The project's own table is replaced by the merged one, which the setProjectTable call
    // reports.
    QVERIFY(sameTable(tableOf(*host->current), {{L(128), 0x01}, {10.0, 0x03}}));
    QVERIFY(host->modified);
    QCOMPARE(host->calls, QStringList({"setProjectTable", "setProjectModified"}));
    // The image is the last frame the simulator received.
    const QByteArray written = sim->frames().last();
    QCOMPARE(written.left(2), frame("I"));
    // Blank, two ranges: from 0 with 0x01, from 128 with 0x03.
    QCOMPARE(written.mid(2, 7), QByteArray::fromHex("20020001800300"));
}

void TestModuleFlows::writeToUnsupportedFirmwareSendsNothing()
{
    // The simulator reports firmware 1.63, which the check rejects with E013 before any image is
    // sent.
    QVERIFY(startSim({"--firmware", "1.63"}));
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat do modulu?"));
    fixture->ui.expectOk(QStringLiteral("E032: Projekt není kompatibilní s připojeným modulem!"));

    QCOMPARE(host->write(), WriteOutcome::Incompatible);
    QCOMPARE(fixture->log.lines(),
             QStringList({WriteHeading, CheckFailed,
                          QStringLiteral("          E013: Nepodporovaný firmware!"), QString()}));
    // Box 0 is the confirmation question, box 1 the E032 error.
    QCOMPARE(fixture->ui.boxes().at(1).icon, MsgIcon::Error);
    QCOMPARE(letters(sim->frames()), QByteArray("C"));
    QVERIFY(!host->modified);
}

void TestModuleFlows::unencodableTableSendsNothing_data()
{
    QTest::addColumn<QList<Column>>("columns");
    // 12 V lies above the 0 to 10 V range.
    QTest::newRow("limit above the range") << QList<Column>{{5.0, 1}, {12.0, 0}};
    // -1 V lies below the range.
    QTest::newRow("limit below the range") << QList<Column>{{-1.0, 1}, {10.0, 0}};
    // At 255 counts per 10 V, 0.02 V and 0.03 V are 0.51 and 0.765 counts, less than one count
    // apart.
    QTest::newRow("limits round together") << QList<Column>{{0.02, 1}, {0.03, 2}, {10.0, 0}};
    // 0.01 V is 0.255 counts, below the first whole count.
    QTest::newRow("first limit at device 0") << QList<Column>{{0.01, 1}, {10.0, 0}};
    QList<Column> tooMany;
    // 49 columns with limits L(5) to L(245); the masks alternate 1 and 0, so no neighbours merge
    // and the count stays 49.
    for (int i = 1; i <= 49; ++i)
        tooMany.append({L(5 * i), i % 2});
    QTest::newRow("49 columns") << tooMany;
}

void TestModuleFlows::unencodableTableSendsNothing()
{
    QFETCH(QList<Column>, columns);
    QVERIFY(startSim());
    setTable(*host->current, columns);
    fixture->ui.expect(MsgAnswer::Ok);
    fixture->ui.expectOk(QStringLiteral("E060: Projekt nelze zapsat!"));

    // The consistency check fails before the image: only the check frame goes out.
    QCOMPARE(host->write(), WriteOutcome::Inconsistent);
    QCOMPARE(fixture->log.lines(),
             QStringList({WriteHeading, CheckFailed,
                          QStringLiteral("          E018: Nekonzistence v konfiguraci spínače!"),
                          QString()}));
    QCOMPARE(letters(sim->frames()), QByteArray("C"));
    // A table that cannot be encoded stays in the project exactly as it was set.
    QVERIFY(sameTable(tableOf(*host->current), columns));
}

void TestModuleFlows::writeCancelledOrWithoutTable()
{
    QVERIFY(startSim());
    fixture->ui.expect(MsgAnswer::Cancel, QStringLiteral("Zapsat do modulu?"));
    // Cancel at the confirmation ends the write before any check, log line or frame.
    QCOMPARE(host->write(), WriteOutcome::Declined);

    // A Project without a table counts as no project: E030 and no log lines.
    host->current = std::make_unique<Project>(); // no table
    fixture->ui.expectOk(QStringLiteral("E030: Není otevřen žádný projekt!"));
    QCOMPARE(host->write(), WriteOutcome::NoProject);

    QVERIFY(fixture->log.lines().isEmpty());
    QVERIFY(sim->frames().isEmpty());
}

void TestModuleFlows::writeNotAcknowledged()
{
    // The simulator receives the image but sends no acknowledgement.
    QVERIFY(startSim({"--fault", "no-ack"}));
    fixture->ui.expect(MsgAnswer::Ok);
    fixture->ui.expectOk(QStringLiteral("E031: Chyba při zápisu: Modul neodpovídá"));

    QCOMPARE(host->write(), WriteOutcome::NotAcknowledged);
    QCOMPARE(fixture->log.lines(),
             QStringList({WriteHeading, CheckDone,
                          QStringLiteral("     Zapisuji do spínače ... chyba"), QString()}));
    // Without the acknowledgement the project is neither replaced nor marked modified.
    QVERIFY(host->calls.isEmpty());
}

void TestModuleFlows::stoppedWrite_data()
{
    // The transfer activity during which the stop is issued.
    QTest::addColumn<TransferActivity>("stopAt");
    // True stops when a transfer of that activity starts, false when it finishes.
    QTest::addColumn<bool>("whenStarted");
    QTest::addColumn<WriteOutcome>("outcome");
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QStringList>("lines");
    // The extra log line every stopped write ends with.
    const QString stopped = QStringLiteral("     Přerušeno uživatelem.");
    // Between the check and the image (the backup is saved then): nothing goes out, the
    // project keeps its columns.
    QTest::newRow("after the check")
        << TransferActivity::ReadModule << false << WriteOutcome::Cancelled << QByteArray("C")
        << QStringList{WriteHeading, CheckDone,
                       QStringLiteral("     Zapisuji do spínače ... chyba"), stopped, QString()};
    // During the check's read: it ends at once.
    QTest::newRow("during the check")
        << TransferActivity::ReadModule << true << WriteOutcome::Cancelled << QByteArray("")
        << QStringList{WriteHeading,
                       QStringLiteral("     Ověřuji typ připojeného modulu ... chyba"), stopped,
                       QString()};
    // Once the image is on its way it is finished: the module's acknowledgement stands.
    QTest::newRow("during the image")
        << TransferActivity::WriteConfiguration << true << WriteOutcome::Written << QByteArray("CI")
        << QStringList{WriteHeading, CheckDone, WriteDone, QString()};
}

// Ctrl+C in vorlix-cli stops the command wherever it comes: between two steps the next transfer
// does not start, during a read the read ends, an image already going out is finished.
void TestModuleFlows::stoppedWrite()
{
    QFETCH(TransferActivity, stopAt);
    QFETCH(bool, whenStarted);
    QFETCH(WriteOutcome, outcome);
    QFETCH(QByteArray, commands);
    QFETCH(QStringList, lines);
    QVERIFY(startSim());
    const QList<Column> columns = {{L(64), 0x01}, {L(128), 0x01}, {10.0, 0x03}};
    setTable(*host->current, columns);
    fixture->ui.expect(MsgAnswer::Ok);
    // The transfer monitor shared by the commands; its signals mark each transfer's start and end.
    TransferMonitor &monitor = *TestContext().transfers;
    // Stops the command only when the current transfer is the chosen activity, so a signal of any
    // other transfer passes.
    const auto stop = [&monitor, stopAt] {
        if (monitor.activity() == stopAt)
            monitor.stopCommand();
    };
    // "after the check" uses finished: the check's read ends, then the stop comes before the image
    // starts.
    const QMetaObject::Connection connection =
        whenStarted ? connect(&monitor, &TransferMonitor::started, stop)
                    : connect(&monitor, &TransferMonitor::finished, stop);

    QCOMPARE(host->write(), outcome);
    // Disconnected so the lambda, which holds a reference to the monitor, stops nothing after this
    // test.
    disconnect(connection);
    QCOMPARE(fixture->log.lines(), lines);
    QCOMPARE(letters(sim->frames()), commands);
    // Stopped before the image, the project keeps its equal neighbours unmerged.
    QCOMPARE(host->modified, outcome == WriteOutcome::Written);
    // Only a stopped write is checked for the unmerged table; a finished one has merged it.
    if (outcome == WriteOutcome::Cancelled)
        QVERIFY(sameTable(tableOf(*host->current), columns));
}

void TestModuleFlows::compareAfterWrite_data()
{
    QTest::addColumn<bool>("compare");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("verification");
    QTest::addColumn<WriteOutcome>("outcome");
    QTest::addColumn<QStringList>("calls");
    // Period 4 equals the module's, so the comparison after the write finds no difference.
    QTest::newRow("off") << false << 4 << QString() << WriteOutcome::Written
                         << QStringList{"setProjectTable", "setProjectModified"};
    QTest::newRow("on, equal") << true << 4 << QStringLiteral("v pořádku") << WriteOutcome::Verified
                               << QStringList{"setProjectTable", "setProjectModified"};
    // A Write sends no calibration: the module keeps its period of 4 ms.
    QTest::newRow("on, different")
        << true << 20 << QStringLiteral("data nesouhlasí") << WriteOutcome::Differs
        << QStringList{"setProjectTable", "setProjectModified", "showComparison"};
}

void TestModuleFlows::compareAfterWrite()
{
    QFETCH(bool, compare);
    QFETCH(int, period);
    QFETCH(QString, verification);
    QFETCH(WriteOutcome, outcome);
    QFETCH(QStringList, calls);
    QVERIFY(startSim());
    setTable(*host->current, {{L(100), 0x05}, {10.0, 0x02}});
    // The project's period is not sent by a Write, so a period other than 4 makes the comparison
    // differ.
    host->current->setPeriod(period);
    // Turns on the comparison that reads the module back after a successful write.
    host->compareAfterWrite = compare;
    fixture->ui.expect(MsgAnswer::Ok);

    QCOMPARE(host->write(), outcome);
    QStringList expected = {WriteHeading, CheckDone, WriteDone};
    // The verification line appears only when the comparison runs.
    if (compare)
        expected << QStringLiteral("     Verifikace zapsaných dat ... ") + verification;
    expected << QString();
    QCOMPARE(fixture->log.lines(), expected);
    QCOMPARE(host->calls, calls);
    // The comparison reads the module once more, adding a third "C".
    QCOMPARE(letters(sim->frames()), QByteArray(compare ? "CIC" : "CI"));
    // The report names the period only when the project's period differs from the module's 4.
    QCOMPARE(host->report.text().contains(QStringLiteral("perioda")), period != 4);
}

void TestModuleFlows::verificationThatCannotReadTheModule()
{
    QVERIFY(startSim());
    host->compareAfterWrite = true;
    // The module goes away after the write: the verification's port (the third) finds no device.
    // The simulator's device is not really removed: another program of a parallel test run could
    // get the same pseudo-terminal number at once.
    int ports = 0;
    // A fake line whose open fails with ENOENT, as for a device that no longer exists.
    FakeLine gone;
    gone.fail(FakeLine::Op::Open, ENOENT);
    // Installs a factory that returns the failing port for the third port opened and real system
    // ports otherwise; the previous factory is kept for the restore.
    const SerialPortFactory previous =
        std::exchange(TestPortFactory(), [&]() -> std::unique_ptr<SerialPort> {
            if (++ports == 3)
                return std::make_unique<FakeSerialPort>(gone);
            return createSystemSerialPort();
        });
    // Puts the previous factory back when the function ends, also when a failed QCOMPARE returns
    // early.
    const auto restore = qScopeGuard([&] { TestPortFactory() = previous; });
    fixture->ui.expect(MsgAnswer::Ok);
    fixture->ui.expectOk(QStringLiteral("E037"));

    // The write itself succeeded, but the verification could not read the module.
    QCOMPARE(host->write(), WriteOutcome::VerifyFailed);
    QCOMPARE(
        fixture->log.lines(),
        QStringList({WriteHeading, CheckDone, WriteDone,
                     QStringLiteral("     Verifikace zapsaných dat ... chyba"),
                     QStringLiteral("     Zařízení %1 neexistuje. Je převodník připojen?")
                         .arg(sim->devicePath()),
                     QStringLiteral("     E005: Verifikaci se nepodařilo provést."), QString()}));
    // No comparison is shown when the module could not be read.
    QVERIFY(!host->calls.contains(QStringLiteral("showComparison")));
}

void TestModuleFlows::backupKeepsTheModulesOldContents()
{
    QTemporaryDir dir;
    QVERIFY(startSim());
    // The folder does not exist yet; the first backup creates it.
    host->backupFolder = dir.filePath(QStringLiteral("backups"));
    // The module's contents before the write under test: a table and calibration values.
    const QList<Column> old = {{L(30), 0x02}, {L(90), 0x06}, {10.0, 0x01}};
    setTable(*host->current, old);
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat kalibrační data do modulu?"));
    // Calibration values in the order period, zero, gain, hysteresis, as the checks on the backup
    // show.
    QCOMPARE(host->calibrate({12, -3, 5, 0.5}), CalibrationWriteOutcome::Written);
    fixture->ui.expect(MsgAnswer::Ok);
    QCOMPARE(host->write(), WriteOutcome::Written);
    // Only the second write's log lines are compared below.
    fixture->log.clear();

    setTable(*host->current, {{L(200), 0x3F}, {10.0, 0x00}});
    fixture->ui.expect(MsgAnswer::Ok);
    QCOMPARE(host->write(), WriteOutcome::Written);

    // The first write kept the empty module under the clock's time, this one adds "-2".
    const QDir backups(host->backupFolder);
    // Both writes happen at the same fixed clock time, so the second backup cannot use the plain
    // name.
    QVERIFY(backups.exists(QStringLiteral("modul-2004-01-08-09-44-13.prj")));
    const QString file = backups.filePath(QStringLiteral("modul-2004-01-08-09-44-13-2.prj"));
    QCOMPARE(fixture->log.lines(),
             QStringList({WriteHeading, CheckDone,
                          QStringLiteral("          Původní obsah modulu uložen do souboru ") +
                              QDir::toNativeSeparators(file),
                          WriteDone, QString()}));

    Project backup;
    QCOMPARE(readProjectFile(file, backup), LoadResult::Intact);
    // 4 and 6 are the hardware type and outputs that deviceInfoTexts shows as PX-26C with 6
    // outputs.
    QCOMPARE(backup.hwType(), qint16(4));
    QCOMPARE(backup.outputs(), qint16(6));
    QVERIFY(sameTable(tableOf(backup), old));
    QCOMPARE(backup.period(), 12);
    QCOMPARE(backup.zero(), -3);
    QCOMPARE(backup.gain(), 5);
    QCOMPARE(backup.hyst(), 0.51); // 13 counts
    QVERIFY(backup.description().startsWith(QStringLiteral("Obsah modulu před zápisem")));
}

void TestModuleFlows::backupThatCannotBeSaved_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else a file where the folder should be
    QTest::addColumn<ModuleContext::MissingBackup>("rule");
    QTest::addColumn<MsgAnswer>("answer"); // to the question whether to write without it
    QTest::addColumn<WriteOutcome>("outcome");
    // Short aliases for the two rules used in the rows.
    const auto ask = ModuleContext::MissingBackup::Ask;
    const auto stop = ModuleContext::MissingBackup::Stop;
    QTest::newRow("file in the way, written without")
        << false << ask << MsgAnswer::Yes << WriteOutcome::Written;
    QTest::newRow("file in the way, not written")
        << false << ask << MsgAnswer::No << WriteOutcome::NoBackup;
    QTest::newRow("read-only folder, not written")
        << true << ask << MsgAnswer::No << WriteOutcome::NoBackup;
    QTest::newRow("file in the way, stopped")
        << false << stop << MsgAnswer::Ok << WriteOutcome::NoBackup;
}

void TestModuleFlows::backupThatCannotBeSaved()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(ModuleContext::MissingBackup, rule);
    QFETCH(MsgAnswer, answer);
    QFETCH(WriteOutcome, outcome);
    QTemporaryDir dir;
    QVERIFY(startSim());
    host->backupFolder = dir.filePath(QStringLiteral("backups"));
    if (readOnlyFolder) {
        // Root ignores the missing write permission, so the folder would not block the backup.
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        // The folder is created and then left only readable and enterable by its owner, so no file
        // can be created in it.
        QVERIFY(QDir().mkpath(host->backupFolder));
        QVERIFY(QFile::setPermissions(host->backupFolder,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        // A plain file at the folder's path prevents the folder from being created.
        QFile blocker(host->backupFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
    }
    // Chooses whether a missing backup asks the user or stops the write.
    host->missingBackup = rule;
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat do modulu?"));
    const QString stopped = QStringLiteral(
        "Zápis zastaven: původní obsah modulu nelze uložit, modul zůstal beze změny.");
    // With Ask the second box is the question answered by the row; with Stop it is an Ok box with
    // the stopped text.
    if (rule == ModuleContext::MissingBackup::Ask)
        fixture->ui.expect(answer, QStringLiteral("Původní obsah modulu nelze uložit. Zapsat do "
                                                  "modulu bez zálohy?"));
    else
        fixture->ui.expectOk(stopped);

    QCOMPARE(host->write(), outcome);
    QCOMPARE(fixture->ui.pendingAnswers(), 0);
    if (rule == ModuleContext::MissingBackup::Ask) {
        // The safe answer is the default one.
        QCOMPARE(fixture->ui.boxes().at(1).buttons, MsgButtons::YesNoDefaultNo);
    }
    const QStringList lines = fixture->log.lines();
    QVERIFY2(lines.value(2).startsWith(
                 QStringLiteral("          Původní obsah modulu nelze uložit do souboru ")),
             qPrintable(lines.value(2)));
    // Only a write that goes ahead without a backup sends the image.
    if (outcome == WriteOutcome::Written) {
        QCOMPARE(lines.value(3), WriteDone);
        QCOMPARE(letters(sim->frames()), QByteArray("CI"));
    } else {
        QCOMPARE(lines.value(3), QStringLiteral("          ") + stopped);
        QCOMPARE(letters(sim->frames()), QByteArray("C"));
    }
}

void TestModuleFlows::readCancelledChangesNothing()
{
    QVERIFY(startSim());
    // Measurement is switched on to show that a declined read leaves it running.
    host->measurement.toggle();
    QVERIFY(host->measurement.isOn());
    // Declining the save question ends the read before it talks to the module.
    host->askForSaveAnswer = false;
    Project *before = host->current.get();

    QCOMPARE(host->read(), ReadOutcome::Declined);
    QCOMPARE(host->current.get(), before);
    QCOMPARE(host->calls, QStringList({"AskForSave"}));
    QVERIFY(fixture->log.lines().isEmpty());
    QVERIFY(host->measurement.isOn());
    QVERIFY(host->measurement.timer().isActive());
    // Measurement frames may arrive meanwhile, so only the absence of a command "C" is checked.
    QVERIFY(!letters(sim->frames()).contains('C'));
}

void TestModuleFlows::readOfAReplyThatIsNoModuleImage()
{
    // The simulator answers the read with a reply whose header is not a module image.
    QVERIFY(startSim({"--fault", "wrong-header"}));
    Project *before = host->current.get();
    fixture->ui.expectOk(QStringLiteral("E035: Nepodařilo se ověřit typ připojeného modulu!"));

    QCOMPARE(host->read(), ReadOutcome::NotRead);
    // A reply that is no module image leaves the old project in place.
    QCOMPARE(host->current.get(), before);
    QCOMPARE(fixture->log.lines(),
             QStringList({QStringLiteral("Načítání z modulu spínače:"),
                          QStringLiteral("     Načítání dat ... Chyba"), QString()}));
}

void TestModuleFlows::everyModuleAndRangeCodeIsAModule_data()
{
    QTest::addColumn<int>("moduleCode");
    QTest::addColumn<int>("rangeCode");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("outputs");
    // Module code to expected type and outputs; 5, 6, 9 and 255 all read as KL-28A with 8 outputs.
    const QList<std::pair<int, std::pair<QString, int>>> modules = {
        {0, {"KL-28A", 8}}, {1, {"PX-24C", 4}}, {2, {"PX-26C", 6}},
        {3, {"PX-28C", 8}}, {4, {"MV-28B", 8}}, {5, {"KL-28A", 8}},
        {6, {"KL-28A", 8}}, {9, {"KL-28A", 8}}, {255, {"KL-28A", 8}}};
    for (const auto &[code, type] : modules)
        QTest::addRow("module code %d", code) << code << 1 << type.first << type.second;
    for (const int range : {0, 2, 7, 255})
        QTest::addRow("range code %d", range) << 2 << range << QStringLiteral("PX-26C") << 6;
    QTest::newRow("module code 9, range code 0") << 9 << 0 << QStringLiteral("KL-28A") << 8;
}

// Every module code names a module (5 and every unknown one a KL-28A) and a range code other than
// 1 leaves the input range as it is: read, write, compare and calibrate all talk to such a module.
void TestModuleFlows::everyModuleAndRangeCodeIsAModule()
{
    QFETCH(int, moduleCode);
    QFETCH(int, rangeCode);
    QFETCH(QString, type);
    QFETCH(int, outputs);
    QVERIFY(startSim({"--module-code", QString::number(moduleCode), "--range-code",
                      QString::number(rangeCode)}));

    QCOMPARE(host->read(), ReadOutcome::Read);
    QCOMPARE(host->deviceInfo.hwType, type);
    QCOMPARE(host->current->outputs(), outputs);
    // The input range stays 0 to 10 V for every module and range code.
    QCOMPARE(host->current->rangeMin(), 0.0);
    QCOMPARE(host->current->rangeMax(), 10.0);

    // The module's own contents, changed and written back, then compared and calibrated.
    setTable(*host->current, {{L(100), 0x05}, {10.0, 0x02}});
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat do modulu?"));
    QCOMPARE(host->write(), WriteOutcome::Written);
    QCOMPARE(host->compare(), Comparison::Agree);
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat kalibrační data do modulu?"));
    QCOMPARE(host->calibrate({8, 1, 2, 1.0}), CalibrationWriteOutcome::Written);
    QCOMPARE(host->verify(), VerifyOutcome::Compatible);
    // Read "C", write "C" and "I", compare "C", calibration "C" and "S", verify "C".
    QCOMPARE(letters(sim->frames()), QByteArray("CCICCSC"));
}

void TestModuleFlows::deviceInfoShowsFirmware()
{
    // Module code 3 reads as PX-28C with 8 outputs.
    QVERIFY(startSim({"--firmware", "1.5", "--module-code", "3"}));
    QVERIFY(host->identity());
    QCOMPARE(fixture->log.lines(),
             QStringList({QStringLiteral("Načítání informací o připojeném modulu:"),
                          QStringLiteral("     Načítání dat ... Hotovo"), QString()}));
    QCOMPARE(host->deviceInfo.version, QStringLiteral("1.5"));
    QCOMPARE(host->deviceInfo.hwType, QStringLiteral("PX-28C"));
    QCOMPARE(host->deviceInfo.outputs, QStringLiteral("8"));
}

void TestModuleFlows::deviceInfoTexts()
{
    // Texts are built from a Project alone, with no module connected.
    Project module;
    module.setHwType(4);
    module.setOutputs(6);
    // Major 1 and minor 62 read as "1.62".
    module.setFirmware(1, 62);
    module.setRangeMin(0);
    module.setRangeMax(2.5);
    const DeviceInfoTexts texts = deviceInfoFrameTexts(module);
    QCOMPARE(texts.version, QStringLiteral("1.62"));
    QCOMPARE(texts.hwType, QStringLiteral("PX-26C"));
    // The range uses the comma separator set in init.
    QCOMPARE(texts.range, QStringLiteral("0 - 2,5 V"));
    QCOMPARE(texts.outputs, QStringLiteral("6"));
    QCOMPARE(texts.adcBits, QStringLiteral("8 bitů"));
    // none() gives "-" for a frame with no module.
    QCOMPARE(DeviceInfoTexts::none().version, QStringLiteral("-"));
}

void TestModuleFlows::verifyLogs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<Column>>("columns");
    QTest::addColumn<VerifyOutcome>("result");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("lines");
    const QString heading = QStringLiteral("Ověření kompatibility projektu:");
    const QString failed = QStringLiteral("     Ověřuji typ připojeného modulu ... chyba");
    const QList<Column> plain = {{10.0, 0}};

    // Module code 3 reads 8 outputs and 1 reads 4, which the project compares with its own
    // outputs.
    QTest::newRow("more outputs")
        << QStringList{"--module-code", "3"} << plain << VerifyOutcome::Compatible << QStringList()
        << QStringList{heading, CheckDone,
                       QStringLiteral("          W016: Připojeno zařízení, má vyšší počet "
                                      "výstupů!"),
                       QStringLiteral("     Projekt lze zapsat do připojeného modulu."), QString()};
    QTest::newRow("fewer outputs")
        << QStringList{"--module-code", "1"} << plain << VerifyOutcome::Compatible << QStringList()
        << QStringList{heading, CheckDone,
                       QStringLiteral("          W015: Připojené zařízení má nižší počet výstupů, "
                                      "konfigurace spínače bude upravena!"),
                       QStringLiteral("     Projekt lze zapsat do připojeného modulu."), QString()};
    const QString e023 = QStringLiteral("E023: Projekt není kompatibilní s připojeným modulem!");
    // Firmware 2.0 is rejected with E013 like 1.63.
    QTest::newRow("firmware 2.0") << QStringList{"--firmware", "2.0"} << plain
                                  << VerifyOutcome::Incompatible << QStringList{e023}
                                  << QStringList{
                                         heading, failed,
                                         QStringLiteral("          E013: Nepodporovaný firmware!"),
                                         QStringLiteral("     ") + e023, QString()};
    // Any range code and any module code come from a module: code 2 leaves the range as it is,
    // code 9 reads as KL-28A with 8 outputs.
    const QString writable = QStringLiteral("     Projekt lze zapsat do připojeného modulu.");
    QTest::newRow("range code 2") << QStringList{"--range-code", "2"} << plain
                                  << VerifyOutcome::Compatible << QStringList()
                                  << QStringList{heading, CheckDone, writable, QString()};
    QTest::newRow("module code 9")
        << QStringList{"--module-code", "9"} << plain << VerifyOutcome::Compatible << QStringList()
        << QStringList{heading, CheckDone,
                       QStringLiteral("          W016: Připojeno zařízení, má vyšší počet "
                                      "výstupů!"),
                       writable, QString()};
    // The same table as the "limits round together" row of unencodableTableSendsNothing_data.
    QTest::newRow("inconsistent")
        << QStringList() << QList<Column>{{0.02, 1}, {0.03, 2}, {10.0, 0}}
        << VerifyOutcome::Inconsistent << QStringList()
        << QStringList{heading, failed,
                       QStringLiteral("          E018: Nekonzistence v konfiguraci spínače!"),
                       QStringLiteral("     E060: Projekt nelze zapsat!"), QString()};
    // A reply too short to be one means no module answered.
    QTest::newRow("no module")
        << QStringList{"--fault", "short-reply"} << plain << VerifyOutcome::NotVerified
        << QStringList{QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!")}
        << QStringList{heading, failed,
                       QStringLiteral("     E024: Chyba komunikace, ověření nelze provést."),
                       QString()};
}

void TestModuleFlows::verifyLogs()
{
    QFETCH(QStringList, options);
    QFETCH(QList<Column>, columns);
    QFETCH(VerifyOutcome, result);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, lines);
    QVERIFY(startSim(options));
    setTable(*host->current, columns);
    for (const QString &box : boxes)
        fixture->ui.expectOk(box);

    // Every row sends exactly one "C", whatever the outcome.
    QCOMPARE(host->verify(), result);
    QCOMPARE(fixture->log.lines(), lines);
    QCOMPARE(fixture->ui.texts(), boxes);
    QCOMPARE(letters(sim->frames()), QByteArray("C"));
}

void TestModuleFlows::verifyWithoutTableKeepsMeasurementOff()
{
    QVERIFY(startSim());
    host->measurement.toggle();
    QVERIFY(host->measurement.isOn());
    // A Project without a table, as in writeCancelledOrWithoutTable.
    host->current = std::make_unique<Project>(); // no table
    fixture->ui.expectOk(QStringLiteral("E030: Není otevřen žádný projekt!"));

    QCOMPARE(host->verify(), VerifyOutcome::NoProject);
    // Measurement ends switched off although the verification found no project.
    QVERIFY(!host->measurement.isOn());
    QVERIFY(fixture->log.lines().isEmpty());
}

void TestModuleFlows::compareWithoutModule()
{
    QVERIFY(startSim({"--fault", "short-reply"}));
    // An old line in the report, to show that a failed comparison still empties it.
    host->report.logAddMessage(QStringLiteral("an old report"), 0);
    fixture->ui.expectOk(QStringLiteral("E034"));

    QCOMPARE(host->compare(), Comparison::NotCompared);
    // A comparison that could not read the module leaves an empty report.
    QCOMPARE(host->report.text(), QString());
}

void TestModuleFlows::calibrationWrite()
{
    QVERIFY(startSim());
    fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat kalibrační data do modulu?"));
    const CalibrationValues values{10, -7, 12, 3.0};

    QCOMPARE(host->calibrate(values), CalibrationWriteOutcome::Written);
    // The confirmation box carries the application title.
    QCOMPARE(fixture->ui.boxes().at(0).title, AppTitle);
    QCOMPARE(fixture->log.lines(),
             QStringList({QStringLiteral("Zápis kalibračních dat do modulu spínače:"), CheckDone,
                          QStringLiteral("     Zapisuji kalibrační data ... hotovo"), QString()}));
    // The written values also go into the project, which becomes modified.
    QCOMPARE(host->current->period(), 10);
    QCOMPARE(host->current->zero(), -7);
    QCOMPARE(host->current->gain(), 12);
    QCOMPARE(host->current->hyst(), 3.0);
    QVERIFY(host->modified);
    const QList<QByteArray> frames = sim->frames();
    QCOMPARE(letters(frames), QByteArray("CS"));
    // Blank, eight "?", 1, hysteresis 76, period 2, zero 0/7, gain 12/0.
    QCOMPARE(frames.last().mid(2), QByteArray::fromHex("203f3f3f3f3f3f3f3f014c0200070c00"));

    // Cancelled: nothing at all.
    fixture->log.clear();
    fixture->ui.expect(MsgAnswer::Cancel);
    QCOMPARE(host->calibrate(values), CalibrationWriteOutcome::Declined);
    QVERIFY(fixture->log.lines().isEmpty());
    // Still the two frames of the first calibration: a declined one sends nothing.
    QCOMPARE(sim->frames().size(), 2);
}

void TestModuleFlows::calibrationOfUnsupportedFirmwareChangesNothing()
{
    QVERIFY(startSim({"--firmware", "1.63"}));
    fixture->ui.expect(MsgAnswer::Ok);

    QCOMPARE(host->calibrate({20, 1, 2, 1.0}), CalibrationWriteOutcome::NotWritten);
    QCOMPARE(fixture->log.lines(),
             QStringList({QStringLiteral("Zápis kalibračních dat do modulu spínače:"), CheckFailed,
                          QStringLiteral("          E013: Nepodporovaný firmware!"), QString()}));
    // The project keeps its period of 4.
    QCOMPARE(host->current->period(), 4);
    QVERIFY(!host->modified);
    QCOMPARE(letters(sim->frames()), QByteArray("C"));
}

void TestModuleFlows::hysteresisReadsBackRounded()
{
    QVERIFY(startSim());
    fixture->ui.expect(MsgAnswer::Ok);
    // 3.0 V of hysteresis is written, but the module stores it rounded.
    QCOMPARE(host->calibrate({4, 0, 0, 3.0}), CalibrationWriteOutcome::Written);

    // The comparison differs only in the hysteresis: 3.00 V in the project, 2.98 V in the module.
    QCOMPARE(host->compare(), Comparison::Differ);
    const QStringList report = host->report.text().split(QStringLiteral("\r\n"));
    QVERIFY2(report.contains(QStringLiteral("      hystereze    3,00 V           |"
                                            "             2,98 V    ")),
             qPrintable(host->report.text()));
    // The period was written as 4, equal to the module's, so no period line appears.
    QVERIFY(!host->report.text().contains(QStringLiteral("perioda")));

    // Read back into the project, the hysteresis is 2.98.
    QCOMPARE(host->read(), ReadOutcome::Read);
    QCOMPARE(host->current->hyst(), 2.98);
}

void TestModuleFlows::commandsStepAsideForMeasurement()
{
    QVERIFY(startSim());
    LiveMeasurement &measurement = host->measurement;
    measurement.toggle();
    QVERIFY(measurement.isOn());
    QSignalSpy values(&measurement, &LiveMeasurement::valueMeasured);
    // Waits for one measurement tick, which emits one valueMeasured.
    QCoro::waitFor(measurement.tick());
    QCOMPARE(values.size(), 1);
    // The second signal argument is the count; 128 counts give 128 × 10 / 255 ≈ 5.0196 V, shown as
    // "5,02 V".
    QCOMPARE(measurementTexts(*host->current, values.first().at(1).toInt()).technical,
             QStringLiteral("5,02 V"));

    // The identity command runs while measurement is on.
    QVERIFY(host->identity());
    QVERIFY(measurement.isOn());
    QVERIFY(measurement.timer().isActive());
    QVERIFY(measurement.isLinkOpen()); // closed for the command ("C" on its own link), opened again
    QVERIFY(!measurement.commandRunning());
    QCoro::waitFor(measurement.tick());
    // The next tick still advances the animation frame after the command.
    QCOMPARE(measurement.frameIndex(), 2); // the animation goes on
    // One measurement frame, the command's "C" and another measurement frame.
    QCOMPARE(letters(sim->frames()), QByteArray("MCM"));
}

void TestModuleFlows::commandsStartedDuringACommandDoNothing()
{
    QVERIFY(startSim());
    setTable(*host->current, {{L(100), 0x05}, {10.0, 0x02}});
    Project *writing = host->current.get();
    fixture->ui.expect(MsgAnswer::Ok);
    // The write is started as a task and not awaited yet, so it is still running while the other
    // commands are tried.
    QCoro::Task<WriteOutcome> write = host->startWrite();
    // While the write talks to the module, every other command does nothing.
    QTRY_VERIFY(host->measurement.commandRunning());
    QList<int> nested;
    // identity returns a bool, so 0 means it did nothing; a verify that reports Ignored is
    // recorded as -2.
    nested << int(host->read()) << int(QCoro::waitFor(host->startWrite())) << int(host->identity())
           << (host->verify() == VerifyOutcome::Ignored ? -2 : 1) << int(host->compare())
           << int(host->calibrate({}));
    // Switching measurement on during the command also does nothing.
    host->measurement.toggle();

    // Awaiting the task lets the write finish normally.
    QCOMPARE(QCoro::waitFor(std::move(write)), WriteOutcome::Written);
    QCOMPARE(nested,
             QList<int>({int(ReadOutcome::Ignored), int(WriteOutcome::Ignored), 0, -2,
                         int(Comparison::NotCompared), int(CalibrationWriteOutcome::Ignored)}));
    // Neither the nested read nor the nested write replaced the project.
    QCOMPARE(host->current.get(), writing);
    QVERIFY(!host->measurement.isOn());
    // Only the one write's frames reach the module.
    QCOMPARE(letters(sim->frames()), QByteArray("CI"));
    // Heading, check, write line and blank line: all four come from the one write.
    QCOMPARE(fixture->log.lines().size(), 4);
}

QTEST_GUILESS_MAIN(TestModuleFlows)
#include "tst_moduleflows.moc"
