// Keys set all at once on a file's bytes must give exactly what setting them one by one on the
// file's document gives: the same lines changed, new keys and sections in the same places.

#include "model/profiledocument.h"
#include "model/profiledocumentchanges.h"

#include <QTest>

using namespace Vorlix;

namespace {

struct Key
{
    QString section;
    QByteArray key;
    QString value;
};

// The changes of a small save: keys of two known sections, one of them often absent, with a
// value that holds a line break and one with a letter beyond ASCII.
const QList<Key> &keys()
{
    static const QList<Key> list = {
        {QStringLiteral("Info"), "HWType", QStringLiteral("4")},
        {QStringLiteral("Info"), "Outputs", QStringLiteral("6")},
        {QStringLiteral("Info"), "rangeMax", QStringLiteral("2.5")},
        {QStringLiteral("Description"), "Length", QStringLiteral("2")},
        {QStringLiteral("Description"), "Line001", QStringLiteral("Čerpadla h")},
        {QStringLiteral("Description"), "Line002", QStringLiteral("ala\nB")},
        {QStringLiteral("Info"), "DateTime", QStringLiteral("2004-01-08-14-05-09")},
        {QStringLiteral("Calibration"), "Hyst", QStringLiteral("0.12")},
    };
    return list;
}

QByteArray oneByOne(const QByteArray &file)
{
    ProfileDocument document = ProfileDocument::fromBytes(file);
    for (const Key &k : keys())
        document.setValue(k.section, QString::fromLatin1(k.key), k.value);
    return document.toBytes();
}

QByteArray allAtOnce(const QByteArray &file)
{
    ProfileChanges changes;
    for (const Key &k : keys())
        changes.set(k.section, k.key, QStringView(k.value));
    return changes.appliedTo(file);
}

} // namespace

class TestProfileChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void bytesAndTextValuesAgree();
};

void TestProfileChanges::sameAsOneByOne_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("new file") << QByteArray();
    QTest::newRow("written by a save") << oneByOne(QByteArray());
    QTest::newRow("keys in other case and spelling, blanks around names")
        << QByteArray("[ info ]\r\n  HWTYPE =1\r\noutputs=8\r\n[DESCRIPTION]\r\nlength= 0\r\n");
    QTest::newRow("first entry and first section win")
        << QByteArray("[Info]\r\nHWType=1\r\nHWType=2\r\n[Info]\r\nOutputs=3\r\n[info]\r\n");
    QTest::newRow("new keys before trailing blank lines")
        << QByteArray("[Info]\r\nother=1\r\n\r\n  \r\n[Calibration]\r\n\r\n[End]\r\nx=1\r\n\r\n");
    QTest::newRow("a section of blank lines only") << QByteArray("[Info]\r\n\r\n\r\n");
    QTest::newRow("lines before the first section, comments")
        << QByteArray("Info=1\r\n; note\r\nHWType=9\r\n[Other]\r\nHWType=3\r\n[Info]\r\n;c\r\n");
    QTest::newRow("LF alone, no line end at the end, a CR inside")
        << QByteArray("[Info]\nHWType=1\nodd\rline\n[Description]\nLength=5");
    QTest::newRow("a section line without its bracket, text after it")
        << QByteArray("[Info\r\nHWType=1\r\n  [Description] x\r\nLine001=a\\lb\r\n");
    QTest::newRow("an entry without a name, a line without =")
        << QByteArray("[Info]\r\n=7\r\nHWType\r\nHWType==2=3\r\n");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Info]\r\nHWType=1\r\n");
    QTest::newRow("code page letters") << QByteArray("[Info]\r\n\x8A\xE8=\x9E\r\nOutputs=\xE1\r\n");
    QTest::newRow("valid UTF-8 read as such")
        << QByteArray("\xEF\xBB\xBF[Info]\r\nPopis=\xC4\x8C\xC3\xA1\r\nOutputs=2\r\n");
    QTest::newRow("blank of the code page around a name")
        << QByteArray("[Info]\r\n\xA0HWType\xA0=1\r\n");
    // Sections of many lines are read with an index of their keys.
    QByteArray many = "Lead=1\r\n";
    for (int i = 0; i < 40; ++i)
        many += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    QTest::newRow("sections of many lines")
        << "[Info]\r\n" + many + " hwtype =1\r\nHWType=2\r\n\r\n[Description]\r\n" + many +
               "LENGTH=3\r\n\r\n[Info]\r\n" + many;
    QTest::newRow("many lines before the first section") << many + "HWType=5\r\n[Info]\r\n" + many;
}

void TestProfileChanges::sameAsOneByOne()
{
    QFETCH(QByteArray, file);
    QCOMPARE(allAtOnce(file), oneByOne(file));
}

void TestProfileChanges::bytesAndTextValuesAgree()
{
    // A value given as bytes ends where a text value ends: at a line break or NUL.
    ProfileChanges text;
    ProfileChanges bytes;
    text.set(QStringLiteral("A"), "k", QStringView(u"a\0b", 3));
    bytes.set(QStringLiteral("a"), "k", QByteArrayView("a\0b", 3));
    bytes.appendToValue("more");
    QCOMPARE(text.appliedTo(QByteArray()), QByteArray("[A]\r\nk=a\r\n"));
    QCOMPARE(bytes.appliedTo(QByteArray()), QByteArray("[a]\r\nk=a\r\n"));
}

QTEST_GUILESS_MAIN(TestProfileChanges)
#include "tst_profilechanges.moc"
