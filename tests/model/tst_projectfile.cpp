#include "model/clock.h"
#include "model/hardware.h"
#include "model/strings.h"
#include "model/userlocale.h"
#include "scripteduserinterface.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QDateTime SavedAt(QDate(2004, 1, 8), QTime(14, 5, 9));

// The PX-26C project with three ranges of the example file.
void fillExample(CHardware &hw)
{
    hw.InitDataTable();
    hw.AddToTable(Fixed4::fromInt(1), 2.5, 0);
    hw.AddToTable(Fixed4::fromInt(3), hw.GetHumanCompRange(Fixed4::fromInt(128)), 0);
    hw.AddToTable(Fixed4::fromInt(32), 10.0, 0);
    hw.setDescription(QStringLiteral("Čerpadla hala B"));
    hw.setHyst(0.12);
}

QList<double> limits(const CHardware &hw)
{
    QList<double> result;
    for (int i = 1; i <= hw.DataTable()->count(); ++i)
        result.append(hw.DataTable()->item(i).rangeMaxTech());
    return result;
}

QList<int> patterns(const CHardware &hw)
{
    QList<int> result;
    for (int i = 1; i <= hw.DataTable()->count(); ++i)
        result.append(hw.DataTable()->item(i).bits());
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
    void loadKeepsTableObjectAndUpdated();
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
    QTemporaryDir m_dir;
};

void TestProjectFile::init()
{
    SetUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    SetDecimalSeparator(QStringLiteral(","));
    SetClock([] { return SavedAt; });
}

void TestProjectFile::cleanup()
{
    SetClock({});
    ResetUserLocale();
}

void TestProjectFile::exampleWrittenByteForByte()
{
    CHardware hw;
    fillExample(hw);
    const QString name = m_dir.filePath(QStringLiteral("example.prj"));
    QVERIFY(hw.Save(name));
    const QByteArray expected = readBytes(fixtureFile(QStringLiteral("example.prj")));
    QVERIFY(expected.startsWith("[HEADER]\r\nIdent=PROJECT_TORVEL\r\n"));
    QCOMPARE(readBytes(name), expected);
    QCOMPARE(hw.DateTime(), QStringLiteral("8.1.2004 14:05:09"));
    QCOMPARE(hw.Filename(), name);
}

void TestProjectFile::exampleLoads()
{
    CHardware hw;
    const QString name = fixtureFile(QStringLiteral("example.prj"));
    QCOMPARE(hw.Load(name), CHardware::LoadIntact);
    QCOMPARE(hw.HWType(), qint16(4));
    QCOMPARE(hw.Outputs(), qint16(6));
    QCOMPARE(limits(hw), (QList<double>{2.5, 5.01960784313725, 10.0}));
    QCOMPARE(patterns(hw), (QList<int>{1, 3, 32}));
    QCOMPARE(hw.Description(), QStringLiteral("Čerpadla hala B"));
    QCOMPARE(hw.DateTime(), QStringLiteral("8.1.2004 14:05:09"));
    QCOMPARE(hw.Hyst(), 0.12);
    QCOMPARE(hw.Filename(), name);
}

void TestProjectFile::roundTrip_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("columns");
    QTest::newRow("Czech letters, line breaks, backslashes")
        << QStringLiteral("Čerpadla ž\r\nhala \\B\\r \\\\ \\l konec\\") << 3;
    QTest::newRow("marker text") << QStringLiteral("-100") << 1;
    QTest::newRow("empty comment, 48 columns") << QString() << 48;
    QTest::newRow("100 columns") << QStringLiteral("x") << 100;
}

void TestProjectFile::roundTrip()
{
    QFETCH(QString, comment);
    QFETCH(int, columns);
    CHardware saved;
    saved.setHWType(7);
    saved.setOutputs(8);
    saved.setRangeMin(0);
    saved.setRangeMax(10);
    saved.InitDataTable();
    for (int i = 1; i <= columns; ++i)
        saved.AddToTable(Fixed4::fromInt(i * 37 % 1024), 10.0 * i / columns, 0);
    saved.setDescription(comment);
    saved.setPeriod(1023);
    saved.setGain(-100);
    saved.setZero(55);
    saved.setHyst(2.98);
    const QString name = m_dir.filePath(QStringLiteral("roundtrip.prj"));
    QFile::remove(name);
    QVERIFY(saved.Save(name));

    CHardware loaded;
    QCOMPARE(loaded.Load(name), CHardware::LoadIntact);
    QCOMPARE(loaded.HWType(), qint16(7));
    QCOMPARE(loaded.Outputs(), qint16(8));
    QCOMPARE(loaded.ADConvBits(), qint16(8));
    QCOMPARE(loaded.rangeMax(), 10.0);
    QCOMPARE(loaded.DataTable()->count(), columns);
    for (int i = 1; i <= columns; ++i) {
        QCOMPARE(loaded.DataTable()->item(i).rangeMaxTech(),
                 QString::number(10.0 * i / columns, 'g', 15).toDouble());
        QCOMPARE(loaded.DataTable()->item(i).bits(), (i * 37 % 1024) & 0xff); // masked to 8
    }
    QCOMPARE(loaded.Description(), comment);
    QCOMPARE(loaded.Period(), 1023);
    QCOMPARE(loaded.Gain(), -100);
    QCOMPARE(loaded.Zero(), 55);
    QCOMPARE(loaded.Hyst(), 2.98);
    QCOMPARE(loaded.Filename(), name);
    QCOMPARE(loaded.DateTime(), QStringLiteral("8.1.2004 14:05:09"));
    QVERIFY(!loaded.Updated());
}

void TestProjectFile::commentPieces_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("25 characters")
        << QStringLiteral("abcdefghijklmnopqrstuvwxy")
        << QByteArray("Length=3\r\nLine001=abcdefghij\r\nLine002=klmnopqrst\r\nLine003=uvwxy\r\n");
    QTest::newRow("line break") << QStringLiteral("a\r\nb")
                                << QByteArray("Length=1\r\nLine001=a\\r\\lb\r\n");
    QTest::newRow("empty") << QString() << QByteArray("Length=0\r\n");
}

void TestProjectFile::commentPieces()
{
    QFETCH(QString, comment);
    QFETCH(QByteArray, stored);
    CHardware hw;
    hw.InitDataTable();
    hw.setDescription(comment);
    const QString name = m_dir.filePath(QStringLiteral("pieces.prj"));
    QFile::remove(name);
    QVERIFY(hw.Save(name));
    QVERIFY(readBytes(name).contains("[Description]\r\n" + stored + "[Calibration]"));
}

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
    QTest::newRow("HWType 12") << "hwtype-12.prj" << 1 << exampleLimits << examplePatterns << 4 << 0
                               << 0.12 << comment;
    QTest::newRow("limits 2.5, 2.5, 7") << "limits-equal.prj" << 4 << QList<double>{2.5, 7.0}
                                        << QList<int>{1, 32} << 4 << 0 << 0.12 << comment;
    QTest::newRow("limits 5, 3, 10") << "limits-falling.prj" << 4 << QList<double>{5.0, 10.0}
                                     << QList<int>{1, 32} << 4 << 0 << 0.12 << comment;
    QTest::newRow("Range02 missing") << "range02-missing.prj" << 4 << QList<double>{2.5, 10.0}
                                     << QList<int>{1, 32} << 4 << 0 << 0.12 << comment;
    QTest::newRow("calibration out of bounds")
        << "calibration-out-of-bounds.prj" << 4 << exampleLimits << examplePatterns << 1023 << -100
        << 3.0 << comment;
    QTest::newRow("no Description section") << "no-description.prj" << 4 << exampleLimits
                                            << examplePatterns << 4 << 0 << 0.12 << QString();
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
    CHardware hw;
    hw.setDescription(QStringLiteral("old comment"));
    QCOMPARE(hw.Load(fixtureFile(file)), CHardware::LoadRepaired);
    QCOMPARE(hw.HWType(), qint16(hwType));
    QCOMPARE(::limits(hw), limits);
    QCOMPARE(::patterns(hw), patterns);
    QCOMPARE(hw.Period(), period);
    QCOMPARE(hw.Gain(), gain);
    QCOMPARE(hw.Hyst(), hyst);
    QCOMPARE(hw.Description(), comment);
    if (file == QStringLiteral("ident-only.prj")) {
        QCOMPARE(hw.Outputs(), qint16(8));
        QCOMPARE(hw.ADConvBits(), qint16(8));
        QCOMPARE(hw.rangeMin(), 0.0);
        QCOMPARE(hw.rangeMax(), 10.0);
        QCOMPARE(hw.DateTime(), QStringLiteral("Neznámé"));
        QCOMPARE(hw.Zero(), 0);
    }
}

void TestProjectFile::handEditedFileLoadsAsStored()
{
    CHardware hw;
    QCOMPARE(hw.Load(fixtureFile(QStringLiteral("hand-edited-lf.prj"))), CHardware::LoadIntact);
    QCOMPARE(hw.HWType(), qint16(4));
    QCOMPARE(hw.ADConvBits(), qint16(8));
    QCOMPARE(limits(hw), (QList<double>{2.5, 10.0}));
    QCOMPARE(patterns(hw), (QList<int>{1, 32}));
    QCOMPARE(hw.Description(), QStringLiteral("a\r\nb"));
    QCOMPARE(hw.Period(), 100);
    QCOMPARE(hw.Gain(), -5);
    QCOMPARE(hw.Zero(), 7);
    QCOMPARE(hw.Hyst(), 0.12);
}

void TestProjectFile::patternWiderThanOutputsSavedNarrow()
{
    CHardware hw;
    QCOMPARE(hw.Load(fixtureFile(QStringLiteral("pattern-eight-of-four.prj"))),
             CHardware::LoadIntact);
    QCOMPARE(hw.Outputs(), qint16(4));
    QCOMPARE(hw.DataTable()->item(1).bits(), 0xff);
    const QString name = m_dir.filePath(QStringLiteral("narrow.prj"));
    QVERIFY(hw.Save(name));
    QVERIFY(readBytes(name).contains("\r\nOutput01=1111\r\nOutput02=0011\r\nOutput03=0000\r\n"));
}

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
    CHardware hw;
    fillExample(hw);
    hw.setPeriod(99);
    const SwitchingTablePtr table = hw.DataTable();
    QCOMPARE(hw.Load(file), CHardware::LoadNotAProject);
    QCOMPARE(hw.DataTable(), table);
    QCOMPARE(table->count(), 3);
    QCOMPARE(hw.Period(), 99);
    QCOMPARE(hw.Description(), QStringLiteral("Čerpadla hala B"));
    QVERIFY(hw.Filename().isEmpty());
    QCOMPARE(hw.DateTime(), QStringLiteral("dosud neuloženo"));
}

void TestProjectFile::valuesOfWrongKindAreReported()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Load> řádek 50."));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Shared.IniFloatGet>"));
    CHardware hw;
    QCOMPARE(hw.Load(fixtureFile(QStringLiteral("not-a-number.prj"))), CHardware::LoadRepaired);
    QCOMPARE(hw.Outputs(), qint16(8));
    QCOMPARE(hw.rangeMax(), 10.0);
    QCOMPARE(fixture.ui.boxes().size(), 2);
    QVERIFY(fixture.ui.texts().at(1).endsWith(QStringLiteral("13 - Neshoda typů")));
    QCOMPARE(hw.DataTable()->count(), 3);
}

void TestProjectFile::loadKeepsTableObjectAndUpdated()
{
    CHardware hw;
    fillExample(hw);
    hw.AddToTable(Fixed4::fromInt(0), 10.0, 0);
    const SwitchingTablePtr table = hw.DataTable(); // as the editor holds it
    hw.setUpdated(true);
    QSignalSpy changes(&hw, &CHardware::OnChange);
    QCOMPARE(hw.Load(fixtureFile(QStringLiteral("example.prj"))), CHardware::LoadIntact);
    QCOMPARE(hw.DataTable(), table);
    QCOMPARE(table->count(), 3);
    QVERIFY(hw.Updated());
    QCOMPARE(changes.count(), 0);
}

void TestProjectFile::saveOverLongerProjectKeepsOldKeys()
{
    const QString name = m_dir.filePath(QStringLiteral("longer.prj"));
    writeBytes(name, readBytes(fixtureFile(QStringLiteral("example.prj"))));
    CHardware hw;
    hw.InitDataTable();
    hw.AddToTable(Fixed4::fromInt(5), 10.0, 0);
    hw.setDescription(QStringLiteral("x"));
    QVERIFY(hw.Save(name));
    const QByteArray bytes = readBytes(name);
    // Counts and first keys change in place; keys beyond the counts stay.
    QVERIFY(bytes.contains("TableItemsCount=1\r\nDateTime=2004-01-08-14-05-09\r\n[TableRanges]\r\n"
                           "Range01=10\r\nRange02=5.01960784313725\r\nRange03=10\r\n"));
    QVERIFY(bytes.contains("Output01=000101\r\nOutput02=000011\r\n"));
    QVERIFY(bytes.contains("Length=1\r\nLine001=x\r\nLine002=ala B\r\n"));
    CHardware loaded;
    QCOMPARE(loaded.Load(name), CHardware::LoadIntact);
    QCOMPARE(limits(loaded), QList<double>{10.0});
    QCOMPARE(loaded.Description(), QStringLiteral("x"));
}

void TestProjectFile::saveWithoutTableWritesNothing()
{
    CHardware hw;
    const QString name = m_dir.filePath(QStringLiteral("notable.prj"));
    QVERIFY(!hw.Save(name));
    QVERIFY(!QFile::exists(name));
    QVERIFY(hw.Filename().isEmpty());
}

void TestProjectFile::saveFailureIsNoSuccess_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no-such-folder/a.prj"));
    QTest::newRow("a folder") << m_dir.path();
}

void TestProjectFile::saveFailureIsNoSuccess()
{
    QFETCH(QString, file);
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save>"));
    CHardware hw;
    fillExample(hw);
    QVERIFY(!hw.Save(file));
    QCOMPARE(fixture.ui.boxes().size(), 1);
    QVERIFY(fixture.ui.texts().first().contains(file));
    // The record does not claim a save that did not happen.
    QVERIFY(hw.Filename().isEmpty());
    QCOMPARE(hw.DateTime(), QStringLiteral("dosud neuloženo"));
}

void TestProjectFile::saveFailureOnReadOnlyFile()
{
    if (::geteuid() == 0)
        QSKIP("the superuser may write read-only files");
    const QString name = m_dir.filePath(QStringLiteral("readonly.prj"));
    writeBytes(name, readBytes(fixtureFile(QStringLiteral("example.prj"))));
    QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save>"));
    CHardware hw;
    fillExample(hw);
    hw.setPeriod(500);
    QVERIFY(!hw.Save(name));
    QCOMPARE(readBytes(name), readBytes(fixtureFile(QStringLiteral("example.prj"))));
}

void TestProjectFile::failureInMiddleOfSaveLeavesOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("old.prj"));
    const QByteArray old = readBytes(fixtureFile(QStringLiteral("example.prj")));
    writeBytes(name, old);
    UiFixture fixture;
    // 40 outputs cannot be written as a pattern: the save fails after the Info keys.
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.GetBit>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <BitWork.Dec2Bin>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.Save> řádek 50."));
    CHardware hw;
    fillExample(hw);
    hw.setHWType(2);
    hw.setOutputs(40);
    QVERIFY(!hw.Save(name));
    QCOMPARE(readBytes(name), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.prj")});
}

void TestProjectFile::dateTimeText_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");
    QTest::newRow("stored form") << QByteArray("2004-01-08-14-05-09") << "8.1.2004 14:05:09"
                                 << false;
    QTest::newRow("blanks around")
        << QByteArray("  2004-12-31-00-00-00 ") << "31.12.2004 0:00:00" << false;
    QTest::newRow("empty") << QByteArray("") << "Neznámé" << false;
    QTest::newRow("marker") << QByteArray("-100") << "Neznámé" << false;
    QTest::newRow("not numbers") << QByteArray(" včera ") << "včera" << true;
    QTest::newRow("short") << QByteArray("2004-01-08") << "2004-01-08" << true;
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
    CHardware hw;
    hw.InitDataTable();
    QVERIFY(hw.Save(name));
    QByteArray bytes = readBytes(name);
    bytes.replace("DateTime=2004-01-08-14-05-09", "DateTime=" + stored.replace("č", "\xE8"));
    writeBytes(name, bytes);
    UiFixture fixture;
    if (reported)
        fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <CHardware.LoadDateAndTime>"));
    QCOMPARE(hw.LoadDateAndTime(name), shown);
    QCOMPARE(fixture.ui.boxes().size(), reported ? 1 : 0);
    if (!reported) // a DateTime that cannot be read is no repair
        QCOMPARE(hw.Load(name), CHardware::LoadIntact);
}

void TestProjectFile::partsOnTheirOwn()
{
    const QString name = m_dir.filePath(QStringLiteral("parts.prj"));
    QFile::remove(name);
    CHardware hw;
    hw.setPeriod(2000);
    hw.setDescription(QStringLiteral("komentář"));
    QVERIFY(hw.SaveCalibData(name));
    hw.SaveDescription(name);
    QCOMPARE(hw.SaveDateAndTime(name), SavedAt);
    QCOMPARE(hw.DateTime(), QStringLiteral("8.1.2004 14:05:09"));
    QCOMPARE(readBytes(name), QByteArray("[Calibration]\r\nPeriod=2000\r\nGain=0\r\nZero=0\r\n"
                                         "Hyst=0\r\n[Description]\r\nLength=1\r\nLine001=koment"
                                         "\xE1\xF8\r\n[Info]\r\nDateTime=2004-01-08-14-05-09\r\n"));
    CHardware loaded;
    QVERIFY(!loaded.LoadCalibData(name)); // 2000 is out of bounds
    QCOMPARE(loaded.Period(), 1023);
    QVERIFY(loaded.LoadDescription(name));
    QCOMPARE(loaded.Description(), QStringLiteral("komentář"));
    QVERIFY(!hw.SaveCalibData(m_dir.filePath(QStringLiteral("no-such-folder/x.prj"))));
}

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
