/*
 * Tests the hardware catalogue. defineHwList fills hwList, rangeTable and outputsTable, which are
 * read through operator() from 1 to upperBound. hwTypeFromModuleCode maps a module code to a list
 * entry, and unknown codes fall to the entry named KL-28A. isHwCompatible picks the types matching
 * an outputs table index. outputsTableIndex and rangeTableIndex find selection rows.
 */
#include "model/catalogue.h"

#include <QTest>

using namespace Vorlix;

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsHaveTheirBounds();
    void newProjectTypeIsPx26c();
    void moduleCodes_data();
    void moduleCodes();
    void compatibleTypes_data();
    void compatibleTypes();
    void selectionLookups();
};

void TestCatalogue::listsHaveTheirBounds()
{
    // Later slots read hwList without calling defineHwList and rely on this slot running first, as
    // QTest runs slots in declaration order.
    defineHwList();
    QCOMPARE(hwList().upperBound(), 9);
    QCOMPARE(rangeTable().upperBound(), 1);
    QCOMPARE(outputsTable().upperBound(), 3);
    for (int i = 1; i <= hwList().upperBound(); ++i) {
        // Every entry has 8 converter bits, unit V and HasHyst 1.
        QCOMPARE(hwList()(i).ADConvBits, qint16(8));
        QCOMPARE(hwList()(i).Unit, QStringLiteral("V"));
        QCOMPARE(hwList()(i).HasHyst, quint8(1));
    }
    QCOMPARE(hwList()(1).Name, QStringLiteral("KL-28A"));
    QCOMPARE(hwList()(9).Name, QStringLiteral("MV-26B"));
}

void TestCatalogue::newProjectTypeIsPx26c()
{
    QCOMPARE(hwList()(4).Name, QStringLiteral("PX-26C"));
    QCOMPARE(hwList()(4).Outputs, qint16(6));
}

void TestCatalogue::moduleCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outputs");
    QTest::newRow("1") << 1 << "PX-24C" << 4;
    QTest::newRow("2") << 2 << "PX-26C" << 6;
    QTest::newRow("3") << 3 << "PX-28C" << 8;
    QTest::newRow("4") << 4 << "MV-28B" << 8;
    QTest::newRow("5") << 5 << "KL-28A" << 8;
    // Codes outside 1 to 5 give the same entry as code 5.
    QTest::newRow("0 unknown") << 0 << "KL-28A" << 8;
    QTest::newRow("9 unknown") << 9 << "KL-28A" << 8;
}

void TestCatalogue::moduleCodes()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(int, outputs);
    const HWDef &def = hwList()(hwTypeFromModuleCode(code));
    QCOMPARE(def.Name, name);
    QCOMPARE(int(def.Outputs), outputs);
}

void TestCatalogue::compatibleTypes_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("4 outputs") << 4 << QList<int>{3, 6, 8};
    QTest::newRow("6 outputs") << 6 << QList<int>{4, 7, 9};
    QTest::newRow("8 outputs") << 8 << QList<int>{1, 2, 5};
}

void TestCatalogue::compatibleTypes()
{
    QFETCH(int, outputs);
    QFETCH(QList<int>, types);
    QList<int> compatible;
    for (int t = 1; t <= hwList().upperBound(); ++t) {
        // The second argument is 1 here; with 0 even the first of the listed types is refused.
        if (isHwCompatible(t, 1, outputsTableIndex(outputs)))
            compatible.append(t);
    }
    QCOMPARE(compatible, types);
    QVERIFY(!isHwCompatible(types.first(), 0, outputsTableIndex(outputs)));
}

void TestCatalogue::selectionLookups()
{
    // Five outputs give index 0 and eight the last index, 3; 0 to 10 V gives 1, the range table's
    // upper bound, and 0 to 5 V gives 0.
    QCOMPARE(outputsTableIndex(5), 0);
    QCOMPARE(outputsTableIndex(8), 3);
    QCOMPARE(rangeTableIndex(0, 10, QStringLiteral("V")), 1);
    QCOMPARE(rangeTableIndex(0, 5, QStringLiteral("V")), 0);
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
