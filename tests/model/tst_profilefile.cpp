/*
 * Tests the single-key read and write helpers for profile files, and the ProfileDocument they
 * parse into, against shared fixture files and files written into a temporary folder. Before every
 * test, init sets a Czech user locale with a comma as decimal separator, so number reads and
 * writes are checked against a separator other than the point the file holds. Reads match section
 * and key in any letter case, and the first match wins. Writes replace only the bytes of the one
 * value and add new keys and sections where a later read finds them. Tests that can raise an error
 * box install a scripted user interface through UiFixture.
 */
#include "model/codepage.h"
#include "model/profiledocument.h"
#include "model/profilefile.h"
#include "model/strings.h"
#include "model/userlocale.h"
#include "scripteduserinterface.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Runs once after the last test and undoes the user locale that init and delimiter set.
    void cleanupTestCase() { resetUserLocale(); }

    void keyGet_data();
    void keyGet();
    void missingFileGivesDefault();
    void longValueIsCut();
    void linesEndingInLfAlone();
    void setChangesOnlyThatValue();
    void setAppendsAtEndOfSection();
    void setAppendsNewSectionAndCreatesFile();
    void setKeepsBytesOfOtherLines();
    void valueEndsAtLineBreak();
    void replacedFileKeepsPermissions();
    void savingThroughALink_data();
    void savingThroughALink();
    void floatGet_data();
    void floatGet();
    void floatGetReportsTextThatIsNoNumber();
    void floatText_data();
    void floatText();
    void floatSetIsLocaleIndependent();
    void floatSetReportsFailedWrite();
    void wholeText_data();
    void wholeText();
    void delimiter();
    void documentRoundTripKeepsBytes();
    void numberedValues_data();
    void numberedValues();
    void sectionsOfManyLines();
    void utf8FileReadsAsUtf8();

private:
    // One temporary folder for the whole run: each test uses its own file name in it, floatGet
    // overwrites the same file on every row, and savingThroughALink makes a subfolder for each
    // row.
    QTemporaryDir m_dir;
};

// Runs before each test function, so delimiter finds the comma again even though it switches the
// locale itself.
void TestProfileFile::init()
{
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral(","));
}

// Each row reads one key from the profile-mixed.ini fixture; the expected text is either the
// stored value or the default, when the key, its section or its value is missing.
void TestProfileFile::keyGet_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("value");
    QTest::newRow("key in other letter case") << "Info"
                                              << "HWType"
                                              << "-100"
                                              << "4";
    QTest::newRow("section in other letter case") << "info"
                                                  << "HWTYPE"
                                                  << "-100"
                                                  << "4";
    // The blanks around the key are ignored when matching, but the value comes back exactly as
    // stored after the "=", leading blank included.
    QTest::newRow("blanks around key, value as stored") << "Info"
                                                        << "Outputs"
                                                        << ""
                                                        << " 6";
    // A key that is present with nothing after "=" gives the default, not an empty string.
    QTest::newRow("empty value reads as default") << "Info"
                                                  << "Empty"
                                                  << "-100"
                                                  << "-100";
    QTest::newRow("absent key") << "Info"
                                << "Period"
                                << "-200"
                                << "-200";
    QTest::newRow("absent section") << "Calibration"
                                    << "Period"
                                    << "-200"
                                    << "-200";
    // Only the first "=" separates the name from the value, so later "=" signs and the trailing
    // blanks stay part of the value.
    QTest::newRow("value with = and Czech letters") << "Info"
                                                    << "Comment"
                                                    << "" << QStringLiteral("Čerpadla = hala B  ");
    QTest::newRow("section in capitals") << "TableRanges"
                                         << "range01"
                                         << ""
                                         << "abc";
    // Both names are given in another letter case; the expected 4 comes from the first section
    // with that name.
    QTest::newRow("first section of a repeated name wins") << "INFO"
                                                           << "hwtype"
                                                           << ""
                                                           << "4";
    // A line starting with ";" is no entry, so even its whole text used as a key finds nothing and
    // gives the default "d".
    QTest::newRow("comment line is no entry") << "Info"
                                              << "; hand-edited settings"
                                              << "d"
                                              << "d";
}

// The fixture is read again for each row, so rows do not depend on each other.
void TestProfileFile::keyGet()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, value);
    QCOMPARE(iniKeyGet(fixtureFile("profile-mixed.ini"), section, key, defaultValue), value);
}

// Neither a text read nor a number read of a missing file creates it; both give the caller's
// default.
void TestProfileFile::missingFileGivesDefault()
{
    const QString name = m_dir.filePath(QStringLiteral("none.ini"));
    QCOMPARE(
        iniKeyGet(name, QStringLiteral("Info"), QStringLiteral("HWType"), QStringLiteral("-100")),
        QStringLiteral("-100"));
    QCOMPARE(iniFloatGet(name, QStringLiteral("Info"), QStringLiteral("rangeMax"), 10.0), 10.0);
    QVERIFY(!QFile::exists(name));
}

// The value is 300 letters cycling a to z. A read returns only its first 254 characters, yet the
// file keeps all 300; the letters are ASCII, so toLatin1 gives the bytes as written.
void TestProfileFile::longValueIsCut()
{
    const QString name = m_dir.filePath(QStringLiteral("long.ini"));
    QString value;
    for (int i = 0; i < 300; ++i)
        value += QChar(u'a' + i % 26);
    iniKeySet(name, QStringLiteral("S"), QStringLiteral("K"), value);
    QCOMPARE(iniKeyGet(name, QStringLiteral("S"), QStringLiteral("K"), QString()), value.left(254));
    // The file holds the whole value.
    QVERIFY(readBytes(name).contains(value.toLatin1()));
}

// A file whose lines end in LF alone reads like one with CRLF, including a value with a letter
// beyond ASCII.
void TestProfileFile::linesEndingInLfAlone()
{
    const QString name = fixtureFile("profile-lf.ini");
    QCOMPARE(iniKeyGet(name, QStringLiteral("paths"), QStringLiteral("openpath"), QString()),
             QStringLiteral("/home/jan/prj/čerpadla.prj"));
    QCOMPARE(iniKeyGet(name, QStringLiteral("Preferences"), QStringLiteral("ComPort"), QString()),
             QStringLiteral("2"));
}

// The section and key match in another letter case. The stored key's spelling and the blank before
// "=" stay, and only the text after "=" is replaced: "HWTYPE = 4" becomes "HWTYPE =12".
void TestProfileFile::setChangesOnlyThatValue()
{
    const QString name = m_dir.filePath(QStringLiteral("change.ini"));
    writeBytes(name, "[Info]\r\nHWTYPE = 4\r\nOutputs=6\r\n[Calibration]\r\nPeriod=4\r\n");
    iniKeySet(name, QStringLiteral("info"), QStringLiteral("HWType"), QStringLiteral("12"));
    QCOMPARE(readBytes(name),
             QByteArray("[Info]\r\nHWTYPE =12\r\nOutputs=6\r\n[Calibration]\r\nPeriod=4\r\n"));
}

// A new key goes after the last entry of its section, before the section's blank line; in the last
// section it goes at the end of the file.
void TestProfileFile::setAppendsAtEndOfSection()
{
    const QString name = m_dir.filePath(QStringLiteral("append.ini"));
    writeBytes(name, "[Info]\r\nHWType=4\r\n\r\n[Calibration]\r\nPeriod=4\r\n");
    iniKeySet(name, QStringLiteral("Info"), QStringLiteral("Outputs"), QStringLiteral("6"));
    iniKeySet(name, QStringLiteral("Calibration"), QStringLiteral("Gain"), QStringLiteral("0"));
    QCOMPARE(readBytes(name), QByteArray("[Info]\r\nHWType=4\r\nOutputs=6\r\n\r\n"
                                         "[Calibration]\r\nPeriod=4\r\nGain=0\r\n"));
}

// The first set creates the file, and the second adds a new section after the existing one; the
// letter beyond ASCII is written as a single code-page byte, not as UTF-8.
void TestProfileFile::setAppendsNewSectionAndCreatesFile()
{
    const QString name = m_dir.filePath(QStringLiteral("new.ini"));
    iniKeySet(name, QStringLiteral("HEADER"), QStringLiteral("Ident"),
              QStringLiteral("PROJECT_TORVEL"));
    iniKeySet(name, QStringLiteral("Description"), QStringLiteral("Line001"),
              QStringLiteral("Čerpadla h"));
    QCOMPARE(readBytes(name),
             QByteArray("[HEADER]\r\nIdent=PROJECT_TORVEL\r\n[Description]\r\nLine001=\xC8"
                        "erpadla h\r\n"));
}

// After a set, every LF line end becomes CRLF and the last line gets one too, while all other
// bytes stay as they were, including a byte the code page leaves undefined; that byte still reads
// back as fromCodePage gives it.
void TestProfileFile::setKeepsBytesOfOtherLines()
{
    // A byte the code page leaves undefined, a line without "=", a blank line and LF line ends.
    const QString name = m_dir.filePath(QStringLiteral("keep.ini"));
    writeBytes(name, "junk \x81\x98 line\n[A]\nx=\x81\n\n[B]\ny=1");
    iniKeySet(name, QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2"));
    QCOMPARE(readBytes(name),
             QByteArray("junk \x81\x98 line\r\n[A]\r\nx=\x81\r\n\r\n[B]\r\ny=2\r\n"));
    QCOMPARE(iniKeyGet(name, QStringLiteral("A"), QStringLiteral("x"), QString()),
             fromCodePage("\x81"));
}

// The value is cut at its first line break, so text after the break never reaches the file as
// extra lines or sections.
void TestProfileFile::valueEndsAtLineBreak()
{
    const QString name = m_dir.filePath(QStringLiteral("inject.ini"));
    iniKeySet(name, QStringLiteral("Paths"), QStringLiteral("OpenPath"),
              QStringLiteral("/tmp/a\r\n[Preferences]\r\nComPort=3"));
    QCOMPARE(readBytes(name), QByteArray("[Paths]\r\nOpenPath=/tmp/a\r\n"));
}

// Setting a value replaces the file but keeps its permission bits.
void TestProfileFile::replacedFileKeepsPermissions()
{
    const QString name = m_dir.filePath(QStringLiteral("mode.ini"));
    writeBytes(name, "[A]\r\nx=1\r\n");
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(name, mode));
    iniKeySet(name, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    QCOMPARE(readBytes(name), QByteArray("[A]\r\nx=2\r\n"));
    // The mask keeps the owner, group and other bits and leaves out the bits Qt reports for the
    // user running the test.
    QCOMPARE(QFile::permissions(name) & QFile::Permissions(0x7077), mode); // owner, group, other
}

// A save through a link replaces the file the link names and keeps the link, whatever the link
// is like; nothing else is left in either folder.
void TestProfileFile::savingThroughALink_data()
{
    // The link's own text, so a relative target is resolved from the link's folder.
    QTest::addColumn<QString>("target"); // what the link names, from the link's folder
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file beside it") << QStringLiteral("real.ini") << true;
    QTest::newRow("a file in another folder") << QStringLiteral("other/real.ini") << true;
    // Here the link names a second link, which in turn names other/real.ini.
    QTest::newRow("a link to a file") << QStringLiteral("second link") << true;
    // The target does not exist yet, so the save must create it through the link.
    QTest::newRow("a file not yet there") << QStringLiteral("other/new.ini") << false;
}

void TestProfileFile::savingThroughALink()
{
    QFETCH(QString, target);
    QFETCH(bool, exists);
    // Each row works in a folder named after its data tag, so no row sees another's files.
    const QDir folder(m_dir.filePath(QString::fromUtf8(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral("other")));
    const QString link = folder.filePath(QStringLiteral("settings.ini"));
    QString real = folder.filePath(target);
    // For the chain of links, the file that really gets written is other/real.ini, and "second
    // link" is made to point at it.
    if (target == QStringLiteral("second link")) {
        real = folder.filePath(QStringLiteral("other/real.ini"));
        QVERIFY(QFile::link(QStringLiteral("other/real.ini"), folder.filePath(target)));
    }
    if (exists)
        writeBytes(real, "[A]\r\nx=1\r\n");
    // The link text stays relative, as the data column describes.
    QVERIFY(QFile::link(target, link)); // relative to the link's folder
    const QDir other(folder.filePath(QStringLiteral("other")));
    // The System flag also lists links whose target is missing, so a dangling link left behind
    // would show up in the comparison.
    const auto entries = [](const QDir &dir) {
        return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    };
    // Lists both folders before the save, so any leftover file from the save would make the later
    // comparison fail.
    const QStringList before = entries(folder) + entries(other);
    iniKeySet(link, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    QCOMPARE(readBytes(real), QByteArray("[A]\r\nx=2\r\n"));
    // The link itself must still be a link and not a plain file put in its place.
    QVERIFY(QFileInfo(link).isSymLink());
    QStringList after = entries(folder) + entries(other);
    // When the target was missing, the file the save created is the only new entry allowed.
    if (!exists)
        after.removeOne(QFileInfo(real).fileName());
    QCOMPARE(after, before);
}

// A section of many lines is read with an index of its keys: the first entry of a key still
// counts, a name matches in any letter case, each section keeps its own keys, and a change
// reads back.
void TestProfileFile::sectionsOfManyLines()
{
    // Two sections, each with 50 keys and a repeated " key7 " line at its end. Each value holds
    // its section's header text, so a read shows which section answered.
    QByteArray bytes;
    for (const QByteArray section : {"[A]", "[B]"}) {
        bytes += section + "\r\n";
        for (int i = 0; i < 50; ++i)
            bytes += "Key" + QByteArray::number(i) + "=" + section + QByteArray::number(i) + "\r\n";
        bytes += " key7 =again\r\n";
    }
    ProfileDocument document = ProfileDocument::fromBytes(bytes);
    // The section and key match in other letter case, and the first entry "[A]7" wins over the
    // later "again".
    QCOMPARE(document.value(u"a", u"KEY7"), QStringLiteral("[A]7"));
    QCOMPARE(document.value(u"B", u"key49"), QStringLiteral("[B]49"));
    // An absent key gives a null string, which tells it apart from a key whose value is empty.
    QVERIFY(document.value(u"A", u"Key50").isNull());
    // The repeated key7 line is not counted again, so the count is 50 and not 51.
    QCOMPARE(document.keys(u"A").size(), 50);
    document.setValue(u"A", u"key7", QStringLiteral("new"));
    document.setValue(u"A", u"Key50", QStringLiteral("added"));
    QCOMPARE(document.value(u"A", u"Key7"), QStringLiteral("new"));
    QCOMPARE(document.value(u"A", u"Key50"), QStringLiteral("added"));
    QCOMPARE(document.value(u"B", u"Key7"), QStringLiteral("[B]7"));
    const QByteArray written = document.toBytes();
    QVERIFY(written.contains("Key7=new\r\n"));
    // The new key follows the section's last line, the repeated key7 line, and comes before the
    // next section.
    QVERIFY(written.contains("key7 =again\r\nKey50=added\r\n[B]"));
    // Parsing the written bytes again finds the added key in any letter case.
    QCOMPARE(ProfileDocument::fromBytes(written).value(u"a", u"key50"), QStringLiteral("added"));
}

// Values use a point or the user's comma, an optional sign, exponent and blanks; an empty or
// missing value gives the default 7.25.
void TestProfileFile::floatGet_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << QByteArray("rangeMax=10") << 10.0;
    QTest::newRow("point") << QByteArray("rangeMax=2.5") << 2.5;
    // The comma is read as a decimal point because init made it the user's separator.
    QTest::newRow("user's separator") << QByteArray("rangeMax=2,5") << 2.5;
    QTest::newRow("sign, exponent, blanks") << QByteArray("rangeMax= -1.5E+3 ") << -1500.0;
    QTest::newRow("small exponent") << QByteArray("rangeMax=2.5E-07") << 2.5e-7;
    QTest::newRow("fifteen digits")
        << QByteArray("rangeMax=0.392156862745098") << 0.392156862745098;
    QTest::newRow("empty reads as default") << QByteArray("rangeMax=") << 7.25;
    QTest::newRow("absent reads as default") << QByteArray("other=1") << 7.25;
}

void TestProfileFile::floatGet()
{
    QFETCH(QByteArray, line);
    QFETCH(double, value);
    const QString name = m_dir.filePath(QStringLiteral("float.ini"));
    writeBytes(name, "[Info]\r\n" + line + "\r\n");
    UiFixture fixture;
    QCOMPARE(iniFloatGet(name, QStringLiteral("Info"), QStringLiteral("rangeMax"), 7.25), value);
}

// Each of the three texts, letters, a group separator with a point, and "inf", is rejected. Every
// read returns the default and shows one scripted error box.
void TestProfileFile::floatGetReportsTextThatIsNoNumber()
{
    const QString name = m_dir.filePath(QStringLiteral("abc.ini"));
    UiFixture fixture;
    for (const QByteArray &text : {QByteArray("abc"), QByteArray("1,000.5"), QByteArray("inf")}) {
        writeBytes(name, "[Info]\r\nrangeMax=" + text + "\r\n");
        fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Shared.IniFloatGet> řádek 30."));
        QCOMPARE(iniFloatGet(name, QStringLiteral("Info"), QStringLiteral("rangeMax"), 10.0), 10.0);
    }
    // Three boxes: one for each rejected text, so no text raised more or fewer boxes.
    QCOMPARE(fixture.ui.boxes().size(), 3);
    QCOMPARE(fixture.ui.boxes().first().title, QStringLiteral("Chyba"));
}

// Text has at most 15 significant digits, uses a point, and switches to an E exponent with a sign
// and two digits. For example, 5.019607843137255 rounds to "5.01960784313725"; 123456789012345 has
// 15 digits and stays plain, while 1e15 needs 16 digits and becomes "1E+15".
void TestProfileFile::floatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 10.0 << "10";
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("100 / 255") << 100.0 / 255.0 << "0.392156862745098";
    QTest::newRow("128 counts") << 5.019607843137255 << "5.01960784313725";
    QTest::newRow("negative") << -0.12 << "-0.12";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("small but plain") << 0.0001 << "0.0001";
    QTest::newRow("tiny") << 2.5e-7 << "2.5E-07";
    QTest::newRow("large but plain") << 123456789012345.0 << "123456789012345";
    QTest::newRow("huge") << 1e15 << "1E+15";
}

void TestProfileFile::floatText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(floatToIniText(value), text);
    // Reading the text back gives the value rounded to 15 significant digits; a failed parse gives
    // -1, which no expected value matches.
    QCOMPARE(iniTextToFloat(text).value_or(-1), QString::number(value, 'g', 15).toDouble());
}

// The point is written even though init made the comma the user's separator; a result other than 0
// means the write succeeded.
void TestProfileFile::floatSetIsLocaleIndependent()
{
    const QString name = m_dir.filePath(QStringLiteral("floatset.ini"));
    QVERIFY(iniFloatSet(name, QStringLiteral("Info"), QStringLiteral("rangeMax"), 2.5) != 0);
    QVERIFY(iniFloatSet(name, QStringLiteral("Info"), QStringLiteral("Hyst"), 100.0 / 255) != 0);
    QCOMPARE(readBytes(name), QByteArray("[Info]\r\nrangeMax=2.5\r\nHyst=0.392156862745098\r\n"));
}

// Writing into a missing folder gives 0 and creates no file.
void TestProfileFile::floatSetReportsFailedWrite()
{
    const QString name = m_dir.filePath(QStringLiteral("no-such-folder/a.ini"));
    QCOMPARE(iniFloatSet(name, QStringLiteral("Info"), QStringLiteral("rangeMax"), 2.5), 0);
    QVERIFY(!QFile::exists(name));
}

// Whole numbers are read within -32768 to 32767; blanks around the number are allowed, a leading
// plus, a fraction, letters, empty text and out-of-range values are not, as 40000 shows.
void TestProfileFile::wholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1 stands for no value
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("blanks") << " 7 " << 7;
    QTest::newRow("minus") << "-100" << -100; // fits here, the caller compares markers
    QTest::newRow("fraction") << "2.5" << -1;
    QTest::newRow("plus") << "+3" << -1;
    QTest::newRow("letters") << "4a" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("too wide") << "40000" << -1;
}

void TestProfileFile::wholeText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const std::optional<qint64> whole = iniTextToWhole(text, -32768, 32767);
    // -1 in the table stands for no value, so only the text "-1" itself would be compared as a
    // number.
    if (value == -1 && text != QStringLiteral("-1"))
        QVERIFY(!whole.has_value());
    else
        QCOMPARE(whole.value_or(-999), value);
}

// The first check relies on the comma that init set. After switching to a US English locale, the
// point and the comma group separator come back, and code 1 gives an empty string.
void TestProfileFile::delimiter()
{
    QCOMPARE(Vorlix::delimiter(LocaleDecimalSeparator), QStringLiteral(","));
    setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(Vorlix::delimiter(LocaleDecimalSeparator), QStringLiteral("."));
    QCOMPARE(Vorlix::delimiter(LocaleGroupSeparator), QStringLiteral(","));
    QCOMPARE(Vorlix::delimiter(1), QString());
}

// A parse followed by toBytes gives back every byte of the fixture unchanged.
void TestProfileFile::documentRoundTripKeepsBytes()
{
    const QByteArray bytes = readBytes(fixtureFile("profile-mixed.ini"));
    QVERIFY(!bytes.isEmpty());
    ProfileDocument document = ProfileDocument::fromBytes(bytes);
    QCOMPARE(document.toBytes(), bytes);
    // Many keys of one parsed document read exactly as single-key reads of the file.
    QCOMPARE(iniKeyGet(document, QStringLiteral("Info"), QStringLiteral("hwtype"), QString()),
             QStringLiteral("4"));
    // These overloads read the already parsed document instead of reading the file again.
    QCOMPARE(iniFloatGet(document, QStringLiteral("Info"), QStringLiteral("rangeMax"), 0.0), 2.5);
    QCOMPARE(iniFloatGet(document, QStringLiteral("Info"), QStringLiteral("Outputs"), 0.0), 6.0);
    iniKeySet(document, QStringLiteral("Info"), QStringLiteral("Empty"), QStringLiteral("x"));
    QVERIFY(document.toBytes().contains("\r\nEmpty=x\r\n"));
}

// Keys are a prefix plus a number padded with zeros to at least two digits, counted from 1 to
// last.
void TestProfileFile::numberedValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("values"); // "-" for an absent key
    QTest::newRow("letter case") << QByteArray("[T]\r\nrange01=a\r\nRANGE02=b\r\n") << 3
                                 << QStringList{"a", "b", "-"};
    QTest::newRow("other widths are other keys")
        << QByteArray("[T]\r\nRange1=a\r\nRange001=b\r\nRange02=c\r\n") << 2
        << QStringList{"-", "c"};
    QTest::newRow("first entry wins")
        << QByteArray("[T]\r\nRange01=a\r\nRange01=b\r\n") << 1 << QStringList{"a"};
    QTest::newRow("blanks around the key, empty value")
        << QByteArray("[T]\r\n Range01 = a\r\nRange02=\r\n") << 2 << QStringList{" a", ""};
    // Only the first section whose name matches "T" counts, so the later [t] section is ignored.
    QTest::newRow("first section of the name only")
        << QByteArray("[T]\r\nRange02=b\r\n[U]\r\nRange01=u\r\n[t]\r\nRange01=late\r\n") << 2
        << QStringList{"-", "b"};
    // Range03 is beyond last, Range00 is number zero, and Range and RangeAB have no number, so
    // none of them is found.
    QTest::newRow("beyond last, zero, no number")
        << QByteArray("[T]\r\nRange03=x\r\nRange00=y\r\nRange=z\r\nRangeAB=w\r\n") << 2
        << QStringList{"-", "-"};
    QStringList hundred(100, QStringLiteral("-"));
    hundred[99] = QStringLiteral("x");
    // With numbers up to 100, Range100 is the three-digit key, while Range0100 has an extra zero
    // and is a different key.
    QTest::newRow("three digits") << QByteArray("[T]\r\nRange100=x\r\nRange0100=y\r\n") << 100
                                  << hundred;
}

void TestProfileFile::numberedValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, last);
    QFETCH(QStringList, values);
    const ProfileDocument document = ProfileDocument::fromBytes(bytes);
    // The section is given as "t" in lower case, the width is 2 and the numbers run from 1 to
    // last.
    const QList<ProfileDocument::NumberedValue> found =
        document.numberedValues(u"t", u"Range", 2, last);
    QStringList texts(last, QStringLiteral("-"));
    int previous = 0;
    for (const ProfileDocument::NumberedValue &value : found) {
        // The results must come in rising order with no number twice, and must line up with the
        // table index below.
        QVERIFY(value.number > previous); // rising, each once
        previous = value.number;
        // Raw value bytes are decoded with the code page, just as a single key read does.
        texts[value.number - 1] = fromCodePage(value.bytes);
    }
    QCOMPARE(texts, values);
    // Each agrees with the key read on its own.
    for (int n = 1; n <= last; ++n) {
        // The width 2 is a minimum, so 1 gives "Range01" and 100 gives "Range100".
        const QString key = QStringLiteral("Range%1").arg(n, 2, 10, QLatin1Char('0'));
        QCOMPARE(document.value(u"T", key).isNull(), texts.at(n - 1) == QStringLiteral("-"));
    }
}

// A file another editor saved in UTF-8 reads as UTF-8 and is written back in Windows-1250.
void TestProfileFile::utf8FileReadsAsUtf8()
{
    // A file that is valid UTF-8 is decoded as UTF-8. After one set, the whole file, including the
    // OpenPath line that was not touched, is written back in the code page, and the old value
    // still reads the same.
    const QString name = m_dir.filePath(QStringLiteral("utf8.ini"));
    writeBytes(name, "[Paths]\r\nOpenPath=/home/jan/\xC4\x8D"
                     "erpadla.prj\r\n");
    QCOMPARE(iniKeyGet(name, QStringLiteral("Paths"), QStringLiteral("OpenPath"), QString()),
             QStringLiteral("/home/jan/čerpadla.prj"));
    iniKeySet(name, QStringLiteral("Paths"), QStringLiteral("Other"), QStringLiteral("ř"));
    QCOMPARE(readBytes(name), QByteArray("[Paths]\r\nOpenPath=/home/jan/\xE8"
                                         "erpadla.prj\r\nOther=\xF8\r\n"));
    // Windows-1250 text is no valid UTF-8 and stays as it is.
    QCOMPARE(iniKeyGet(name, QStringLiteral("Paths"), QStringLiteral("OpenPath"), QString()),
             QStringLiteral("/home/jan/čerpadla.prj"));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
