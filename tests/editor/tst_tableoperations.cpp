/*
 * Drives TableOperations bound to a project's own switching table through binding, splitting,
 * merging, limit drags, pattern storage and data exchange, and checks the table and the screen
 * positions the operations keep. Each case builds a fresh project with boundTo(), which sets the
 * twips per pixel before bind(), so limits are placed at 15 twips per pixel. Edits are passed the
 * bound table and are refused for any other. Error cases queue the message boxes they expect on a
 * UiFixture, and captions depend on the decimal separator set in initTestCase.
 */
#include "editor/tableoperations.h"
#include "model/failure.h"
#include "model/strings.h"
#include "scripteduserinterface.h"

#include <QTest>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

namespace {

constexpr int W = 300; // 20 pixels at 15 twips per pixel
// One pixel in twips; many of the limits below keep W + P from a neighbour.
constexpr int P = 15;

// A 0 to 10 V project whose table holds (bits, limit) pairs.
std::unique_ptr<Project> project(const QList<QPair<int, double>> &columns, int outputs = 8)
{
    auto hw = std::make_unique<Project>();
    hw->setOutputs(qint16(outputs));
    // With no columns the project is left without a table.
    if (!columns.isEmpty()) {
        hw->initTable();
        for (const auto &[bits, limit] : columns)
            hw->addColumn(Fixed4::fromInt(bits), limit);
    }
    return hw;
}

struct Bound
{
    // The bound table, which the edits are given.
    SwitchingTable &table() { return *hw->table(); }
    // ops is declared after hw, so it is destroyed first, while the project it is bound to still
    // exists.
    std::unique_ptr<Project> hw;
    TableOperations ops;
};

std::unique_ptr<Bound> boundTo(const QList<QPair<int, double>> &columns, int outputs = 8)
{
    auto b = std::make_unique<Bound>();
    b->hw = project(columns, outputs);
    // The pixel size must be known before bind() places the limits.
    b->ops.setTwipsPerPixel(P);
    b->ops.bind(*b->hw);
    return b;
}

// The screen position of every column's right edge, as the operations keep them.
QList<int> positions(const TableOperations &ops)
{
    QList<int> result;
    // Limits are numbered from 1, so limit k is the right edge of column k − 1.
    for (int k = 1; k <= ops.columnCount(); ++k)
        result.append(ops.limitPosition(k));
    return result;
}

QList<int> patterns(const SwitchingTable &t)
{
    QList<int> result;
    for (int i = 1; i <= t.count(); ++i)
        result.append(t.item(i).bits());
    return result;
}

} // namespace

class TestTableOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Captions and the expected strings below use a comma until captions() switches it.
    void initTestCase() { setDecimalSeparator(QStringLiteral(",")); }

    void bindPlacesTheWholeRangeInOneColumn();
    void bindWorksOnTheProjectsOwnTable();
    void bindPlacesLimitsAndTestsValidity();
    void invalidTables_data();
    void invalidTables();
    void zeroRangeIsReported();

    void splitNearTheLowerLimit();
    void splitNearTheUpperLimit();
    void splitFirstColumnHasNoInset();
    void splitKeepsThePatternInBothHalves();
    void splitRefusesANarrowColumn();
    void splitRefusesAFullTable();
    void splitAtExistingLimitCutsTheColumnAbove();
    void splitAtRangeMaxCutsTheLastColumn();
    void splitAtValueSnapsToALevel();

    void merge_data();
    void merge();
    void mergeOneColumnDoesNothing();

    void dragClampsAtMinimumPlusOnePixel();
    void dragSnapsTheValueNotThePosition();
    void dragIgnoresLimitsThatDoNotExist();

    void storePattern();
    void followsWhileTheEditsAreItsOwn();
    void getDataGivesExactValues();
    void setDataReplacesTheTable();
    void setDataFromItself();
    void changeInnerWidth();
    void menuAtFortyEightColumns();
    void captions();
};

void TestTableOperations::bindPlacesTheWholeRangeInOneColumn()
{
    auto b = boundTo({{0, 10.0}});
    QVERIFY(b->hw->table());
    QCOMPARE(b->hw->table()->count(), 1);
    const TableColumn &only = b->hw->table()->item(1);
    QCOMPARE(only.bits(), 0);
    QCOMPARE(only.rangeMaxTech(), 10.0);
    // The one column's limit sits at the full inner width, which bind sets to 78915.
    QCOMPARE(b->ops.limitPosition(1), 78915);
    QCOMPARE(b->ops.metrics().innerWidth, 78915);
    QCOMPARE(b->ops.unit(), QStringLiteral("V"));
}

void TestTableOperations::bindWorksOnTheProjectsOwnTable()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    // The operations hold the project's own table, not a copy, so a split shows in the project.
    QCOMPARE(b->ops.table(), b->hw->table());
    QVERIFY(b->ops.split(b->table(), 0, 1500));
    QCOMPARE(b->hw->table()->count(), 3);
}

void TestTableOperations::bindPlacesLimitsAndTestsValidity()
{
    auto hw = project({{1, 2.5}, {2, 5.0}, {3, 10.0}}, 4);
    TableOperations ops;
    ops.setTwipsPerPixel(P);
    QVERIFY(ops.bind(*hw));
    QCOMPARE(positions(ops), (QList<int>{19725, 39450, 78915}));
    QCOMPARE(ops.outputs(), 4);
    // Columns are counted from 0, so column 1 lies between limits 1 and 2.
    QCOMPARE(ops.columnWidth(1), 39450 - 19725);
}

void TestTableOperations::invalidTables_data()
{
    QTest::addColumn<QList<double>>("limits");
    QTest::newRow("out of order") << QList<double>{5.0, 2.5, 10.0};
    // 5.02 V is only about ten pixels above 5 V, closer than W.
    QTest::newRow("limits 10 pixels apart") << QList<double>{5.0, 5.02, 10.0};
    QTest::newRow("first column narrower than W") << QList<double>{0.01, 10.0};
    QTest::newRow("equal limits") << QList<double>{5.0, 5.0, 10.0};
}

void TestTableOperations::invalidTables()
{
    QFETCH(QList<double>, limits);
    QList<QPair<int, double>> columns;
    for (double limit : limits)
        columns.append({0, limit});
    auto hw = project(columns);
    TableOperations ops;
    ops.setTwipsPerPixel(P);
    // bind() still places every column even when it reports the table invalid.
    QVERIFY(!ops.bind(*hw));
    // Still bound and placed: an invalid table is shown, only reported as invalid.
    QCOMPARE(ops.columnCount(), limits.size());
}

void TestTableOperations::zeroRangeIsReported()
{
    UiFixture fx;
    auto hw = project({{0, 5.0}});
    hw->setRangeMin(5.0);
    hw->setRangeMax(5.0);
    TableOperations ops;
    // The expected boxes are queued in the order they must appear, the innermost procedure first.
    fx.ui.expectOk(QStringLiteral("Chyba v proceduře: <pucSwitches.Tech2Twip> řádek 10."));
    fx.ui.expectOk(QStringLiteral("Chyba v proceduře: <pucSwitches.Tech2Twip>"));
    fx.ui.expectOk(QStringLiteral("Chyba v proceduře: <pucSwitches.TableValidityTest>"));
    QVERIFY(!ops.bind(*hw));
    // No queued answer is left over, so every expected box was shown.
    QCOMPARE(fx.ui.pendingAnswers(), 0);
    QVERIFY(fx.ui.boxes().first().text.endsWith(QStringLiteral("11 - Dělení nulou")));
}

void TestTableOperations::splitNearTheLowerLimit()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    // A click 5 pixels above the limit at 39450 is 3 pixels inside the grid (2-pixel inset).
    QVERIFY(b->ops.split(b->table(), 1, 3 * P));
    QCOMPARE(positions(b->ops), (QList<int>{39450, 39450 + W + P, 78915}));
}

void TestTableOperations::splitNearTheUpperLimit()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    // 5 pixels below the top at 78915: grid x = 78915 - 75 - (39450 + 30).
    QVERIFY(b->ops.split(b->table(), 1, 78915 - 5 * P - 39450 - 2 * P));
    QCOMPARE(positions(b->ops), (QList<int>{39450, 78915 - W - P, 78915}));
}

void TestTableOperations::splitFirstColumnHasNoInset()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    // The first column has no inset, so the offset is the position itself.
    QVERIFY(b->ops.split(b->table(), 0, 1500));
    QCOMPARE(b->ops.limitPosition(1), 1500);
    // The stored value is snapped to a level, not the exact value of 1500 twips.
    QCOMPARE(b->hw->table()->item(1).rangeMaxTech(), b->ops.twipToTech(1500));
}

void TestTableOperations::splitKeepsThePatternInBothHalves()
{
    auto b = boundTo({{0b101, 5.0}, {0b010, 10.0}});
    QVERIFY(b->ops.split(b->table(), 1, 3000));
    // Both halves keep the split column's pattern, 0b010.
    QCOMPARE(patterns(*b->hw->table()), (QList<int>{0b101, 0b010, 0b010}));
    // The new limit sits where clicked (plus the 3-pixel inset) and its value on a level.
    const TableColumn &cut = b->hw->table()->item(2);
    QCOMPARE(b->ops.limitPosition(2), 39450 + 3000 + 3 * P);
    QCOMPARE(cut.rangeMaxTech(), b->ops.twipToTech(39450 + 3045));
}

void TestTableOperations::splitRefusesANarrowColumn()
{
    // A column one level (about 20 pixels) wide.
    auto b = boundTo({{1, 2 * 10.0 / 255}, {2, 3 * 10.0 / 255}, {4, 10.0}});
    const int before = b->hw->table()->count();
    // Both halves need at least W, so a column under 2 W cannot be split.
    QVERIFY(b->ops.columnWidth(1) < 2 * W);
    QVERIFY(!b->ops.split(b->table(), 1, 150));
    QCOMPARE(b->hw->table()->count(), before);
}

void TestTableOperations::splitRefusesAFullTable()
{
    QList<QPair<int, double>> columns;
    for (int i = 1; i <= 48; ++i)
        columns.append({i, i * 10.0 / 48});
    auto b = boundTo(columns);
    QVERIFY(!b->ops.split(b->table(), 3, 600));
    int position = 0;
    // At 48 columns the value split is refused as well, and the table stays at 48.
    QVERIFY(!b->ops.splitAtValue(b->table(), 1.0, position));
    QCOMPARE(b->hw->table()->count(), 48);
}

void TestTableOperations::splitAtExistingLimitCutsTheColumnAbove()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    int position = 0;
    QVERIFY(b->ops.splitAtValue(b->table(), 5.0, position));
    // 5 V lands exactly on limit 1, so the column above it is cut W + P past that limit.
    QCOMPARE(position, 39450);
    QCOMPARE(positions(b->ops), (QList<int>{39450, 39450 + W + P, 78915}));
    QCOMPARE(patterns(*b->hw->table()), (QList<int>{1, 2, 2}));
}

void TestTableOperations::splitAtRangeMaxCutsTheLastColumn()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    int position = 0;
    QVERIFY(b->ops.splitAtValue(b->table(), 10.0, position));
    QCOMPARE(position, 78915);
    // At the range top there is no column above, so the last column is cut W + P below its top.
    QCOMPARE(positions(b->ops), (QList<int>{39450, 78915 - W - P, 78915}));
}

void TestTableOperations::splitAtValueSnapsToALevel()
{
    auto b = boundTo({{1, 10.0}});
    int position = 0;
    QVERIFY(b->ops.splitAtValue(b->table(), 3.3, position));
    QCOMPARE(position, b->ops.techToTwip(3.3));
    const TableColumn &cut = b->hw->table()->item(1);
    QCOMPARE(b->ops.limitPosition(1), position);
    // 3.3 V is 84.15 levels, so the stored value is level 84.
    QCOMPARE(cut.rangeMaxTech(), 84 * 10.0 / 255);
}

void TestTableOperations::merge_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("toLeft");
    QTest::addColumn<QList<int>>("bits");
    QTest::addColumn<QList<double>>("limits");
    // Columns A (1) to 2.5 V, B (2) to 5 V, C (4) to 10 V.
    QTest::newRow("middle left") << 1 << true << QList<int>{2, 4} << QList<double>{5.0, 10.0};
    QTest::newRow("middle right") << 1 << false << QList<int>{1, 2} << QList<double>{2.5, 10.0};
    // The first column has nothing on its left, so it merges right; likewise the last merges left.
    QTest::newRow("first left merges right")
        << 0 << true << QList<int>{1, 4} << QList<double>{5.0, 10.0};
    QTest::newRow("last right merges left")
        << 2 << false << QList<int>{1, 4} << QList<double>{2.5, 10.0};
}

void TestTableOperations::merge()
{
    QFETCH(int, column);
    QFETCH(bool, toLeft);
    QFETCH(QList<int>, bits);
    QFETCH(QList<double>, limits);
    auto b = boundTo({{1, 2.5}, {2, 5.0}, {4, 10.0}});
    QVERIFY(b->ops.merge(b->table(), column, toLeft));
    const SwitchingTable &t = *b->hw->table();
    QCOMPARE(patterns(t), bits);
    QList<double> got;
    for (int i = 1; i <= t.count(); ++i)
        got.append(t.item(i).rangeMaxTech());
    QCOMPARE(got, limits);
}

void TestTableOperations::mergeOneColumnDoesNothing()
{
    auto b = boundTo({{7, 10.0}});
    // One column has no neighbour, so both directions return false and leave the pattern
    // untouched.
    QVERIFY(!b->ops.merge(b->table(), 0, true));
    QVERIFY(!b->ops.merge(b->table(), 0, false));
    QCOMPARE(b->hw->table()->count(), 1);
    QCOMPARE(b->hw->table()->item(1).bits(), 7);
}

void TestTableOperations::dragClampsAtMinimumPlusOnePixel()
{
    auto b = boundTo({{1, 2.5}, {2, 5.0}, {4, 10.0}});
    int shift = 100000;
    QVERIFY(b->ops.moveLimit(b->table(), 1, shift));
    // The limit can move until column 1 is W + P wide: 39450 − 19725 − 315 = 19410.
    QCOMPARE(shift, 39450 - 19725 - W - P);
    QCOMPARE(b->ops.columnWidth(1), W + P);
    // Further right: nothing left to give.
    shift = P;
    QVERIFY(!b->ops.moveLimit(b->table(), 1, shift));
    // A refused move returns false and sets the shift to 0.
    QCOMPARE(shift, 0);

    auto fresh = boundTo({{1, 2.5}, {2, 5.0}, {4, 10.0}});
    shift = -100000;
    QVERIFY(fresh->ops.moveLimit(fresh->table(), 2, shift));
    QCOMPARE(shift, -(39450 - 19725 - W - P));
    QCOMPARE(fresh->ops.columnWidth(1), W + P);
}

void TestTableOperations::dragSnapsTheValueNotThePosition()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    for (int step : {P, 2 * P, -7 * P, 13}) {
        int shift = step;
        const int before = b->ops.limitPosition(1);
        QVERIFY(b->ops.moveLimit(b->table(), 1, shift));
        QCOMPARE(shift, step);
        // The position moves by the exact step, even 13 twips, which is not a whole pixel.
        QCOMPARE(b->ops.limitPosition(1), before + step);
        const double value = b->hw->table()->item(1).rangeMaxTech();
        const double level = value * 255 / 10.0;
        // The stored value, however, lies on a whole level.
        QCOMPARE(level, std::round(level));
        QCOMPARE(value, b->ops.twipToTech(before + step));
    }
}

void TestTableOperations::dragIgnoresLimitsThatDoNotExist()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    for (int limit : {0, 2, -1}) {
        int shift = 150;
        // Limit 2 is the range top, and 0 and −1 do not exist; none of them move.
        QVERIFY(!b->ops.moveLimit(b->table(), limit, shift));
        QCOMPARE(shift, 0);
    }
    QCOMPARE(positions(b->ops), (QList<int>{39450, 78915}));
}

void TestTableOperations::storePattern()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    // Column 1, counted from 0, is the second one.
    b->ops.storePattern(b->table(), 1, 0xA5);
    QCOMPARE(patterns(*b->hw->table()), (QList<int>{1, 0xA5}));
}

void TestTableOperations::followsWhileTheEditsAreItsOwn()
{
    auto b = boundTo({{1, 2.5}, {2, 5.0}, {4, 10.0}});
    QVERIFY(b->ops.isFollowing());
    QVERIFY(b->ops.split(b->table(), 0, 1500));
    int shift = 10 * P;
    QVERIFY(b->ops.moveLimit(b->table(), 2, shift));
    QVERIFY(b->ops.merge(b->table(), 3, true));
    QVERIFY(b->ops.isFollowing());
    // The table changed behind the layout (undo, a Write): the layout no longer shows it.
    b->table().item(1).setRangeMaxTech(1.0);
    // An edit made straight on the table, not through the operations, makes the layout stop
    // following it.
    QVERIFY(!b->ops.isFollowing());
    // Binding again places the limits from the table and restores following.
    b->ops.bind(*b->hw);
    QVERIFY(b->ops.isFollowing());
    b->table().remove(1);
    QVERIFY(!b->ops.isFollowing());
    // A table that is not the bound one is refused.
    UiFixture fx;
    fx.ui.expectOk(QStringLiteral("Chyba v proceduře: <pucSwitches.Split> řádek 10."));
    SwitchingTable other = b->table();
    // The copy is a different table from the bound one, so the split is refused with an error box.
    QVERIFY(!b->ops.split(other, 0, 1500));
}

void TestTableOperations::getDataGivesExactValues()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    SwitchingTable out;
    // getData appends, so the column already in it stays and the result has 3 columns.
    out.add(TableColumn(9, 1.0)); // not emptied first
    b->ops.getData(out);
    QCOMPARE(out.count(), 3);
    // The value comes from the position scaled precisely, not rounded to a level.
    QCOMPARE(out.item(2).rangeMaxTech(), 39450 * 10.0 / 78915);
    QCOMPARE(out.item(2).bits(), 1);
    QCOMPARE(out.item(3).rangeMaxTech(), 10.0);
}

void TestTableOperations::setDataReplacesTheTable()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    SwitchingTable in;
    in.add(TableColumn(3, 2.5));
    in.add(TableColumn(6, 10.0));
    const SwitchingTable *own = b->hw->table();
    b->ops.setData(b->table(), in);
    // The table object stays the same; only its contents and the placed limits change.
    QCOMPARE(b->hw->table(), own);
    QCOMPARE(patterns(*own), (QList<int>{3, 6}));
    QCOMPARE(positions(b->ops), (QList<int>{19725, 78915}));
}

void TestTableOperations::setDataFromItself()
{
    auto b = boundTo({{1, 5.0}, {2, 10.0}});
    // Source and target are the same table, and the contents survive unchanged.
    b->ops.setData(b->table(), b->table());
    QCOMPARE(patterns(*b->hw->table()), (QList<int>{1, 2}));
    QCOMPARE(positions(b->ops), (QList<int>{39450, 78915}));
}

void TestTableOperations::changeInnerWidth()
{
    auto b = boundTo({{1, 2.5}, {2, 5.0}, {4, 10.0}});
    QVERIFY(b->ops.changeInnerWidth(78915 * 2));
    // Positions scale with the width: 19725 × 2 = 39450 and 39450 × 2 = 78900, while the values
    // stay as they were.
    QCOMPARE(positions(b->ops), (QList<int>{39450, 78900, 157830}));
    QCOMPARE(b->hw->table()->item(2).rangeMaxTech(), 5.0);
    QCOMPARE(b->ops.metrics().innerWidth, 157830);
    // Shrinking until a column gets narrower than W is refused and changes nothing.
    QVERIFY(!b->ops.changeInnerWidth(1000));
    QCOMPARE(b->ops.metrics().innerWidth, 157830);
    QCOMPARE(positions(b->ops), (QList<int>{39450, 78900, 157830}));
    // A zero width is refused too.
    QVERIFY(!b->ops.changeInnerWidth(0));
}

void TestTableOperations::menuAtFortyEightColumns()
{
    QList<QPair<int, double>> columns;
    for (int i = 1; i <= 48; ++i)
        columns.append({i, i * 10.0 / 48});
    auto b = boundTo(columns);
    for (int c : {0, 20, 47}) {
        const MenuState state = b->ops.menuState(c);
        // At 48 columns no split is offered for any column.
        QVERIFY(!state.splitHere);
        QVERIFY(!state.splitAtValue);
    }
    QCOMPARE(b->ops.menuState(0).mergeLeft, false);
    QCOMPARE(b->ops.menuState(47).mergeRight, false);
}

void TestTableOperations::captions()
{
    QCOMPARE(TableOperations::limitCaption(3.5), QStringLiteral("3,500"));
    QCOMPARE(TableOperations::limitCaption(0.0), QStringLiteral("0,000"));
    // 127 levels is 4.98039 V, shown with three decimals as 4,980.
    QCOMPARE(TableOperations::limitCaption(127 * 10.0 / 255), QStringLiteral("4,980"));
    QCOMPARE(TableOperations::limitCaption(10.0), QStringLiteral("10,000"));
    setDecimalSeparator(QStringLiteral("."));
    QCOMPARE(TableOperations::limitCaption(0.4), QStringLiteral("0.400"));
    // The comma is set back for any later case.
    setDecimalSeparator(QStringLiteral(","));
}

QTEST_GUILESS_MAIN(TestTableOperations)
#include "tst_tableoperations.moc"
