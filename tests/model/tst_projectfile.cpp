/*
 * Tests that a Project survives writing to and reading from its INI-style project file. The tests
 * cover exact bytes against a stored example, round trips, repairs of damaged or incomplete files,
 * reports shown through the scripted user interface, and failed loads or saves that must leave the
 * old file and the record as they were. Each test runs with a Czech locale, a comma as decimal
 * separator and a clock frozen at SavedAt; init sets these and cleanup undoes them, so saved
 * DateTime keys and shown dates are always the same. Tests that expect reports create a UiFixture
 * and pass it each expected message text with expectOk before the call that raises it, then check
 * how many boxes were shown.
 */
#include "model/clock.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "model/userlocale.h"
#include "scripteduserinterface.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The fixed instant the clock set in init returns, so every save stamps
// DateTime=2004-01-08-14-05-09 and dateTimeText shows 8.1.2004 14:05:09 under the Czech locale.
const QDateTime SavedAt(QDate(2004, 1, 8), QTime(14, 5, 9));

// The PX-26C project with three ranges of the example file.
void fillExample(Project &hw)
{
    // A table must exist before columns are added and before a save; saveWithoutTableWritesNothing
    // shows that a record without one cannot be written.
    hw.initTable();
    // Each column is given as an output bit pattern and the upper limit of its range, in rising
    // limit order; repairs_data shows that columns whose limits do not rise are dropped on load.
    hw.addColumn(Fixed4::fromInt(1), 2.5);
    // The middle limit comes from the raw converter value 128; exampleLoads expects
    // 5.01960784313725 back, which is 128 * 10 / 255 to 15 significant digits.
    hw.addColumn(Fixed4::fromInt(3), hw.toHumanRange(Fixed4::fromInt(128)));
    hw.addColumn(Fixed4::fromInt(32), 10.0);
    hw.setDescription(QStringLiteral("Čerpadla hala B"));
    hw.setHyst(0.12);
}

// Collects each column's upper range limit; table items are numbered from 1 to count, not from 0.
QList<double> limits(const Project &hw)
{
    QList<double> result;
    for (int i = 1; i <= hw.table()->count(); ++i)
        result.append(hw.table()->item(i).rangeMaxTech());
    return result;
}

// Collects each column's output bit pattern in the same 1-based order, so it lines up with limits.
QList<int> patterns(const Project &hw)
{
    QList<int> result;
    for (int i = 1; i <= hw.table()->count(); ++i)
        result.append(hw.table()->item(i).bits());
    return result;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void exampleWrittenByteForByte();
    void exampleLoads();
    void roundTrip_data();
    void roundTrip();
    void commentPieces_data();
    void commentPieces();
    void repairs_data();
    void repairs();
    void handEditedFileLoadsAsStored();
    void patternWiderThanOutputsSavedNarrow();
    void notAProjectLeavesRecordUntouched_data();
    void notAProjectLeavesRecordUntouched();
    void valuesOfWrongKindAreReported();
    void damagedValues_data();
    void damagedValues();
    void utf8FileReadsAsUtf8AndSavesInCodePage();
    void loadReplacesTheTable();
    void saveOverLongerProjectKeepsOldKeys();
    void saveWithoutTableWritesNothing();
    void saveFailureIsNoSuccess_data();
    void saveFailureIsNoSuccess();
    void saveFailureOnReadOnlyFile();
    void failureInMiddleOfSaveLeavesOldFile();
    void dateTimeText_data();
    void dateTimeText();
    void partsOnTheirOwn();

private:
    // One temporary folder serves every test of this object. Tests that reuse a file name remove
    // the file first, because a save keeps keys already in the file
    // (saveOverLongerProjectKeepsOldKeys), and an earlier data row could otherwise change the
    // result.
    QTemporaryDir m_dir;
};

void TestProjectFile::init()
{
    // The decimal separator is kept apart from the locale, so both are set. Dates then show as
    // day.month.year, and numbers use a comma.
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral(","));
    // Every save reads this clock, so the stamp written is SavedAt rather than the current time.
    setClock([] { return SavedAt; });
}

void TestProjectFile::cleanup()
{
    // Clearing the clock and the locale keeps these settings out of tests that run after this
    // object.
    setClock({});
    resetUserLocale();
}

// Writes the example record into a file not yet present and expects the stored fixture byte for
// byte, including CRLF line ends, section order and key order.
void TestProjectFile::exampleWrittenByteForByte()
{
    Project hw;
    fillExample(hw);
    const QString name = m_dir.filePath(QStringLiteral("example.prj"));
    QVERIFY(writeProjectFile(name, hw));
    const QByteArray expected = readBytes(fixtureFile(QStringLiteral("example.prj")));
    // Guards the fixture itself: the identity key must be the first key of the HEADER section.
    QVERIFY(expected.startsWith("[HEADER]\r\nIdent=PROJECT_TORVEL\r\n"));
    QCOMPARE(readBytes(name), expected);
    // Only a successful save stamps the record with the clock time, which dateTimeText then shows.
    QCOMPARE(hw.dateTimeText(), QStringLiteral("8.1.2004 14:05:09"));
    // The same rules on bytes, without the disk.
    Project again;
    fillExample(again);
    // projectFileBytes builds the bytes in memory, and they must agree with what the disk path
    // wrote.
    QCOMPARE(projectFileBytes(again), expected);
    Project fromBytes;
    QCOMPARE(readProjectBytes(expected, fromBytes), LoadResult::Intact);
    // Reading the bytes and writing them again must give back the same bytes, so a load loses or
    // reorders nothing.
    QCOMPARE(projectFileBytes(fromBytes), expected);
    // The Ident value is compared with its letter case, so a lowercase identity is not a project.
    QCOMPARE(readProjectBytes(QByteArray("[HEADER]\r\nIdent=project_torvel\r\n"), fromBytes),
             LoadResult::NotAProject);
}

// fillExample never sets hwType or outputs, yet its save matches the fixture. The type 4 and the 6
// outputs read here are therefore what a new Project writes.
void TestProjectFile::exampleLoads()
{
    Project hw;
    const QString name = fixtureFile(QStringLiteral("example.prj"));
    QCOMPARE(readProjectFile(name, hw), LoadResult::Intact);
    QCOMPARE(hw.hwType(), qint16(4));
    QCOMPARE(hw.outputs(), qint16(6));
    // Limits come back as doubles parsed from their stored text, hence the 15-digit middle value.
    QCOMPARE(limits(hw), (QList<double>{2.5, 5.01960784313725, 10.0}));
    QCOMPARE(patterns(hw), (QList<int>{1, 3, 32}));
    QCOMPARE(hw.description(), QStringLiteral("Čerpadla hala B"));
    QCOMPARE(hw.dateTimeText(), QStringLiteral("8.1.2004 14:05:09"));
    QCOMPARE(hw.hyst(), 0.12);
}

void TestProjectFile::roundTrip_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("columns");
    // The comment mixes CRLF, single backslashes, backslash pairs that look like escapes and a
    // trailing backslash, and the load must undo the escaping exactly.
    QTest::newRow("Czech letters, line breaks, backslashes")
        << QStringLiteral("Čerpadla ž\r\nhala \\B\\r \\\\ \\l konec\\") << 3;
    // The same text makes a DateTime key count as no date (dateTimeText_data), but in a comment it
    // must load as written.
    QTest::newRow("marker text") << QStringLiteral("-100") << 1;
    QTest::newRow("empty comment, 48 columns") << QString() << 48;
    // 100 columns go past the two digits of keys such as Range01 and Output01.
    QTest::newRow("100 columns") << QStringLiteral("x") << 100;
}

void TestProjectFile::roundTrip()
{
    QFETCH(QString, comment);
    QFETCH(int, columns);
    Project saved;
    // Hardware type 7 with 8 outputs; the load reports an 8-bit converter for it, and that sets
    // the pattern mask checked below.
    saved.setHwType(7);
    saved.setOutputs(8);
    saved.setRangeMin(0);
    saved.setRangeMax(10);
    saved.initTable();
    for (int i = 1; i <= columns; ++i)
        saved.addColumn(Fixed4::fromInt(i * 37 % 1024), 10.0 * i / columns);
    saved.setDescription(comment);
    // 1023 and -100 are the values that an out-of-bounds calibration is repaired to
    // (repairs_data), so they must load unchanged and as Intact.
    saved.setPeriod(1023);
    saved.setGain(-100);
    saved.setZero(55);
    saved.setHyst(2.98);
    const QString name = m_dir.filePath(QStringLiteral("roundtrip.prj"));
    // Removes the file an earlier row left, since a save keeps keys already present.
    QFile::remove(name);
    QVERIFY(writeProjectFile(name, saved));

    Project loaded;
    QCOMPARE(readProjectFile(name, loaded), LoadResult::Intact);
    QCOMPARE(loaded.hwType(), qint16(7));
    QCOMPARE(loaded.outputs(), qint16(8));
    QCOMPARE(loaded.adConvBits(), qint16(8));
    QCOMPARE(loaded.rangeMax(), 10.0);
    QCOMPARE(loaded.table()->count(), columns);
    for (int i = 1; i <= columns; ++i) {
        QCOMPARE(loaded.table()->item(i).rangeMaxTech(),
                 QString::number(10.0 * i / columns, 'g', 15).toDouble());
        QCOMPARE(loaded.table()->item(i).bits(), (i * 37 % 1024) & 0xff); // masked to 8
    }
    QCOMPARE(loaded.description(), comment);
    QCOMPARE(loaded.period(), 1023);
    QCOMPARE(loaded.gain(), -100);
    QCOMPARE(loaded.zero(), 55);
    QCOMPARE(loaded.hyst(), 2.98);
    QCOMPARE(loaded.dateTimeText(), QStringLiteral("8.1.2004 14:05:09"));
}

// A comment is stored as a Length count and numbered Line keys of at most 10 escaped characters
// each; 25 characters give pieces of 10, 10 and 5.
void TestProjectFile::commentPieces_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("25 characters")
        << QStringLiteral("abcdefghijklmnopqrstuvwxy")
        << QByteArray("Length=3\r\nLine001=abcdefghij\r\nLine002=klmnopqrst\r\nLine003=uvwxy\r\n");
    // The CRLF is escaped to backslash-r backslash-l before splitting, so one six-character piece
    // holds it.
    QTest::newRow("line break") << QStringLiteral("a\r\nb")
                                << QByteArray("Length=1\r\nLine001=a\\r\\lb\r\n");
    // An empty comment writes only Length=0 and no Line keys.
    QTest::newRow("empty") << QString() << QByteArray("Length=0\r\n");
}

void TestProjectFile::commentPieces()
{
    QFETCH(QString, comment);
    QFETCH(QByteArray, stored);
    Project hw;
    hw.initTable();
    hw.setDescription(comment);
    const QString name = m_dir.filePath(QStringLiteral("pieces.prj"));
    QFile::remove(name);
    QVERIFY(writeProjectFile(name, hw));
    // Checks that the Description section holds exactly these keys and that Calibration follows it
    // directly.
    QVERIFY(readBytes(name).contains("[Description]\r\n" + stored + "[Calibration]"));
}

// Each row names a damaged fixture and the values it must load as; every row expects
// LoadResult::Repaired.
void TestProjectFile::repairs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("hwType");
    QTest::addColumn<QList<double>>("limits");
    QTest::addColumn<QList<int>>("patterns");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("gain");
    QTest::addColumn<double>("hyst");
    QTest::addColumn<QString>("comment");

    const QList<double> exampleLimits{2.5, 5.01960784313725, 10.0};
    const QList<int> examplePatterns{1, 3, 32};
    const QString comment = QStringLiteral("Čerpadla hala B");
    // An unknown hardware type 12 becomes type 1, while the other values load as stored.
    QTest::newRow("HWType 12") << "hwtype-12.prj" << 1 << exampleLimits << examplePatterns << 4 << 0
                               << 0.12 << comment;
    // A limit not above the previous one drops that column: 2.5, 2.5, 7 keeps the first and last
    // columns.
    QTest::newRow("limits 2.5, 2.5, 7") << "limits-equal.prj" << 4 << QList<double>{2.5, 7.0}
                                        << QList<int>{1, 32} << 4 << 0 << 0.12 << comment;
    // The falling 3 is dropped, keeping the patterns of the first and last columns.
    QTest::newRow("limits 5, 3, 10") << "limits-falling.prj" << 4 << QList<double>{5.0, 10.0}
                                     << QList<int>{1, 32} << 4 << 0 << 0.12 << comment;
    // A column whose range key is missing is dropped, and the columns after it move up.
    QTest::newRow("Range02 missing") << "range02-missing.prj" << 4 << QList<double>{2.5, 10.0}
                                     << QList<int>{1, 32} << 4 << 0 << 0.12 << comment;
    // Calibration values outside their bounds load as 1023, -100 and 3.0.
    QTest::newRow("calibration out of bounds")
        << "calibration-out-of-bounds.prj" << 4 << exampleLimits << examplePatterns << 1023 << -100
        << 3.0 << comment;
    // A missing Description section gives an empty comment, replacing whatever the record held.
    QTest::newRow("no Description section") << "no-description.prj" << 4 << exampleLimits
                                            << examplePatterns << 4 << 0 << 0.12 << QString();
    // With only the identity, every value takes its default and the table is empty.
    QTest::newRow("only the identity")
        << "ident-only.prj" << 1 << QList<double>{} << QList<int>{} << 4 << 0 << 0.0 << QString();
}

void TestProjectFile::repairs()
{
    QFETCH(QString, file);
    QFETCH(int, hwType);
    QFETCH(QList<double>, limits);
    QFETCH(QList<int>, patterns);
    QFETCH(int, period);
    QFETCH(int, gain);
    QFETCH(double, hyst);
    QFETCH(QString, comment);
    UiFixture fixture; // repairs are no failures: nothing is reported
    Project hw;
    // Set before loading so that the rows check that a load replaces an earlier comment rather
    // than keeping it.
    hw.setDescription(QStringLiteral("old comment"));
    QCOMPARE(readProjectFile(fixtureFile(file), hw), LoadResult::Repaired);
    QCOMPARE(hw.hwType(), qint16(hwType));
    // Qualified with :: because the fetched locals named limits and patterns hide the helpers.
    QCOMPARE(::limits(hw), limits);
    QCOMPARE(::patterns(hw), patterns);
    QCOMPARE(hw.period(), period);
    QCOMPARE(hw.gain(), gain);
    QCOMPARE(hw.hyst(), hyst);
    QCOMPARE(hw.description(), comment);
    // The defaults are checked only for the identity-only file, where no key supplies them;
    // Neznámé is the text shown for a missing date.
    if (file == QStringLiteral("ident-only.prj")) {
        QCOMPARE(hw.outputs(), qint16(8));
        QCOMPARE(hw.adConvBits(), qint16(8));
        QCOMPARE(hw.rangeMin(), 0.0);
        QCOMPARE(hw.rangeMax(), 10.0);
        QCOMPARE(hw.dateTimeText(), QStringLiteral("Neznámé"));
        QCOMPARE(hw.zero(), 0);
    }
}

// A file with LF line ends still loads as Intact, and the escaped break in its comment comes back
// as CRLF.
void TestProjectFile::handEditedFileLoadsAsStored()
{
    Project hw;
    QCOMPARE(readProjectFile(fixtureFile(QStringLiteral("hand-edited-lf.prj")), hw),
             LoadResult::Intact);
    QCOMPARE(hw.hwType(), qint16(4));
    QCOMPARE(hw.adConvBits(), qint16(8));
    QCOMPARE(limits(hw), (QList<double>{2.5, 10.0}));
    QCOMPARE(patterns(hw), (QList<int>{1, 32}));
    QCOMPARE(hw.description(), QStringLiteral("a\r\nb"));
    QCOMPARE(hw.period(), 100);
    QCOMPARE(hw.gain(), -5);
    QCOMPARE(hw.zero(), 7);
    QCOMPARE(hw.hyst(), 0.12);
}

// A pattern with more bits than outputs loads unmasked (0xff with 4 outputs), but the save writes
// each Output key with one digit per output.
void TestProjectFile::patternWiderThanOutputsSavedNarrow()
{
    Project hw;
    QCOMPARE(readProjectFile(fixtureFile(QStringLiteral("pattern-eight-of-four.prj")), hw),
             LoadResult::Intact);
    QCOMPARE(hw.outputs(), qint16(4));
    QCOMPARE(hw.table()->item(1).bits(), 0xff);
    const QString name = m_dir.filePath(QStringLiteral("narrow.prj"));
    QVERIFY(writeProjectFile(name, hw));
    // 0xff is written as its low four bits, 1111, and pattern 3 is written as 0011.
    QVERIFY(readBytes(name).contains("\r\nOutput01=1111\r\nOutput02=0011\r\nOutput03=0000\r\n"));
}

// Three ways a file is not a project: an Ident in another letter case, no file at all, and an INI
// file of another kind.
void TestProjectFile::notAProjectLeavesRecordUntouched_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Ident in other letter case")
        << fixtureFile(QStringLiteral("ident-other-case.prj"));
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.prj"));
    QTest::newRow("other profile file") << fixtureFile(QStringLiteral("profile-mixed.ini"));
}

void TestProjectFile::notAProjectLeavesRecordUntouched()
{
    QFETCH(QString, file);
    Project hw;
    fillExample(hw);
    hw.setPeriod(99);
    // A copy taken before the load, so the whole table can be compared afterwards.
    const SwitchingTable table = *hw.table();
    QCOMPARE(readProjectFile(file, hw), LoadResult::NotAProject);
    QVERIFY(*hw.table() == table);
    QCOMPARE(table.count(), 3);
    QCOMPARE(hw.period(), 99);
    QCOMPARE(hw.description(), QStringLiteral("Čerpadla hala B"));
    // The text shown for a record never saved or loaded; a rejected load must not stamp it.
    QCOMPARE(hw.dateTimeText(), QStringLiteral("dosud neuloženo"));
}

// A key holding text where a number belongs raises two reports, but the load still returns
// Repaired. The bad values take their defaults and the table keeps its three columns.
void TestProjectFile::valuesOfWrongKindAreReported()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Load> řádek 50."));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Shared.IniFloatGet>"));
    Project hw;
    QCOMPARE(readProjectFile(fixtureFile(QStringLiteral("not-a-number.prj")), hw),
             LoadResult::Repaired);
    QCOMPARE(hw.outputs(), qint16(8));
    QCOMPARE(hw.rangeMax(), 10.0);
    QCOMPARE(fixture.ui.boxes().size(), 2);
    // The second box ends with error number 13 and its text.
    QVERIFY(fixture.ui.texts().at(1).endsWith(QStringLiteral("13 - Neshoda typů")));
    QCOMPARE(hw.table()->count(), 3);
}

void TestProjectFile::damagedValues_data()
{
    // result holds the LoadResult as an int, and columns is the table count after the load.
    QTest::addColumn<QByteArray>("from"); // a line of the example file
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("reports"); // the failure reports, innermost first
    const QStringList none;
    // Output counts no module has are invalid values: repaired to 8 like a missing one.
    QTest::newRow("Outputs 32767")
        << QByteArray("Outputs=6") << QByteArray("Outputs=32767") << 0 << 8 << 3 << none;
    QTest::newRow("Outputs 0") << QByteArray("Outputs=6") << QByteArray("Outputs=0") << 0 << 8 << 3
                               << none;
    QTest::newRow("Outputs -1") << QByteArray("Outputs=6") << QByteArray("Outputs=-1") << 0 << 8
                                << 3 << none;
    QTest::newRow("Outputs 5") << QByteArray("Outputs=6") << QByteArray("Outputs=5") << 0 << 8 << 3
                               << none;
    // 4 is an output count a module has, so it loads as stored and the result differs from the
    // rejected counts.
    QTest::newRow("Outputs 4") << QByteArray("Outputs=6") << QByteArray("Outputs=4") << 1 << 4 << 3
                               << none;
    // Values that end the loading with a failure; what was read up to it stays.
    QTest::newRow("32-digit pattern")
        << QByteArray("Output01=000001") << QByteArray("Output01=" + QByteArray(32, '1')) << 0 << 6
        << 0 << QStringList{QStringLiteral("Chyba v proceduře: <CHardware.Load> řádek 100.")};
    // A converter width no device has fails when the range is derived; the inner report comes
    // first, then the one from Load.
    QTest::newRow("ADconvBits 32767")
        << QByteArray("ADconvBits=8") << QByteArray("ADconvBits=32767") << 0 << 6 << 0
        << QStringList{QStringLiteral("Chyba v proceduře: <CHardware.GetDeviceCompRange>"),
                       QStringLiteral("Chyba v proceduře: <CHardware.Load> řádek 80.")};
    // Equal range ends give no usable range and fail the same way.
    QTest::newRow("rangeMin equal to rangeMax")
        << QByteArray("rangeMin=0") << QByteArray("rangeMin=10") << 0 << 6 << 0
        << QStringList{QStringLiteral("Chyba v proceduře: <CHardware.GetDeviceCompRange>"),
                       QStringLiteral("Chyba v proceduře: <CHardware.Load> řádek 80.")};
}

void TestProjectFile::damagedValues()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, result);
    QFETCH(int, outputs);
    QFETCH(int, columns);
    QFETCH(QStringList, reports);
    // Each row edits one line of the example bytes. The contains check ensures that line exists,
    // so a row cannot pass by editing nothing.
    QByteArray bytes = readBytes(fixtureFile(QStringLiteral("example.prj")));
    QVERIFY(bytes.contains(from + "\r\n"));
    bytes.replace(from + "\r\n", to + "\r\n");
    const QString name = m_dir.filePath(QStringLiteral("damaged.prj"));
    writeBytes(name, bytes);
    UiFixture fixture;
    for (const QString &report : reports)
        fixture.ui.expectOk(report);
    Project hw;
    bool failed = false;
    // The failed flag must be set exactly when a report box was shown.
    QCOMPARE(int(readProjectFile(name, hw, &failed)), result);
    QCOMPARE(failed, !reports.isEmpty());
    QCOMPARE(fixture.ui.boxes().size(), reports.size());
    QCOMPARE(hw.outputs(), qint16(outputs));
    QCOMPARE(hw.table()->count(), columns);
}

// A project another editor saved in UTF-8 reads as UTF-8; saving writes Windows-1250 as always,
// the lines it leaves alone included.
void TestProjectFile::utf8FileReadsAsUtf8AndSavesInCodePage()
{
    QByteArray bytes = readBytes(fixtureFile(QStringLiteral("example.prj")));
    // Replaces the single-byte letter with its UTF-8 form, so the whole file is valid UTF-8.
    bytes.replace("Line001=\xC8"
                  "erpadla h",
                  "Line001=\xC4\x8C"
                  "erpadla h");
    bytes += "[Notes]\r\nWho=\xC5\x99"
             "editel\r\n"; // "ředitel", a key no project reads
    const QString name = m_dir.filePath(QStringLiteral("utf8.prj"));
    // A UTF-8 byte-order mark is put first; the load must honour it and the save must drop it.
    writeBytes(name, "\xEF\xBB\xBF" + bytes);
    Project hw;
    QCOMPARE(readProjectFile(name, hw), LoadResult::Intact);
    QCOMPARE(hw.description(), QStringLiteral("Čerpadla hala B"));
    QVERIFY(writeProjectFile(name, hw));
    const QByteArray saved = readBytes(name);
    QVERIFY(saved.startsWith("[HEADER]\r\n")); // the byte-order mark would name UTF-8
    QVERIFY(saved.contains("Line001=\xC8"
                           "erpadla h\r\n"));
    // The Notes key, which no project reads, is also written back in the single-byte code page.
    QVERIFY(saved.contains("Who=\xF8"
                           "editel\r\n"));
    Project again;
    QCOMPARE(readProjectFile(name, again), LoadResult::Intact);
    QCOMPARE(again.description(), QStringLiteral("Čerpadla hala B"));
}

// An extra fourth column added before the load must be gone afterwards, showing that loading
// replaces the table rather than appending to it.
void TestProjectFile::loadReplacesTheTable()
{
    Project hw;
    fillExample(hw);
    hw.addColumn(Fixed4::fromInt(0), 10.0);
    QCOMPARE(readProjectFile(fixtureFile(QStringLiteral("example.prj")), hw), LoadResult::Intact);
    QCOMPARE(hw.table()->count(), 3);
}

// A one-column project is saved over the three-column example file. Counts and the keys the
// project has are rewritten, while Range02, Range03 and later Line keys stay; the load then
// follows the counts and ignores them.
void TestProjectFile::saveOverLongerProjectKeepsOldKeys()
{
    const QString name = m_dir.filePath(QStringLiteral("longer.prj"));
    writeBytes(name, readBytes(fixtureFile(QStringLiteral("example.prj"))));
    Project hw;
    hw.initTable();
    hw.addColumn(Fixed4::fromInt(5), 10.0);
    hw.setDescription(QStringLiteral("x"));
    QVERIFY(writeProjectFile(name, hw));
    const QByteArray bytes = readBytes(name);
    // Counts and first keys change in place; keys beyond the counts stay.
    QVERIFY(bytes.contains("TableItemsCount=1\r\nDateTime=2004-01-08-14-05-09\r\n[TableRanges]\r\n"
                           "Range01=10\r\nRange02=5.01960784313725\r\nRange03=10\r\n"));
    // Pattern 5 is written with six digits because a new Project keeps 6 outputs; Output02 is the
    // old second key left in place.
    QVERIFY(bytes.contains("Output01=000101\r\nOutput02=000011\r\n"));
    // Line002 is the old second piece, left in place because Length is now 1.
    QVERIFY(bytes.contains("Length=1\r\nLine001=x\r\nLine002=ala B\r\n"));
    Project loaded;
    QCOMPARE(readProjectFile(name, loaded), LoadResult::Intact);
    QCOMPARE(limits(loaded), QList<double>{10.0});
    QCOMPARE(loaded.description(), QStringLiteral("x"));
}

// A Project without a table cannot be saved, and no file is created.
void TestProjectFile::saveWithoutTableWritesNothing()
{
    Project hw;
    const QString name = m_dir.filePath(QStringLiteral("notable.prj"));
    QVERIFY(!writeProjectFile(name, hw));
    QVERIFY(!QFile::exists(name));
}

void TestProjectFile::saveFailureIsNoSuccess_data()
{
    QTest::addColumn<QString>("file");
    // Paths that cannot be opened for writing: one in a missing folder, and the folder itself.
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no-such-folder/a.prj"));
    QTest::newRow("a folder") << m_dir.path();
}

void TestProjectFile::saveFailureIsNoSuccess()
{
    QFETCH(QString, file);
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save>"));
    Project hw;
    fillExample(hw);
    QVERIFY(!writeProjectFile(file, hw));
    QCOMPARE(fixture.ui.boxes().size(), 1);
    // The report text names the path that failed.
    QVERIFY(fixture.ui.texts().first().contains(file));
    // The record does not claim a save that did not happen.
    QCOMPARE(hw.dateTimeText(), QStringLiteral("dosud neuloženo"));
}

void TestProjectFile::saveFailureOnReadOnlyFile()
{
    if (::geteuid() == 0)
        QSKIP("the superuser may write read-only files");
    const QString name = m_dir.filePath(QStringLiteral("readonly.prj"));
    writeBytes(name, readBytes(fixtureFile(QStringLiteral("example.prj"))));
    // The file is made read-only for everyone, so opening it for writing fails and the old bytes
    // must stay.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save>"));
    Project hw;
    fillExample(hw);
    hw.setPeriod(500);
    QVERIFY(!writeProjectFile(name, hw));
    QCOMPARE(readBytes(name), readBytes(fixtureFile(QStringLiteral("example.prj"))));
}

void TestProjectFile::failureInMiddleOfSaveLeavesOldFile()
{
    // Uses its own folder, so the file listing sees only what this save leaves behind.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("old.prj"));
    const QByteArray old = readBytes(fixtureFile(QStringLiteral("example.prj")));
    writeBytes(name, old);
    UiFixture fixture;
    // 40 outputs cannot be written as a pattern: the save fails after the Info keys.
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.GetBit>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.Dec2Bin>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save> řádek 50."));
    Project hw;
    fillExample(hw);
    hw.setHwType(2);
    // 40 outputs make the pattern write fail after part of the file was written. The old file must
    // keep its bytes, and the listing, hidden files included, must show no leftover file.
    hw.setOutputs(40);
    QVERIFY(!writeProjectFile(name, hw));
    QCOMPARE(readBytes(name), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.prj")});
}

void TestProjectFile::dateTimeText_data()
{
    // stored is the raw DateTime value, shown is what readProjectDateTime returns, and reported is
    // whether a box appears.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");
    QTest::newRow("stored form") << QByteArray("2004-01-08-14-05-09") << "8.1.2004 14:05:09"
                                 << false;
    QTest::newRow("blanks around")
        << QByteArray("  2004-12-31-00-00-00 ") << "31.12.2004 0:00:00" << false;
    QTest::newRow("empty") << QByteArray("") << "Neznámé" << false;
    // -100 counts as no date, like an empty value.
    QTest::newRow("marker") << QByteArray("-100") << "Neznámé" << false;
    // Text that is not numbers is shown trimmed, with a report.
    QTest::newRow("not numbers") << QByteArray(" včera ") << "včera" << true;
    QTest::newRow("short") << QByteArray("2004-01-08") << "2004-01-08" << true;
    // A well-formed but impossible date is shown as stored, without a report.
    QTest::newRow("month 13") << QByteArray("2004-13-08-14-05-09") << "2004-13-08-14-05-09"
                              << false;
}

void TestProjectFile::dateTimeText()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(bool, reported);
    const QString name = m_dir.filePath(QStringLiteral("date.prj"));
    QFile::remove(name);
    Project hw;
    hw.initTable();
    QVERIFY(writeProjectFile(name, hw));
    QByteArray bytes = readBytes(name);
    // The č in a row is swapped for its code-page byte, so the edited file stays in the
    // single-byte encoding.
    bytes.replace("DateTime=2004-01-08-14-05-09", "DateTime=" + stored.replace("č", "\xE8"));
    writeBytes(name, bytes);
    UiFixture fixture;
    if (reported)
        fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.LoadDateAndTime>"));
    QCOMPARE(readProjectDateTime(name), shown);
    QCOMPARE(fixture.ui.boxes().size(), reported ? 1 : 0);
    if (!reported) // a DateTime that cannot be read is no repair
        QCOMPARE(readProjectFile(name, hw), LoadResult::Intact);
}

// Each part writer adds its own section to a file not yet present, in call order.
// writeProjectDateTime returns the stamp it wrote and updates the record's shown date.
void TestProjectFile::partsOnTheirOwn()
{
    const QString name = m_dir.filePath(QStringLiteral("parts.prj"));
    QFile::remove(name);
    Project hw;
    hw.setPeriod(2000);
    hw.setDescription(QStringLiteral("komentář"));
    QVERIFY(writeProjectCalibration(name, hw));
    writeProjectDescription(name, hw);
    QCOMPARE(writeProjectDateTime(name, hw), SavedAt);
    QCOMPARE(hw.dateTimeText(), QStringLiteral("8.1.2004 14:05:09"));
    QCOMPARE(readBytes(name), QByteArray("[Calibration]\r\nPeriod=2000\r\nGain=0\r\nZero=0\r\n"
                                         "Hyst=0\r\n[Description]\r\nLength=1\r\nLine001=koment"
                                         "\xE1\xF8\r\n[Info]\r\nDateTime=2004-01-08-14-05-09\r\n"));
    Project loaded;
    // Reading an out-of-bounds period fails but still leaves the record at the bound 1023.
    QVERIFY(!readProjectCalibration(name, loaded)); // 2000 is out of bounds
    QCOMPARE(loaded.period(), 1023);
    QVERIFY(readProjectDescription(name, loaded));
    QCOMPARE(loaded.description(), QStringLiteral("komentář"));
    // A part writer reports an unopenable path through its return value.
    QVERIFY(!writeProjectCalibration(m_dir.filePath(QStringLiteral("no-such-folder/x.prj")), hw));
}

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
