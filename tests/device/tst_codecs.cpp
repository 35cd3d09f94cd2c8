// The module images byte for byte: the configuration and calibration images a project encodes
// into, the refusal of projects that do not fit, and the decoding of module images.

#include "device/link/codecs.h"
#include "model/catalogue.h"
#include "scripteduserinterface.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// One switching-table column: its upper limit and its output pattern. The limit is in volts for
// makeProject, but in counts in tableDecoding_data, where counts() converts it.
struct Column
{
    double limit;
    qint32 bits;
};
using Columns = QList<Column>;

// The TableColumn constructor takes the pattern first and the limit second. Columns are added in
// the given order, so a list must already rise for the table to make sense.
std::unique_ptr<Project> makeProject(int outputs, const Columns &columns)
{
    auto project = std::make_unique<Project>();
    project->setOutputs(static_cast<qint16>(outputs));
    project->initTable();
    for (const Column &column : columns)
        project->table()->add(TableColumn(column.bits, column.limit));
    return project;
}

// count columns with limits 0.2, 0.4, ... (the last at 10) and alternating patterns.
Columns alternating(int count)
{
    // For example, a count of 3 gives {0.2 V, 1}, {0.4 V, 0} and {10 V, 1}. The last column always
    // reaches the top of the 0–10 V range.
    Columns columns;
    for (int i = 1; i <= count; ++i)
        columns.append({i == count ? 10.0 : i * 0.2, i % 2});
    return columns;
}

QByteArray padded(const QByteArray &start, int size)
{
    // Expected images are written only as far as their meaningful bytes, and the rest is filled
    // with zero bytes up to size. The caller keeps start no longer than size.
    return start + QByteArray(size - start.size(), '\0');
}

// A module image: identity, the calibration positions 22 to 27, and the table from position 28.
QByteArray moduleImage(quint8 version, quint8 subversion, quint8 moduleCode, quint8 rangeCode,
                       const QByteArray &calibration, const QByteArray &table)
{
    // Positions are counted from 1, so index 21 is position 22 and index 27 is position 28.
    // Indices 8 to 11 hold the version, subversion, module code and range code, as the identity
    // tests read them back.
    QByteArray image(Frame::ModuleImageSize, '\0');
    image[0] = '/';
    image[1] = 'c';
    image[8] = char(version);
    image[9] = char(subversion);
    image[10] = char(moduleCode);
    image[11] = char(rangeCode);
    // replace() swaps in as many bytes as it removes, so the image keeps ModuleImageSize. An empty
    // part leaves that part zero.
    image.replace(21, calibration.size(), calibration);
    image.replace(27, table.size(), table);
    return image;
}

double counts(double device)
{
    // Converts counts to volts: 255 counts is the 10 V top that tableDecoding checks, and 128
    // counts is about 5.02 V.
    return device / 25.5;
}

} // namespace

// Registers the types so they can be columns of QTest data tables.
Q_DECLARE_METATYPE(Columns)
Q_DECLARE_METATYPE(Vorlix::ImageStatus)

class TestCodecs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void confImage_data();
    void confImage();
    void confImageOfFortyEightColumns();
    void equalNeighboursAreMergedFirst();
    void refusedProjects_data();
    void refusedProjects();
    void calibImage();
    void calibPeriod_data();
    void calibPeriod();
    void refusedCalibration_data();
    void refusedCalibration();

    void identity_data();
    void identity();
    void rangeCodeOneSetsTheRange();
    void wrongHeaderLeavesRecord();
    void calibrationDecoding_data();
    void calibrationDecoding();
    void tableDecoding_data();
    void tableDecoding();
    void decodingRefillsTheOwnTable();
    void eepromCheck_data();
    void eepromCheck();
    void roundTrip();
    void replies_data();
    void replies();
    void wholeModuleImages_data();
    void wholeModuleImages();
};

// Nothing is shared between test functions; each one builds its own UiFixture and projects.
void TestCodecs::init() {}

// Each row gives the project's outputs, its columns in volts and the start of the expected image;
// the rest is zero up to ConfigurationSize. Limits become counts at 25.5 per volt.
void TestCodecs::confImage_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("new project") << 6 << Columns{{10, 0}} << QByteArray::fromHex("20010000");
    // 2.5 V is 63.75 counts (64), 5 V is 127.5 (128, the even neighbour).
    QTest::newRow("limits 2.5 and 5") << 6 << Columns{{2.5, 0b000001}, {5, 0b000011}, {10, 0}}
                                      << QByteArray::fromHex("2003000140038000");
    QTest::newRow("pattern above the outputs")
        << 4 << Columns{{10, 0x3F}} << QByteArray::fromHex("2001000f");
    // 3 V is 76.5 counts: 76.
    QTest::newRow("half count to even")
        << 8 << Columns{{3, 0x81}, {10, 0x02}} << QByteArray::fromHex("200200814c02");
    // 10.01 V is 255.255 counts: still a byte.
    QTest::newRow("limit just above the range")
        << 6 << Columns{{10.01, 1}, {10.5, 2}} << QByteArray::fromHex("20020001ff02");
}

// The UiFixture collects any message boxes. Hex strings are compared so that a failure shows the
// differing bytes readably.
void TestCodecs::confImage()
{
    QFETCH(int, outputs);
    QFETCH(Columns, columns);
    QFETCH(QByteArray, image);
    UiFixture ui;
    auto project = makeProject(outputs, columns);
    const EncodedImage encoded = encodeConfiguration(*project);
    QCOMPARE(encoded.status, ImageStatus::Ok);
    QCOMPARE(encoded.bytes.toHex(), padded(image, Frame::ConfigurationSize).toHex());
    // Encoding never merges columns itself; merging is left to mergeEqualColumns.
    QCOMPARE(project->table()->count(), columns.size()); // nothing merged
}

// 48 columns is the most accepted, since 49 gives TooManyColumns. Index 1 holds the column count,
// and pair k sits at indices 2k and 2k+1.
void TestCodecs::confImageOfFortyEightColumns()
{
    UiFixture ui;
    auto project = makeProject(8, alternating(48));
    const EncodedImage encoded = encodeConfiguration(*project);
    QCOMPARE(encoded.status, ImageStatus::Ok);
    const QByteArray image = encoded.bytes;
    QCOMPARE(quint8(image.at(1)), quint8(48));
    for (int k = 1; k <= 48; ++k) {
        // Pair k carries the lower edge of column k, that is column k-1's limit, with column k's
        // pattern. The first pair starts at 0, and column 48's 10 V limit is never written. For k
        // = 2, 0.2 × 25.5 = 5.1 counts, which rounds to 5.
        const int limit = k == 1 ? 0 : int(roundHalfEven((k - 1) * 0.2 * 25.5));
        QCOMPARE(quint8(image.at(2 * k)), quint8(limit));
        QCOMPARE(quint8(image.at(2 * k + 1)), quint8(k % 2));
    }
}

// Under the 6-output mask, 0x43 keeps its low six bits, 0x03, which equals column 2's pattern 3.
// mergeEqualColumns returns true only when it removed something.
void TestCodecs::equalNeighboursAreMergedFirst()
{
    UiFixture ui;
    auto project = makeProject(6, {{2, 1}, {4, 3}, {6, 0x43}, {10, 0}});
    QVERIFY(mergeEqualColumns(*project));
    const EncodedImage encoded = encodeConfiguration(*project);
    QCOMPARE(encoded.status, ImageStatus::Ok);
    // Column 2 gives way to column 3 (equal under the 6-output mask), which keeps its limit.
    QCOMPARE(project->table()->count(), 3);
    // Items are numbered from 1. The surviving column keeps its unmasked pattern 0x43.
    QCOMPARE(project->table()->item(2).rangeMaxTech(), 6.0);
    QCOMPARE(project->table()->item(2).bits(), 0x43);
    QCOMPARE(encoded.bytes.toHex(),
             padded(QByteArray::fromHex("2003000133039900"), Frame::ConfigurationSize).toHex());
    // A table without equal neighbours stays as it is.
    QVERIFY(!mergeEqualColumns(*project));
}

// 10.01 V is accepted and 10.02 V refused: 10.02 × 25.5 = 255.51, which rounds to 256 and does not
// fit a byte. NaN, negative limits, 49 columns and an empty or absent table are also refused.
void TestCodecs::refusedProjects_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<bool>("hasTable");
    QTest::addColumn<ImageStatus>("status");
    QTest::newRow("limit above the range")
        << Columns{{10.02, 1}, {10.5, 2}} << true << ImageStatus::ValueOutOfRange;
    QTest::newRow("limit below the range")
        << Columns{{-0.1, 1}, {10, 2}} << true << ImageStatus::ValueOutOfRange;
    QTest::newRow("limit far out")
        << Columns{{1e300, 1}, {1e301, 2}} << true << ImageStatus::ValueOutOfRange;
    QTest::newRow("limit not a number")
        << Columns{{std::numeric_limits<double>::quiet_NaN(), 1}, {10, 2}} << true
        << ImageStatus::ValueOutOfRange;
    QTest::newRow("49 columns") << alternating(49) << true << ImageStatus::TooManyColumns;
    QTest::newRow("empty table") << Columns{} << true << ImageStatus::NoTable;
    QTest::newRow("no table") << Columns{} << false << ImageStatus::NoTable;
}

void TestCodecs::refusedProjects()
{
    QFETCH(Columns, columns);
    QFETCH(bool, hasTable);
    QFETCH(ImageStatus, status);
    UiFixture ui;
    auto project = makeProject(6, columns);
    if (!hasTable)
        *project = Project(); // no table
    const EncodedImage encoded = encodeConfiguration(*project);
    // A refusal yields no bytes and shows no box; reporting is left to the caller.
    QCOMPARE(encoded.status, status);
    QVERIFY(encoded.bytes.isEmpty());
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestCodecs::calibImage()
{
    UiFixture ui;
    Project project;
    project.setHyst(3);
    project.setPeriod(10);
    project.setZero(-7);
    project.setGain(12);
    const EncodedImage encoded = encodeCalibration(project);
    QCOMPARE(encoded.status, ImageStatus::Ok);
    // The whole calibration image is compared literally, so any change in its layout shows here;
    // calibPeriod checks the period byte alone.
    QCOMPARE(encoded.bytes.toHex(), QByteArray("203f3f3f3f3f3f3f3f014c0200070c00"));
}

// The rows fit the rule "period divided by 4, rounded down, but at least 1": 1023 gives 255, 7
// gives 1, 8 gives 2, and 0 gives 1.
void TestCodecs::calibPeriod_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("byte");
    QTest::newRow("1023") << 1023 << 255;
    QTest::newRow("4") << 4 << 1;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("8") << 8 << 2;
    QTest::newRow("0 gives 1") << 0 << 1;
}

void TestCodecs::calibPeriod()
{
    QFETCH(int, period);
    QFETCH(int, byte);
    UiFixture ui;
    Project project;
    project.setPeriod(period);
    const EncodedImage encoded = encodeCalibration(project);
    QCOMPARE(encoded.status, ImageStatus::Ok);
    QCOMPARE(int(quint8(encoded.bytes.at(11))), byte);
}

// Each row puts exactly one value out of range: a period that would exceed a byte after division
// by 4, a negative period, a zero of 256, a gain of -300, or a hysteresis above 10 V or below
// zero.
void TestCodecs::refusedCalibration_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("zero");
    QTest::addColumn<int>("gain");
    QTest::addColumn<double>("hyst");
    QTest::newRow("period 1024") << 1024 << 0 << 0 << 0.0;
    QTest::newRow("negative period") << -4 << 0 << 0 << 0.0;
    QTest::newRow("zero 256") << 4 << 256 << 0 << 0.0;
    QTest::newRow("gain -300") << 4 << 0 << -300 << 0.0;
    QTest::newRow("hysteresis above the range") << 4 << 0 << 0 << 10.1;
    QTest::newRow("negative hysteresis") << 4 << 0 << 0 << -1.0;
}

void TestCodecs::refusedCalibration()
{
    QFETCH(int, period);
    QFETCH(int, zero);
    QFETCH(int, gain);
    QFETCH(double, hyst);
    UiFixture ui;
    Project project;
    project.setPeriod(period);
    project.setZero(zero);
    project.setGain(gain);
    project.setHyst(hyst);
    const EncodedImage encoded = encodeCalibration(project);
    QCOMPARE(encoded.status, ImageStatus::ValueOutOfRange);
    QVERIFY(encoded.bytes.isEmpty());
    QVERIFY(ui.ui.boxes().isEmpty());
}

// Module codes 1 to 4 each give a type and an output count. Code 5 and the unknown codes 0 and 9
// all give KL-28A, type 1, with 8 outputs.
void TestCodecs::identity_data()
{
    QTest::addColumn<int>("moduleCode");
    QTest::addColumn<int>("hwType");
    QTest::addColumn<int>("outputs");
    QTest::newRow("1 PX-24C") << 1 << 3 << 4;
    QTest::newRow("2 PX-26C") << 2 << 4 << 6;
    QTest::newRow("3 PX-28C") << 3 << 5 << 8;
    QTest::newRow("4 MV-28B") << 4 << 2 << 8;
    QTest::newRow("5 KL-28A") << 5 << 1 << 8;
    QTest::newRow("0 KL-28A") << 0 << 1 << 8;
    QTest::newRow("9 KL-28A") << 9 << 1 << 8;
}

void TestCodecs::identity()
{
    QFETCH(int, moduleCode);
    QFETCH(int, hwType);
    QFETCH(int, outputs);
    UiFixture ui;
    const QByteArray image = moduleImage(1, 58, quint8(moduleCode), 1, {}, {});
    Project module;
    QVERIFY(decodeIdentity(image, module));
    QCOMPARE(int(module.version()), 1);
    QCOMPARE(int(module.subversion()), 58);
    QCOMPARE(int(module.hwType()), hwType);
    QCOMPARE(int(module.outputs()), outputs);
    QCOMPARE(hwList()(hwType).Name.isEmpty(), false);
}

// Only range code 1 resets the input range to 0–10 V and 8 bits. Codes 0 and 7 leave the preset
// 2–5 V and 10 bits, though rangeCode() is stored in every case.
void TestCodecs::rangeCodeOneSetsTheRange()
{
    UiFixture ui;
    for (const int rangeCode : {1, 0, 7}) {
        const QByteArray image = moduleImage(1, 62, 2, quint8(rangeCode), {}, {});
        Project module;
        module.setRangeMin(2);
        module.setRangeMax(5);
        module.setAdConvBits(10);
        QVERIFY(decodeIdentity(image, module));
        QCOMPARE(int(module.rangeCode()), rangeCode);
        const bool set = rangeCode == 1;
        QCOMPARE(module.rangeMin(), set ? 0.0 : 2.0);
        QCOMPARE(module.rangeMax(), set ? 10.0 : 5.0);
        QCOMPARE(int(module.adConvBits()), set ? 8 : 10);
    }
}

// The header must be exactly "/c", and case matters. On refusal the project keeps its state:
// hwType stays 4 rather than the 3 that module code 1 would give, and neither the hysteresis nor
// the table is taken from the image.
void TestCodecs::wrongHeaderLeavesRecord()
{
    UiFixture ui;
    for (const QByteArray &header : {QByteArray("/x"), QByteArray("xc"), QByteArray("/C")}) {
        QByteArray image = moduleImage(2, 5, 1, 1, QByteArray::fromHex("4c"), "\x01\x00\x05");
        image.replace(0, 2, header);
        Project module;
        QVERIFY(!decodeIdentity(image, module));
        QVERIFY(!decodeModuleImage(image, module));
        QCOMPARE(int(module.version()), 0);
        QCOMPARE(int(module.hwType()), 4);
        QCOMPARE(module.hyst(), 0.0);
        QVERIFY(!module.table());
    }
}

void TestCodecs::calibrationDecoding_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("subversion");
    QTest::addColumn<QByteArray>("calibration"); // positions 22 to 27
    QTest::addColumn<double>("hyst");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("zero");
    QTest::addColumn<int>("gain");
    QTest::newRow("hysteresis from 1.61")
        << 1 << 61 << QByteArray::fromHex("4c0300000000") << 2.98 << 12 << 0 << 0;
    QTest::newRow("no hysteresis before 1.61")
        << 1 << 60 << QByteArray::fromHex("4c0300000000") << 0.0 << 12 << 0 << 0;
    QTest::newRow("no hysteresis in 2.05")
        << 2 << 5 << QByteArray::fromHex("4c0300000000") << 0.0 << 12 << 0 << 0;
    QTest::newRow("no hysteresis in 0.70")
        << 0 << 70 << QByteArray::fromHex("4c0300000000") << 0.0 << 12 << 0 << 0;
    // 3 counts is 3 / 25.5 ≈ 0.1176 V. QCOMPARE on doubles is close to exact, so the decoder must
    // round the hysteresis to 0.12.
    QTest::newRow("hysteresis 3 counts")
        << 1 << 62 << QByteArray::fromHex("03ff00000000") << 0.12 << 1020 << 0 << 0;
    QTest::newRow("positive part wins")
        << 1 << 62 << QByteArray::fromHex("000105070c09") << 0.0 << 4 << 5 << 12;
    // Zero and gain come back signed, as -7 and -100 here.
    QTest::newRow("negative parts")
        << 1 << 62 << QByteArray::fromHex("000100070064") << 0.0 << 4 << -7 << -100;
    QTest::newRow("all zero") << 1 << 62 << QByteArray::fromHex("000000000000") << 0.0 << 0 << 0
                              << 0;
}

void TestCodecs::calibrationDecoding()
{
    QFETCH(int, version);
    QFETCH(int, subversion);
    QFETCH(QByteArray, calibration);
    UiFixture ui;
    const QByteArray image =
        moduleImage(quint8(version), quint8(subversion), 2, 1, calibration, {});
    Project module;
    QVERIFY(decodeModuleImage(image, module));
    QTEST(module.hyst(), "hyst");
    QTEST(int(module.period()), "period");
    QTEST(int(module.zero()), "zero");
    QTEST(int(module.gain()), "gain");
}

// Limits in the expected columns are in counts and are turned into volts by counts(). pair1 is
// what positions 29 and 30 are set to for the second decode.
void TestCodecs::tableDecoding_data()
{
    QTest::addColumn<int>("moduleCode");
    QTest::addColumn<QByteArray>("table"); // positions 28 on
    QTest::addColumn<Columns>("columns");  // limits in counts
    QTest::addColumn<QByteArray>("pair1"); // positions 29 and 30 afterwards
    // Whatever the table part holds, the decoded table ends with a column reaching 255 counts. A
    // table that is empty or unusable, like the 49-pair and non-rising rows, becomes a single
    // all-off column.
    QTest::newRow("no pairs") << 2 << QByteArray::fromHex("00") << Columns{{255, 0}}
                              << QByteArray::fromHex("0000");
    QTest::newRow("first limit 0")
        << 1 << QByteArray::fromHex("0200018003") << Columns{{128, 0x01}, {255, 0x03}}
        << QByteArray::fromHex("0001");
    // A first limit above 0 adds a leading all-off column up to that limit.
    QTest::newRow("first limit above 0")
        << 1 << QByteArray::fromHex("0214018003") << Columns{{20, 0}, {128, 0x01}, {255, 0x03}}
        << QByteArray::fromHex("1401");
    QTest::newRow("last pair at the top")
        << 1 << QByteArray::fromHex("0300018003ff07") << Columns{{128, 0x01}, {255, 0x03}}
        << QByteArray::fromHex("0001");
    QTest::newRow("single pair at the top")
        << 1 << QByteArray::fromHex("01ff05") << Columns{{255, 0}} << QByteArray::fromHex("ff05");
    // Module code 1 has 4 outputs, so patterns are cut to their low four bits. Module code 3 has 8
    // outputs and keeps them whole.
    QTest::newRow("patterns masked by the outputs")
        << 1 << QByteArray::fromHex("0200ff80ff") << Columns{{128, 0x0f}, {255, 0x0f}}
        << QByteArray::fromHex("00ff");
    QTest::newRow("eight outputs")
        << 3 << QByteArray::fromHex("0200ff80a5") << Columns{{128, 0xff}, {255, 0xa5}}
        << QByteArray::fromHex("00ff");
    QTest::newRow("49 pairs") << 2 << QByteArray::fromHex("3100018003") << Columns{{255, 0}}
                              << QByteArray::fromHex("0000");
    QTest::newRow("limits not rising") << 2 << QByteArray::fromHex("03000180038005")
                                       << Columns{{255, 0}} << QByteArray::fromHex("0000");
}

void TestCodecs::tableDecoding()
{
    QFETCH(int, moduleCode);
    QFETCH(QByteArray, table);
    QFETCH(Columns, columns);
    QFETCH(QByteArray, pair1);
    UiFixture ui;
    const QByteArray image = moduleImage(1, 62, quint8(moduleCode), 1, {}, table);
    Project module;
    QVERIFY(decodeModuleImage(image, module));
    QVERIFY(module.table());
    const SwitchingTable &decoded = *module.table();
    QCOMPARE(decoded.count(), columns.size());
    for (int i = 1; i <= decoded.count(); ++i) {
        QCOMPARE(decoded.item(i).rangeMaxTech(), counts(columns.at(i - 1).limit));
        QCOMPARE(decoded.item(i).bits(), columns.at(i - 1).bits);
    }
    // The last column always ends at 10 V, the top of the range that range code 1 sets.
    QCOMPARE(decoded.last().rangeMaxTech(), 10.0);
    // The decoder reads positions 29 and 30 as pair1 (0, 0 for an unusable table part).
    QByteArray asRead = moduleImage(1, 62, quint8(moduleCode), 1, {}, table);
    // Indices 28 and 29 are positions 29 and 30; the table decoded afterwards must be the same as
    // the first one.
    asRead.replace(28, 2, pair1);
    Project again;
    QVERIFY(decodeModuleImage(asRead, again));
    QCOMPARE(again.table()->count(), decoded.count());
    for (int i = 1; i <= decoded.count(); ++i) {
        QCOMPARE(again.table()->item(i).rangeMaxTech(), decoded.item(i).rangeMaxTech());
        QCOMPARE(again.table()->item(i).bits(), decoded.item(i).bits());
    }
}

// Decoding replaces the project's own four-column table with the two columns from the image,
// rather than adding to it.
void TestCodecs::decodingRefillsTheOwnTable()
{
    UiFixture ui;
    const QByteArray image = moduleImage(1, 62, 2, 1, {}, QByteArray::fromHex("0200018003"));
    auto module = makeProject(6, {{1, 1}, {2, 2}, {3, 3}, {10, 4}});
    QVERIFY(decodeModuleImage(image, *module));
    QCOMPARE(module->table()->count(), 2);
}

void TestCodecs::eepromCheck_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("usable");
    // A count of 48 followed by pairs whose limits rise by 5 up to 240, all within a byte.
    QByteArray full(1, char(48));
    for (int k = 1; k <= 48; ++k)
        full += QByteArray(1, char(k * 5)) + QByteArray(1, char(k));
    QTest::newRow("no pairs") << QByteArray::fromHex("00") << true;
    QTest::newRow("first limit 0") << QByteArray::fromHex("010005") << true;
    QTest::newRow("48 rising") << full << true;
    QTest::newRow("49 pairs") << QByteArray::fromHex("31") << false;
    // Limits must rise strictly: equal neighbours make the table part as unusable as falling ones
    // do.
    QTest::newRow("equal limits") << QByteArray::fromHex("0210001000") << false;
    QTest::newRow("falling limits") << QByteArray::fromHex("0220001000") << false;
}

void TestCodecs::eepromCheck()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, usable);
    UiFixture ui;
    const QByteArray image = moduleImage(1, 62, 2, 1, {}, table);
    QCOMPARE(isTablePartUsable(image), usable);
}

// Module code 3 has 8 outputs, so the patterns 0x80 and 0xff pass unmasked.
void TestCodecs::roundTrip()
{
    UiFixture ui;
    auto project = makeProject(8, {{0.5, 0x01}, {2.5, 0x80}, {7.25, 0xff}, {10, 0x3c}});
    const EncodedImage encoded = encodeConfiguration(*project);
    QCOMPARE(encoded.status, ImageStatus::Ok);
    // What the module stores: the configuration image's positions 2 to 98 at 28 to 124.
    const QByteArray image = moduleImage(1, 62, 3, 1, {}, encoded.bytes.mid(1, 97));
    Project module;
    QVERIFY(decodeModuleImage(image, module));
    const SwitchingTable &decoded = *module.table();
    QCOMPARE(decoded.count(), 4);
    for (int i = 1; i <= 4; ++i) {
        const TableColumn &sent = project->table()->item(i);
        QCOMPARE(decoded.item(i).bits(), sent.bits());
        // Volts do not survive the round trip exactly: 0.5 V is 12.75 counts, stored as 13, which
        // reads back as about 0.51 V. So the limits are compared in counts.
        QCOMPARE(module.toDeviceRange(decoded.item(i).rangeMaxTech()).toInt64(),
                 project->toDeviceRange(sent.rangeMaxTech()).toInt64());
    }
}

// An acknowledgement must be exactly "/i" or "/s" with nothing after it. A measurement needs "/m"
// and one value byte. "/c" alone already counts as the start of a module image, and an uppercase
// letter matches nothing.
void TestCodecs::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("moduleImage");
    QTest::addColumn<bool>("configurationAck");
    QTest::addColumn<bool>("calibrationAck");
    QTest::addColumn<int>("measured"); // -1: not a measurement reply
    QTest::newRow("/i") << QByteArray::fromHex("2f69") << false << true << false << -1;
    QTest::newRow("/s") << QByteArray::fromHex("2f73") << false << false << true << -1;
    QTest::newRow("/x") << QByteArray::fromHex("2f78") << false << false << false << -1;
    QTest::newRow("lone /") << QByteArray::fromHex("2f") << false << false << false << -1;
    QTest::newRow("/i and more") << QByteArray::fromHex("2f6900") << false << false << false << -1;
    QTest::newRow("/m 128") << QByteArray::fromHex("2f6d80") << false << false << false << 128;
    QTest::newRow("/m 0") << QByteArray::fromHex("2f6d00") << false << false << false << 0;
    QTest::newRow("/x 128") << QByteArray::fromHex("2f7880") << false << false << false << -1;
    QTest::newRow("/m short") << QByteArray::fromHex("2f6d") << false << false << false << -1;
    QTest::newRow("/c") << QByteArray::fromHex("2f63") << true << false << false << -1;
    QTest::newRow("/C") << QByteArray::fromHex("2f43") << false << false << false << -1;
    QTest::newRow("empty") << QByteArray() << false << false << false << -1;
}

void TestCodecs::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, moduleImage);
    QFETCH(bool, configurationAck);
    QFETCH(bool, calibrationAck);
    QFETCH(int, measured);
    QCOMPARE(isModuleImage(reply), moduleImage);
    QCOMPARE(isAcknowledgement(reply, Frame::ConfigurationAck), configurationAck);
    QCOMPARE(isAcknowledgement(reply, Frame::CalibrationAck), calibrationAck);
    const std::optional<quint8> value = decodeMeasurement(reply);
    // -1 in the data stands for a reply that is not a measurement, where decodeMeasurement returns
    // no value.
    QCOMPARE(value ? int(*value) : -1, measured);
}

// What a module sends is taken, whatever its module code, range code, firmware, calibration and
// table (a blank EEPROM included); a reply that is not the whole image beginning with "/c" is not.
void TestCodecs::wholeModuleImages_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("whole");
    const QByteArray table = QByteArray::fromHex("0300014003800000");
    // A real module may send any module code (5 and every unknown one read as KL-28A) and any
    // range code (other than 1 they leave the input range as it is).
    for (const int code : {0, 1, 2, 3, 4, 5, 6, 9, 86, 255}) {
        QTest::addRow("module code %d", code)
            << moduleImage(1, 62, quint8(code), 1, {}, table) << true;
    }
    for (const int range : {0, 2, 7, 143, 255})
        QTest::addRow("range code %d", range)
            << moduleImage(1, 62, 2, quint8(range), {}, {}) << true;
    QTest::newRow("firmware 1.5") << moduleImage(1, 5, 2, 1, {}, {}) << true;
    QTest::newRow("firmware 2.05") << moduleImage(2, 5, 3, 1, {}, table) << true;
    QTest::newRow("firmware 0.0") << moduleImage(0, 0, 4, 1, {}, {}) << true;
    // A blank EEPROM reads as all 0xff; the image stays whole, and the decode below still
    // succeeds.
    QTest::newRow("blank table part")
        << moduleImage(1, 62, 2, 1, {}, QByteArray(97, '\xff')) << true;
    QTest::newRow("calibration all ones")
        << moduleImage(1, 62, 2, 1, QByteArray(6, '\xff'), table) << true;
    QByteArray numbered = moduleImage(1, 62, 2, 1, {}, table);
    // Indices 2 to 7 are positions 3 to 8, which are not checked, so any bytes there are accepted.
    numbered[2] = 'x'; // positions 3 to 8 are the module's own
    numbered[7] = '\xff';
    QTest::newRow("unused positions filled") << numbered << true;

    const QByteArray good = moduleImage(1, 62, 2, 1, {}, table);
    // The length must equal ModuleImageSize exactly: one byte fewer or one more is refused.
    QTest::newRow("one byte short") << good.left(Frame::ModuleImageSize - 1) << false;
    QTest::newRow("one byte more") << good + '\0' << false;
    QTest::newRow("header only") << QByteArray("/c") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray upper = good;
    upper[1] = 'C';
    QTest::newRow("/C") << upper << false;
    QByteArray slash = good;
    slash[0] = 'x';
    QTest::newRow("no slash") << slash << false;
}

void TestCodecs::wholeModuleImages()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, whole);
    QCOMPARE(isWholeModuleImage(reply), whole);
    if (!whole)
        return;
    // What is whole decodes: module code 5 and every unknown one to KL-28A with 8 outputs.
    Project module;
    QVERIFY(decodeModuleImage(reply, module));
    // The type must match hwTypeFromModuleCode for the module code at index 10, and the output
    // count is always 4, 6 or 8.
    QCOMPARE(module.hwType(), qint16(hwTypeFromModuleCode(quint8(reply[10]))));
    QVERIFY(module.outputs() == 4 || module.outputs() == 6 || module.outputs() == 8);
}

// Creates a QCoreApplication and runs every private slot of the test object.
QTEST_GUILESS_MAIN(TestCodecs)
#include "tst_codecs.moc"
