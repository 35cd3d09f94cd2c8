// The current project's document: what marks it modified, which signals the views get, and that
// a replacement takes the whole value.

#include "app/document/projectdocument.h"

#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;

// Each test builds its own ProjectDocument, so no state carries over.
class TestProjectDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDocumentIsUnmodifiedWithoutFile();
    void modifiedChangedOnlyOnChange();
    void descriptionMarksModifiedEvenUnchanged();
    void otherSettersLeaveModifiedAlone();
    void replaceTakesTheWholeValueAndKeepsTheFileState();
    void savedSetsFileDateAndClearsModified();
};

// A fresh document has no table until a project with one is set or replaced in.
void TestProjectDocument::newDocumentIsUnmodifiedWithoutFile()
{
    const ProjectDocument document;
    QVERIFY(!document.isModified());
    QVERIFY(document.fileName().isEmpty());
    QVERIFY(!document.project().table());
}

// The signal fires only on a real transition. The sequence false, true, true, false emits twice,
// first true and then false.
void TestProjectDocument::modifiedChangedOnlyOnChange()
{
    ProjectDocument document;
    QSignalSpy spy(&document, &ProjectDocument::modifiedChanged);
    document.setModified(false);
    document.setModified(true);
    document.setModified(true);
    document.setModified(false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

// Even an empty description written over an empty one marks the document modified.
void TestProjectDocument::descriptionMarksModifiedEvenUnchanged()
{
    ProjectDocument document;
    document.setDescription(QString());
    QVERIFY(document.isModified());
    QCOMPARE(document.project().description(), QString());
}

// The table, parameter, type and calibration setters leave the flag alone, so callers such as the
// lifecycle test's edit set it themselves. Table items are one-based: item(1) is the column added.
// The third calibration value is read back as zero.
void TestProjectDocument::otherSettersLeaveModifiedAlone()
{
    ProjectDocument document;
    QSignalSpy tables(&document, &ProjectDocument::tableChanged);
    QSignalSpy parameters(&document, &ProjectDocument::parametersChanged);
    SwitchingTable table;
    table.add(TableColumn(3, 10.0));
    document.setTable(table);
    document.setParameters(8, 4.0, 20.0);
    document.setHwType(2);
    document.setCalibration(100, 5, -5, 1.5);
    QVERIFY(!document.isModified());
    QCOMPARE(tables.count(), 1);
    QCOMPARE(parameters.count(), 1);
    QCOMPARE(document.project().table()->item(1).bits(), 3);
    QCOMPARE(document.project().outputs(), qint16(8));
    QCOMPARE(document.project().rangeMax(), 20.0);
    QCOMPARE(document.project().hwType(), qint16(2));
    QCOMPARE(document.project().zero(), -5);
}

// Firmware, range code and table all arrive with the copy. The file name and the modified flag set
// before the replace survive it.
void TestProjectDocument::replaceTakesTheWholeValueAndKeepsTheFileState()
{
    ProjectDocument document;
    document.setFileName(QStringLiteral("/p/a.prj"));
    document.setModified(true);
    Project module;
    module.initTable();
    module.addColumn(Fixed4::fromInt(7), 10.0);
    module.setFirmware(2, 5);
    module.setRangeCode(3);
    QSignalSpy replaced(&document, &ProjectDocument::replaced);
    document.replace(module);
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(document.project().version(), quint8(2));
    QCOMPARE(document.project().subversion(), quint8(5));
    QCOMPARE(document.project().rangeCode(), quint8(3));
    QVERIFY(*document.project().table() == *module.table());
    QCOMPARE(document.fileName(), QStringLiteral("/p/a.prj"));
    QVERIFY(document.isModified());
}

// setSaved also stores the date text into the project and emits fileNameChanged once.
void TestProjectDocument::savedSetsFileDateAndClearsModified()
{
    ProjectDocument document;
    document.setModified(true);
    QSignalSpy names(&document, &ProjectDocument::fileNameChanged);
    document.setSaved(QStringLiteral("/p/b.prj"), QStringLiteral("8.1.2004 14:05:09"));
    QCOMPARE(document.fileName(), QStringLiteral("/p/b.prj"));
    QCOMPARE(document.project().dateTimeText(), QStringLiteral("8.1.2004 14:05:09"));
    QVERIFY(!document.isModified());
    QCOMPARE(names.count(), 1);
}

// Only the document model is used, so no widgets and no GUI application are needed.
QTEST_GUILESS_MAIN(TestProjectDocument)
#include "tst_projectdocument.moc"
