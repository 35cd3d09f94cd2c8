/*
 * Tests OutputCheckGrid, a column of up to sixteen checkable rows whose checked state is one bit
 * mask. Each test builds its own grid: a bare one for the row and mask rules, or the shown `Grid`
 * fixture for mouse and painting tests. The fixture uses 15 twips per pixel and 210-twip rows, so
 * widget pixels, row numbers and the twip coordinates in signals and `rowAt` can all be worked out
 * by hand. Signal spies capture each emission, and `mask` turns a Fixed4 argument back into an
 * integer for comparison.
 */
#include "editor/outputcheckgrid.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;

namespace {

// At 15 twips per pixel, a 210-twip row is 210 / 15 = 14 pixels high.
constexpr int RowPixels = 14; // 210 twips

// A grid as the editor sets it up: 14-pixel rows, 40 pixels wide, shown.
struct Grid
{
    explicit Grid(int rows, qint64 flags = 0)
    {
        // Twip coordinates, such as those `rowAt` takes and those the release signal reports, are
        // pixels times 15 on both axes.
        grid.setTwipScale({15.0, 15.0});
        // Redraw is held off while rows, size and flags are set, and switched back on before the
        // grid is shown.
        grid.setDoRedraw(false);
        grid.setRowHeight(210);
        grid.addRows(rows);
        // The height is exactly rows times 14, so no empty band lies below the last row unless a
        // test resizes the grid.
        grid.resize(40, rows * RowPixels);
        grid.setStateFlags(Fixed4::fromInt(flags));
        grid.setDoRedraw(true);
        grid.show();
    }
    // The centre of row r: x 20 is half of the 40-pixel width, and row 2 gives y = 2 * 14 + 7 =
    // 35.
    QPoint row(int r) const { return QPoint(20, r * RowPixels + RowPixels / 2); }
    OutputCheckGrid grid;
};

qint64 mask(const QVariant &v)
{
    // Signals carry the mask as a Fixed4 inside a QVariant; this returns it as a plain integer.
    return v.value<Fixed4>().toInt64();
}

} // namespace

class TestCheckGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsStopAtSixteen();
    void removeRowsStopsAtZeroAndClearsBits();
    void stateFlagsStr();
    void settingStateFlagsRaisesOnChangeAll();
    void toggleOnRelease();
    void releaseOutsideTheRowsTogglesNothing();
    void otherButtonsNeverToggle_data();
    void otherButtonsNeverToggle();
    void clickIndex_data();
    void clickIndex();
    void cellsShowRowNumbersInTheirColours();
};

void TestCheckGrid::rowsStopAtSixteen()
{
    OutputCheckGrid grid;
    QCOMPARE(grid.rows(), qint16(0));
    // A new grid has no rows and a row height of 195 until setRowHeight changes it.
    QCOMPARE(grid.rowHeight(), qint16(195));
    // addRows returns the new count, capped at 16: 8 + 8 reaches 16, and one more row is refused,
    // leaving 16.
    QCOMPARE(grid.addRows(8), 8);
    QCOMPARE(grid.addRows(8), 16);
    QCOMPARE(grid.addRows(1), 16);
    QCOMPARE(grid.rows(), qint16(16));
}

void TestCheckGrid::removeRowsStopsAtZeroAndClearsBits()
{
    OutputCheckGrid grid;
    grid.addRows(6);
    grid.setStateFlags(Fixed4::fromInt(0b111111));
    // Removing rows also clears their bits: 6 rows become 4, and 0b111111 drops bits 4 and 5 to
    // leave 0b1111.
    QCOMPARE(grid.removeRows(2), 4);
    QCOMPARE(grid.stateFlags().toInt64(), 0b1111);
    QCOMPARE(grid.addRows(2), 6);
    QCOMPARE(grid.stateFlags().toInt64(), 0b1111); // new rows start unchecked
    // Removing more rows than exist stops at zero and clears the whole mask.
    QCOMPARE(grid.removeRows(100), 0);
    QCOMPARE(grid.stateFlags().toInt64(), 0);
}

void TestCheckGrid::stateFlagsStr()
{
    OutputCheckGrid grid;
    grid.addRows(4);
    grid.setStateFlags(Fixed4::fromInt(5));
    // One digit per row with the highest row first: with 4 rows, 5 = 0b0101 reads "0101", and row
    // 0 is the last digit.
    QCOMPARE(grid.stateFlagsStr(), QStringLiteral("0101"));
    // The cell text is the row number, with any prefix put in front of it.
    QCOMPARE(grid.cellText(2), QStringLiteral("2"));
    grid.setCellPrefix(QStringLiteral("Q"));
    QCOMPARE(grid.cellText(0), QStringLiteral("Q0"));
}

void TestCheckGrid::settingStateFlagsRaisesOnChangeAll()
{
    OutputCheckGrid grid;
    grid.addRows(4);
    QSignalSpy all(&grid, &OutputCheckGrid::stateFlagsChanged);
    QSignalSpy change(&grid, &OutputCheckGrid::cellToggled);
    // Setting the whole mask raises stateFlagsChanged once with the new value and never
    // cellToggled.
    grid.setStateFlags(Fixed4::fromInt(9));
    QCOMPARE(all.count(), 1);
    QCOMPARE(mask(all.first().at(0)), 9);
    QCOMPARE(change.count(), 0);
}

void TestCheckGrid::toggleOnRelease()
{
    // Eight rows, with row 0 already checked.
    Grid g(8, 0b1);
    QSignalSpy change(&g.grid, &OutputCheckGrid::cellToggled);
    QSignalSpy down(&g.grid, &OutputCheckGrid::mousePressed);
    QSignalSpy up(&g.grid, &OutputCheckGrid::mouseReleased);
    // The press reports its row through mousePressed but toggles nothing yet.
    QTest::mousePress(&g.grid, Qt::LeftButton, {}, g.row(2));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.first().at(0).toInt(), 2);
    QCOMPARE(change.count(), 0);
    // The row under the release is the one toggled, not the pressed row: row 5 is added to row 0,
    // giving 0b100001, and cellToggled's second argument is the row, 5.
    QTest::mouseRelease(&g.grid, Qt::LeftButton, {}, g.row(5));
    QCOMPARE(change.count(), 1);
    QCOMPARE(mask(change.first().at(0)), 0b100001);
    QCOMPARE(change.first().at(1).value<quint8>(), quint8(5));
    QCOMPARE(up.count(), 0); // the left button is reported by OnChange only
    QVERIFY(g.grid.isChecked(5));
    QVERIFY(!g.grid.isChecked(2));

    // A click on the checked row 0 unchecks it, so 0b100001 becomes 0b100000.
    QTest::mouseClick(&g.grid, Qt::LeftButton, {}, g.row(0));
    QCOMPARE(mask(change.last().at(0)), 0b100000);
}

void TestCheckGrid::releaseOutsideTheRowsTogglesNothing()
{
    Grid g(4);
    // Four rows fill only 4 * 14 = 56 of the grid's 100 pixels.
    g.grid.resize(40, 100); // taller than its rows
    QSignalSpy change(&g.grid, &OutputCheckGrid::cellToggled);
    QTest::mousePress(&g.grid, Qt::LeftButton, {}, g.row(1));
    // y = 58 lies inside the widget but below the last row, so the release hits no row.
    QTest::mouseRelease(&g.grid, Qt::LeftButton, {}, QPoint(20, 4 * RowPixels + 2));
    QTest::mousePress(&g.grid, Qt::LeftButton, {}, g.row(1));
    // x = 60 is beyond the 40-pixel width.
    QTest::mouseRelease(&g.grid, Qt::LeftButton, {}, QPoint(60, 20)); // right of the grid
    QCOMPARE(change.count(), 0);
    QCOMPARE(g.grid.stateFlags().toInt64(), 0);
}

void TestCheckGrid::otherButtonsNeverToggle_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("code");
    // The integer code each button is reported with in mouseReleased.
    QTest::newRow("right") << Qt::RightButton << 2;
    QTest::newRow("middle") << Qt::MiddleButton << 4;
}

void TestCheckGrid::otherButtonsNeverToggle()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, code);
    Grid g(8);
    QSignalSpy change(&g.grid, &OutputCheckGrid::cellToggled);
    QSignalSpy down(&g.grid, &OutputCheckGrid::mousePressed);
    QSignalSpy up(&g.grid, &OutputCheckGrid::mouseReleased);
    // Shift is held down so that the reported shift state can be checked as 1.
    QTest::mouseClick(&g.grid, button, Qt::ShiftModifier, g.row(3));
    QCOMPARE(change.count(), 0);
    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
    // mouseReleased carries the row, the button code, the shift state, and x and y in twips: x =
    // 20 * 15 = 300, and row 3's y = 49 gives 735.
    const QList<QVariant> args = up.first();
    QCOMPARE(args.at(0).toInt(), 3);
    QCOMPARE(args.at(1).toInt(), code);
    QCOMPARE(args.at(2).toInt(), 1);
    QCOMPARE(args.at(3).toFloat(), 20.0f * 15);
    QCOMPARE(args.at(4).toFloat(), float(g.row(3).y() * 15));
    QCOMPARE(g.grid.stateFlags().toInt64(), 0);
}

void TestCheckGrid::clickIndex_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("row");
    // Coordinates are in twips: 8 rows of 210 end at 1680, and the 40-pixel width is 600 twips.
    // Both the top and left edges and x = 600 count as inside; anything past them gives -1.
    QTest::newRow("top") << 0.0 << 0.0 << 0;
    QTest::newRow("last twip of row 0") << 10.0 << 209.0 << 0;
    QTest::newRow("row 1") << 10.0 << 210.0 << 1;
    QTest::newRow("last row") << 10.0 << 1679.0 << 7;
    QTest::newRow("below") << 10.0 << 1680.0 << -1;
    QTest::newRow("left") << -1.0 << 10.0 << -1;
    QTest::newRow("above") << 10.0 << -1.0 << -1;
    QTest::newRow("right edge") << 600.0 << 10.0 << 0;
    QTest::newRow("beyond the width") << 601.0 << 10.0 << -1;
}

void TestCheckGrid::clickIndex()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, row);
    Grid g(8);
    QCOMPARE(g.grid.rowAt(x, y), row);
}

void TestCheckGrid::cellsShowRowNumbersInTheirColours()
{
    // Two rows, with row 1 checked.
    Grid g(2, 0b10);
    const QImage image = g.grid.grab().toImage();
    // Inside a cell: the fill; row 0 unchecked (red), row 1 checked (green).
    QCOMPARE(image.pixelColor(4, 4), QColor(192, 0, 0));
    QCOMPARE(image.pixelColor(4, RowPixels + 4), QColor(0, 192, 0));
    // The row number is written in white (antialiased) in the middle of each cell.
    auto hasWhite = [&](int top) {
        // Only a central band of each cell is searched, 2 pixels in from its top and bottom and x
        // from 10 to 29, where the number is drawn.
        for (int y = top + 2; y < top + RowPixels - 2; ++y)
            for (int x = 10; x < 30; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                    return true;
            }
        return false;
    };
    QVERIFY(hasWhite(0));
    QVERIFY(hasWhite(RowPixels));
    // Nothing is drawn while DoRedraw is off.
    g.grid.setDoRedraw(false);
    // A transparent target: if render painted anything, pixel (4, 4) would no longer have alpha 0.
    QImage blank(40, 2 * RowPixels, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QPainter painter(&blank);
    g.grid.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    painter.end();
    QCOMPARE(blank.pixelColor(4, 4).alpha(), 0);
}

QTEST_MAIN(TestCheckGrid)
#include "tst_outputcheckgrid.moc"
