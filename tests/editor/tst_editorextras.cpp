/*
 * Tests the switching-table editor: the keyboard focus frame, toggling cells, splitting and
 * merging columns, moving limits, the live input line, wheel scrolling and zooming, and the names
 * given to screen readers and tooltips. Most tests build an Editor, which puts a
 * SwitchingTableView in a 561 by 300 window bound to a ProjectDocument holding a six-output
 * project. Every edit goes through the document's undo stack, whose step names steps() reads back.
 * Two tests call the free functions liveInputPlace and deviceStepShift on a TableMetrics filled by
 * hand instead. The geometry checks rest on 15 twips per pixel and 14-pixel rows.
 */
#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/switchingtableview.h"
#include "editor/tablegeometry.h"
#include "model/displaytext.h"
#include "scripteduserinterface.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

namespace {

// The editor as the main window hosts it, bound to a 0 to 10 V project with six outputs.
struct Editor
{
    // Each pair is a column's output bits and its upper limit in volts, added from left to right;
    // every test ends the list at 10.0.
    explicit Editor(const QList<QPair<int, double>> &columns)
    {
        // Six outputs give each column six rows, so the focus row stops at 5.
        hw.setOutputs(6);
        hw.initTable();
        for (const auto &[bits, limit] : columns)
            hw.addColumn(Fixed4::fromInt(bits), limit);
        // The view is 557 pixels wide, the window width that the wheel steps and the middle point
        // 278 are taken from.
        border.resize(561, 300);
        view = new SwitchingTableView(&border);
        view->setDocument(&document);
        // 15 twips per pixel on both axes: the tests turn pixels into twips by multiplying by 15
        // and back by dividing.
        view->setTwipScale({15.0, 15.0});
        view->setGeometry(0, 0, 557, 10);
        border.show();
        // hw stays a member so that a test can put the same project into the document a second
        // time.
        document.replace(hw);
        view->showDocument();
        view->setFocus();
        // Making the window active lets the view really hold the focus that hasFocus() checks and
        // that key clicks go to.
        QApplication::setActiveWindow(&border);
    }
    // The document's table, which the editor shows and edits.
    const SwitchingTable &table() const { return *document.project().table(); }
    // The undoable steps the edits made, by name.
    QStringList steps() const
    {
        QStringList names;
        // Index 0 is the oldest step, so the list reads in the order the edits were made.
        for (int i = 0; i < document.undoStack()->count(); ++i)
            names.append(document.undoStack()->text(i));
        return names;
    }
    QScrollBar *bar() const { return view->scrollBar(); }
    // The value under x (pixels from the window's left edge), unsnapped.
    double valueAt(int x) const
    {
        // The scroll bar's value is the view's left edge in pixels. Adding x and multiplying by 15
        // gives twips from the range start: bar at 1000 and x = 278 give 1278 pixels, or 19170
        // twips.
        return view->operations().twipToTechPrecise((bar()->value() + x) * 15.0);
    }
    // A wheel turned over `at` (pixels in the view). The controls under the mouse leave the
    // wheel to the editor; a test's event (not from the window system) is not passed on, so it
    // goes to the editor itself.
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers, QPoint at = QPoint(100, 40))
    {
        // Only the angle delta is set, with no pixel delta, and the event carries the given
        // modifiers.
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
        // On failure this returns from wheel() only: the test is marked failed but runs on.
        QVERIFY(event.isAccepted());
    }
    // The table's items are numbered one past the view's columns, so bits(0) reads item 1.
    qint32 bits(int column) const { return table().item(column + 1).bits(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(view, key, modifiers);
    }
    UiFixture fixture;
    Project hw;
    ProjectDocument document;
    QWidget border;
    SwitchingTableView *view = nullptr;
};

} // namespace

class TestEditorExtras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowsMoveTheFrameWithinTheTable();
    void spaceTogglesTheFocusedCell();
    void aClickedCellTakesTheFocus();
    void upAndDownInAWideCellKeepTheView();
    void insertSplitsAndDeleteMerges();
    void controlArrowsMoveTheLimitByOneLevel();
    void theFocusedCellStaysInTheWindow();
    void doubleClickRetypesALimit_data();
    void doubleClickRetypesALimit();
    void marksFollowTheSwitch();
    void liveInputPlace_data();
    void liveInputPlace();
    void liveLineShowsAndHides();
    void deviceStepShift_data();
    void deviceStepShift();
    void wheelScrollsSideways_data();
    void wheelScrollsSideways();
    void zoomKeepsTheValueUnderTheMouse_data();
    void zoomKeepsTheValueUnderTheMouse();
    void zoomStaysWithinItsLimits();
    void zoomOutStopsAtTheNarrowestColumns();
    void zoomOutlivesANewTable();
    void screenReaderHearsTheFocusedCell();
    void tooltipsNameCellsAndLimits();
    void frameFollowsADraggedLimit();
    void keyboardZoomKeepsTheFramedCellInView();
    void wholeRangeFillsAWiderWindow();
};

// Arrows move the frame by one cell and stop at the table's edges.
void TestEditorExtras::arrowsMoveTheFrameWithinTheTable()
{
    Editor e({{1, 2.51}, {6, 5.02}, {3, 10.0}});
    QVERIFY(e.view->hasFocus());
    QVERIFY(e.view->focusFrame()->isVisible());
    QCOMPARE(e.view->focusColumn(), 0);
    QCOMPARE(e.view->focusRow(), 0);
    e.key(Qt::Key_Left); // stays at the edge
    e.key(Qt::Key_Up);
    QCOMPARE(e.view->focusColumn(), 0);
    QCOMPARE(e.view->focusRow(), 0);
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Down);
    QCOMPARE(e.view->focusColumn(), 1);
    QCOMPARE(e.view->focusRow(), 2);
    const QRect grid = e.view->grid(1)->geometry();
    // Row 2 starts two 14-pixel rows below the grid's top; the frame spans the column's full
    // width.
    QCOMPARE(e.view->focusFrame()->geometry(),
             QRect(grid.left(), grid.top() + 2 * 14, grid.width(), 14));
    // Column 1 runs from 2.51 to 5.02 V, and its bits 6 have bit 2 set, so row 2 reads as on.
    QCOMPARE(e.view->accessibleName(),
             QStringLiteral("Výstup 2, rozsah %1 ÷ %2 V: zapnuto")
                 .arg(TableOperations::limitCaption(2.51), TableOperations::limitCaption(5.02)));
    // Ten more steps right and down stop at the last of three columns and the last of six rows.
    for (int i = 0; i < 10; ++i) {
        e.key(Qt::Key_Right);
        e.key(Qt::Key_Down);
    }
    QCOMPARE(e.view->focusColumn(), 2);
    QCOMPARE(e.view->focusRow(), 5);
}

// Column 1 holds bits 6; Space on row 1 clears bit 1 (6 → 4) and a second Space sets it again (4 →
// 6).
void TestEditorExtras::spaceTogglesTheFocusedCell()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Space);
    QCOMPARE(e.bits(1), 4);
    // The grid's flags follow the table at once.
    QCOMPARE(e.view->grid(1)->stateFlags().toInt32(), 4);
    QCOMPARE(e.steps(), QStringList{UndoText::Outputs});
    QVERIFY(e.view->accessibleName().endsWith(QStringLiteral(": vypnuto")));
    e.key(Qt::Key_Space);
    QCOMPARE(e.bits(1), 6);
}

// y = 3 * 14 + 7 is the middle of row 3, so the click sets bit 3: 6 | 8 = 14.
void TestEditorExtras::aClickedCellTakesTheFocus()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    // A click toggles output 4 of the second column; the keys go on from there.
    QTest::mouseClick(e.view->grid(1), Qt::LeftButton, {}, QPoint(5, 3 * 14 + 7));
    QCOMPARE(e.bits(1), 6 | 8);
    QCOMPARE(e.view->focusColumn(), 1);
    QCOMPARE(e.view->focusRow(), 3);
    e.key(Qt::Key_Up);
    e.key(Qt::Key_Space);
    // Up moves to row 2 and Space clears bit 2: 14 → 10, that is 2 | 8.
    QCOMPARE(e.bits(1), 2 | 8);
}

// Vertical moves inside a column wider than the window leave the scroll where it is; horizontal
// moves scroll only as far as the new column needs.
void TestEditorExtras::upAndDownInAWideCellKeepTheView()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    QVERIFY(e.view->grid(0)->width() > e.view->viewArea()->width());
    const int middle = e.view->grid(0)->width() / 2;
    e.bar()->setValue(middle);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Down);
    QCOMPARE(e.bar()->value(), middle);
    // The next column comes in with its left edge at the window's left.
    e.key(Qt::Key_Right);
    QCOMPARE(e.bar()->value(), e.view->grid(1)->geometry().left());
    // Back: the wide column's right edge at the window's right.
    e.key(Qt::Key_Left);
    QCOMPARE(e.bar()->value(),
             e.view->grid(0)->geometry().right() + 1 - e.view->viewArea()->width());
}

// Insert splits the focused column 1 (5 to 10 V) at its middle, 7.5 V within one level of 10/255
// V, and both halves keep bits 6.
void TestEditorExtras::insertSplitsAndDeleteMerges()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Insert);
    QCOMPARE(e.table().count(), 3);
    // Item 2 is the right half, whose upper limit is the inserted one.
    QVERIFY(qAbs(e.table().item(2).rangeMaxTech() - 7.5) < 10.0 / 255);
    QCOMPARE(e.bits(2), 6);
    e.key(Qt::Key_Right);
    QCOMPARE(e.view->focusColumn(), 2);
    e.key(Qt::Key_Delete); // the last column merges to the left
    QCOMPARE(e.table().count(), 2);
    QCOMPARE(e.view->focusColumn(), 1);
    e.key(Qt::Key_Left);
    e.key(Qt::Key_Delete); // merges with the right neighbour, keeping its own pattern
    QCOMPARE(e.table().count(), 1);
    QCOMPARE(e.bits(0), 1);
    QCOMPARE(e.steps(), (QStringList{UndoText::Split, UndoText::MergeLeft, UndoText::MergeRight}));
}

// Ctrl with an arrow moves the focused column's upper limit by one level, making one undo step and
// one tableChanged signal.
void TestEditorExtras::controlArrowsMoveTheLimitByOneLevel()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    const double level = 10.0 / 255;
    const double before = e.table().item(1).rangeMaxTech();
    e.key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(ranges.count(), 1);
    QCOMPARE(e.steps().size(), 1);
    QVERIFY(e.table().item(1).rangeMaxTech() > before);
    // Rounding to a level may move it a little short of or past a full level, hence the bounds of
    // two levels.
    QVERIFY(e.table().item(1).rangeMaxTech() < before + 2 * level);
    e.key(Qt::Key_Left, Qt::ControlModifier);
    e.key(Qt::Key_Left, Qt::ControlModifier);
    // One step up and two down leave the limit about one level below where it started.
    QVERIFY(e.table().item(1).rangeMaxTech() < before);
    QVERIFY(e.table().item(1).rangeMaxTech() > before - 2 * level);
    // The last column's upper limit is the range's end: it does not move.
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(e.table().item(2).rangeMaxTech(), 10.0);
    // Three steps, not four: the push on the last column's fixed limit adds none.
    QCOMPARE(e.steps(), QStringList(3, UndoText::MoveLimit));
}

// Forty columns with bits 1 to 40 and limits every 0.25 V make the table wider than the window.
void TestEditorExtras::theFocusedCellStaysInTheWindow()
{
    QList<QPair<int, double>> columns;
    for (int i = 1; i <= 40; ++i)
        columns.append({i, i * 10.0 / 40});
    Editor e(columns);
    QCOMPARE(e.view->scrollBar()->value(), 0);
    for (int i = 0; i < 39; ++i)
        e.key(Qt::Key_Right);
    const QRect cell = e.view->grid(39)->geometry();
    const int value = e.view->scrollBar()->value();
    QVERIFY(value > 0);
    QVERIFY(cell.left() >= value);
    QVERIFY(cell.right() < value + e.view->viewArea()->width());
    for (int i = 0; i < 39; ++i)
        e.key(Qt::Key_Left);
    // Back at the first column, the scroll returns to its left edge.
    QCOMPARE(e.view->scrollBar()->value(), e.view->grid(0)->x());
}

void TestEditorExtras::doubleClickRetypesALimit_data()
{
    // Limit 2 lies at 5 V between 2 V and the range's end at 10 V; where it may end up.
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // 3.0 V is snapped to the nearest level, within about one level of 3.0.
    QTest::newRow("to the typed level") << 3.0 << 2.96 << 3.04;
    QTest::newRow("held by the right neighbour") << 9.99 << 9.0 << 9.99;
    QTest::newRow("held by the left neighbour") << 0.0 << 2.01 << 3.0;
}

// The asker stands in for the dialog: it records the offered value and request, asks the request
// where the typed value would land, then hands back the typed value and accepts.
void TestEditorExtras::doubleClickRetypesALimit()
{
    QFETCH(double, typed);
    QFETCH(double, low);
    QFETCH(double, high);
    Editor e({{1, 2.0}, {6, 5.0}, {3, 10.0}});
    double offered = -1;
    LimitRequest asked;
    double foretold = -1;
    e.view->setValueAsker([&](const LimitRequest &request, double &value) {
        offered = value;
        asked = request;
        foretold = request.result(typed);
        value = typed;
        return true;
    });
    // Splitter 2 is the 5 V limit between columns 1 and 2; x = 6 is on its line, since a limit
    // control starts six pixels left of its limit.
    QTest::mouseDClick(e.view->splitter(2), Qt::LeftButton, {}, QPoint(6, 100));
    QCOMPARE(offered, 5.0);
    // The range it can really take: between its neighbours at 2 V and 10 V, never up to them.
    QCOMPARE(asked.unit, QStringLiteral("V"));
    QVERIFY(asked.existing);
    QVERIFY2(asked.minimum > 2.0 && asked.minimum < 3.0,
             qPrintable(QString::number(asked.minimum)));
    QVERIFY2(asked.maximum > 9.0 && asked.maximum < 10.0,
             qPrintable(QString::number(asked.maximum)));
    QCOMPARE(e.steps(), QStringList{UndoText::MoveLimit});
    const double level = 10.0 / 255;
    const double now = e.table().item(2).rangeMaxTech();
    QVERIFY2(now >= low && now <= high, qPrintable(QString::number(now)));
    // The stored limit lies on a whole level of 10/255 V.
    QVERIFY(qAbs(now / level - qRound(now / level)) < 1e-6);
    // The dialog was told beforehand where the value would end up.
    QCOMPARE(foretold, now);
    QVERIFY(now >= asked.minimum && now <= asked.maximum);
}

// Column 0 holds bit 0 only, so row 0 is on and row 1 is off.
void TestEditorExtras::marksFollowTheSwitch()
{
    Editor e({{1, 5.0}, {0, 10.0}});
    OutputCheckGrid *grid = e.view->grid(0);
    QVERIFY(grid->showMarks());
    // Row 0 is on: a white dot at the right of the cell; row 1 is off: a ring, red inside.
    const QImage image = grid->grab().toImage();
    // Seven pixels in from the cell's right edge, where the mark is drawn.
    const int x = grid->width() - 4 - 3;
    QVERIFY(image.pixelColor(x, 7).red() > 200 && image.pixelColor(x, 7).green() > 200);
    QCOMPARE(image.pixelColor(x, 14 + 7), QColor(192, 0, 0));
    e.view->setShowMarks(false);
    QVERIFY(!e.view->grid(0)->showMarks());
    QVERIFY(!e.view->grid(1)->showMarks());
    // Without marks the same pixel of the on row shows plain green.
    QCOMPARE(grid->grab().toImage().pixelColor(x, 7), QColor(0, 192, 0));
    // Columns made later follow the switch.
    e.key(Qt::Key_Insert);
    QVERIFY(!e.view->grid(1)->showMarks());
}

void TestEditorExtras::liveInputPlace_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("column");
    // 0 to 10 V over 10000 twips; columns up to 2.5, 5 and 10 V.
    QTest::newRow("range start") << 0.0 << 0 << 0;
    // At 10000 twips for 10 V, each volt is 1000 twips.
    QTest::newRow("inside the first") << 1.0 << 1000 << 0;
    QTest::newRow("on a limit: the column below") << 2.5 << 2500 << 0;
    QTest::newRow("just above a limit") << 2.6 << 2600 << 1;
    QTest::newRow("last column") << 7.5 << 7500 << 2;
    QTest::newRow("range end") << 10.0 << 10000 << 2;
    // Values outside the range are held at its ends and their columns.
    QTest::newRow("below the range") << -3.0 << 0 << 0;
    QTest::newRow("above the range") << 12.0 << 10000 << 2;
}

void TestEditorExtras::liveInputPlace()
{
    QFETCH(double, value);
    QFETCH(int, position);
    QFETCH(int, column);
    // Only the range and inner width are set; a result within one pixel of the expected twips
    // passes.
    TableMetrics m;
    m.rangeMin = 0;
    m.rangeMax = 10;
    m.innerWidth = 10000;
    const LivePlace place = Vorlix::liveInputPlace(m, {2.5, 5.0, 10.0}, value);
    QVERIFY(qAbs(place.position - position) <= m.onePixel());
    QCOMPARE(place.column, column);
}

void TestEditorExtras::liveLineShowsAndHides()
{
    Editor e({{1, 2.5}, {6, 5.0}, {3, 10.0}});
    QVERIFY(!e.view->liveOverlay()->isVisible());
    // 3 V falls between the 2.5 and 5 V limits, in column 1.
    e.view->setLiveValue(3.0);
    QVERIFY(e.view->liveOverlay()->isVisible());
    QCOMPARE(e.view->livePlace()->column, 1);
    QCOMPARE(e.view->liveText(), fixedText(3.0, 2) + QStringLiteral(" V")); // as the panel shows it
    // The line in the picture: dark blue at its x, below the header.
    const QImage image = e.view->innerArea()->grab().toImage();
    // The live place is kept in twips; the scale turns it into the pixel column to read.
    const int x = e.view->twipScale().toPixelsX(e.view->livePlace()->position);
    QCOMPARE(image.pixelColor(x, 60), QColor(0, 0, 160));
    // Just left of a limit the label goes left of the line, off the limit's value.
    const QRect limit = e.view->splitter(1)->geometry();
    // A value four pixels left of limit 1's control puts the line close to that limit.
    e.view->setLiveValue(e.view->operations().twipToTechPrecise((limit.left() - 4) * 15.0));
    const QImage near = e.view->innerArea()->grab().toImage();
    const int nearX = e.view->twipScale().toPixelsX(e.view->livePlace()->position);
    QCOMPARE(near.pixelColor(nearX - 10, 1), QColor(0, 0, 160)); // the label's top edge
    QVERIFY(near.pixelColor(limit.center().x(), 1) != QColor(0, 0, 160));
    // Both NaN and no value hide the line, the second even after a shown value.
    e.view->setLiveValue(std::numeric_limits<double>::quiet_NaN());
    QVERIFY(!e.view->liveOverlay()->isVisible());
    e.view->setLiveValue(9.0);
    e.view->setLiveValue(std::nullopt);
    QVERIFY(!e.view->liveOverlay()->isVisible());
}

// 256 levels over 0 to 10 V give 255 steps of 10/255 V; an inner width of 8355 twips puts a level
// about 33 twips apart, 100000 twips about 392.
void TestEditorExtras::deviceStepShift_data()
{
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("direction");
    QTest::newRow("coarse levels, right") << 15.0 << 8355 << 1;
    QTest::newRow("coarse levels, left") << 15.0 << 8355 << -1;
    QTest::newRow("fine levels") << 15.0 << 100000 << 1;
    QTest::newRow("scale 2") << 7.5 << 8355 << -1;
}

// The shift is in twips, signed as the direction, a whole number of pixels, and reaches exactly
// the next level.
void TestEditorExtras::deviceStepShift()
{
    QFETCH(double, twipsPerPixel);
    QFETCH(int, innerWidth);
    QFETCH(int, direction);
    TableMetrics m;
    m.twipsPerPixel = twipsPerPixel;
    m.levels = 256;
    m.rangeMin = 0;
    m.rangeMax = 10;
    m.innerWidth = innerWidth;
    const int position = innerWidth / 2;
    const int shift = Vorlix::deviceStepShift(m, position, direction);
    QVERIFY(shift * direction > 0);
    QCOMPARE(shift % m.onePixel(), 0);
    // The next level, not one beyond it.
    const double step = m.twipToTech(position + shift) - m.twipToTech(position);
    QVERIFY(qAbs(qAbs(step) - 10.0 / 255) < 1e-9);
    // One pixel less still shows the starting level, so the shift is the shortest that changes it.
    QCOMPARE(m.twipToTech(position + shift - direction * m.onePixel()), m.twipToTech(position));
    // At the range's end in the direction of travel there is no next level, so the shift is 0.
    QCOMPARE(Vorlix::deviceStepShift(m, direction > 0 ? innerWidth : 0, direction), 0);
}

void TestEditorExtras::wheelScrollsSideways_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("start");
    // 557 / 8 = 69.6, scrolled as 69 pixels; two notches make 138.
    QTest::addColumn<int>("moved"); // pixels; an eighth of the 557-pixel window per notch
    QTest::newRow("down: to the right") << QPoint(0, -120) << Qt::KeyboardModifiers() << 0 << 69;
    QTest::newRow("up: to the left") << QPoint(0, 120) << Qt::KeyboardModifiers() << 500 << -69;
    QTest::newRow("two notches") << QPoint(0, -240) << Qt::KeyboardModifiers() << 0 << 138;
    QTest::newRow("shift") << QPoint(0, -120) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0
                           << 69;
    QTest::newRow("shift turned sideways")
        << QPoint(-120, 0) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0 << 69;
    // A notch to the left from 0 is held at the start.
    QTest::newRow("held at the left end") << QPoint(0, 120) << Qt::KeyboardModifiers() << 0 << 0;
}

void TestEditorExtras::wheelScrollsSideways()
{
    QFETCH(QPoint, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, start);
    QFETCH(int, moved);
    Editor e({{1, 2.5}, {6, 5.0}, {3, 10.0}});
    e.bar()->setValue(start);
    // innerWidth() is in twips; it does not change, so the wheel without Ctrl only scrolls.
    const int inner = e.view->innerWidth();
    e.wheel(angle, modifiers);
    QCOMPARE(e.bar()->value(), start + moved);
    // The inner area moves left by the scroll value.
    QCOMPARE(e.view->innerArea()->x(), -(start + moved));
    QCOMPARE(e.view->innerWidth(), inner);
}

void TestEditorExtras::zoomKeepsTheValueUnderTheMouse_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("notches");
    QTest::addColumn<double>("factor");
    // Each notch zooms by 1.25 in or 0.8 out; two notches in give 1.25 × 1.25 = 1.5625.
    QTest::newRow("in, mouse in the middle") << 1000 << 278 << 1 << 1.25;
    QTest::newRow("in, mouse near the right") << 2000 << 500 << 1 << 1.25;
    QTest::newRow("out, mouse near the left") << 3000 << 40 << -1 << 0.8;
    QTest::newRow("two notches in") << 1500 << 300 << 2 << 1.5625;
}

void TestEditorExtras::zoomKeepsTheValueUnderTheMouse()
{
    QFETCH(int, start);
    QFETCH(int, x);
    QFETCH(int, notches);
    QFETCH(double, factor);
    Editor e({{1, 2.5}, {6, 5.0}, {3, 10.0}});
    QSignalSpy zoomed(e.view, &SwitchingTableView::zoomChanged);
    QSignalSpy offset(e.view, &SwitchingTableView::viewOffsetChanged);
    const int normal = e.view->innerWidth();
    e.bar()->setValue(start);
    const double before = e.valueAt(x);
    const int limit = e.view->splitter(1)->x();
    // With Ctrl, a positive angle zooms in; -1 notches give a negative angle and zoom out.
    e.wheel(QPoint(0, 120 * notches), Qt::ControlModifier, QPoint(x, 40));
    // Rounding the new width to whole twips allows 2 twips of difference.
    QVERIFY(qAbs(e.view->innerWidth() - normal * factor) <= 2);
    QVERIFY(qAbs(e.view->zoom() - factor) < 1e-4);
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(offset.count() >= 1);
    // The value under the mouse stays within a pixel; the limits moved with the zoom.
    QVERIFY2(qAbs(e.valueAt(x) - before) <= 10.0 * 15 / e.view->innerWidth(),
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(e.valueAt(x))));
    // A limit control starts six pixels left of its limit.
    QVERIFY(qAbs(e.view->splitter(1)->x() + 6 - (limit + 6) * factor) <= 2);
    // Zooming changes only the view, never the stored limits.
    QCOMPARE(e.table().item(1).rangeMaxTech(), 2.5);
}

// Twenty Ctrl+Minus presses reach the narrowest zoom, where the inner width equals the view's
// width in twips.
void TestEditorExtras::zoomStaysWithinItsLimits()
{
    Editor e({{1, 2.5}, {6, 5.0}, {3, 10.0}});
    const int normal = e.view->innerWidth();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(e.view, Qt::Key_Minus, Qt::ControlModifier);
    // The whole range in the window: nothing to scroll.
    QCOMPARE(e.view->innerWidth(), e.view->viewWidth());
    QVERIFY(!e.bar()->isVisible());
    QCOMPARE(e.bar()->maximum(), 0);
    QCOMPARE(e.view->innerArea()->width(), e.view->viewArea()->width());
    QTest::keyClick(e.view, Qt::Key_Plus, Qt::ControlModifier);
    // One step in from there multiplies that width by ZoomStep, rounded.
    QCOMPARE(e.view->innerWidth(), nearest(e.view->viewWidth() * ZoomStep));
    QVERIFY(e.bar()->isVisible());
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(e.view, Qt::Key_Plus, Qt::ControlModifier);
    // Twenty Ctrl+Plus presses stop at four times the normal width, a zoom of 4.
    QCOMPARE(e.view->innerWidth(), normal * 4);
    QCOMPARE(e.view->zoom(), 4.0);
    // The scroll bar counts pixels: the twips past the window divided by 15.
    QCOMPARE(e.bar()->maximum(), nearest((normal * 4 - e.view->viewWidth()) / 15.0));
}

// 48 columns with bits 1 to 48 and limits every 10/48 V, each zoomed out by 0.8 twenty times.
void TestEditorExtras::zoomOutStopsAtTheNarrowestColumns()
{
    QList<QPair<int, double>> columns;
    for (int i = 1; i <= 48; ++i)
        columns.append({i % 64, i * 10.0 / 48});
    Editor e(columns);
    for (int i = 0; i < 20; ++i)
        e.view->zoomBy(0.8, 0);
    // 48 columns of at least 20 pixels do not fit into 557 pixels: the narrowest column stops
    // the zoom at the minimum width.
    QVERIFY(e.view->innerWidth() > e.view->viewWidth());
    int narrowest = e.view->innerWidth();
    for (int k = 0; k < 48; ++k)
        narrowest = std::min(narrowest, e.view->operations().columnWidth(k));
    // 20 pixels at 15 twips per pixel are 300 twips; 302 leaves room for rounding.
    QVERIFY2(narrowest >= 300 && narrowest <= 302, qPrintable(QString::number(narrowest)));
    // The last column still ends inside the inner area.
    QVERIFY(e.view->grid(47)->geometry().right() < e.view->innerArea()->width());
}

// The zoom is kept when the document gets a table again and the view shows it.
void TestEditorExtras::zoomOutlivesANewTable()
{
    Editor e({{1, 2.5}, {6, 5.0}, {3, 10.0}});
    const int normal = e.view->innerWidth();
    e.view->zoomBy(2.0, 0);
    QCOMPARE(e.view->innerWidth(), normal * 2);
    e.document.replace(e.hw);
    e.view->showDocument();
    QCOMPARE(e.view->innerWidth(), normal * 2);
    // The splitter's x plus six pixels is the limit's twip position divided by 15.
    QCOMPARE(e.view->splitter(1)->x() + 6, e.view->operations().limitPosition(1) / 15);
    // A factor set from outside keeps the middle of the window.
    e.bar()->setValue(1000);
    // 278 is about the middle of the 557-pixel window.
    const double middle = e.valueAt(278);
    e.view->setZoom(1.0);
    QCOMPARE(e.view->innerWidth(), normal);
    QVERIFY(qAbs(e.valueAt(278) - middle) <= 10.0 * 15 / normal);
}

// The view's accessible interface names the focused cell: column 1, row 1, whose bits 6 have bit 1
// set.
void TestEditorExtras::screenReaderHearsTheFocusedCell()
{
    Editor e({{1, 2.51}, {6, 5.02}, {3, 10.0}});
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Down);
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(e.view);
    QVERIFY(cell);
    const QString range =
        QStringLiteral("rozsah %1 ÷ %2 V")
            .arg(TableOperations::limitCaption(2.51), TableOperations::limitCaption(5.02));
    QCOMPARE(cell->text(QAccessible::Name),
             QStringLiteral("Výstup 1, ") + range + QStringLiteral(": zapnuto"));
    // A click on the focused cell switches it off: the name follows.
    QTest::mouseClick(e.view->grid(1), Qt::LeftButton, {}, QPoint(5, 14 + 7));
    QCOMPARE(e.bits(1), 4);
    QCOMPARE(cell->text(QAccessible::Name),
             QStringLiteral("Výstup 1, ") + range + QStringLiteral(": vypnuto"));
}

// Points are mapped into the view's coordinates, where toolTipAt looks them up.
void TestEditorExtras::tooltipsNameCellsAndLimits()
{
    Editor e({{1, 2.51}, {6, 5.02}, {3, 10.0}});
    const QPoint cells = e.view->grid(1)->mapTo(e.view, QPoint(0, 0));
    const QString range =
        QStringLiteral("rozsah %1 ÷ %2 V")
            .arg(TableOperations::limitCaption(2.51), TableOperations::limitCaption(5.02));
    // Rows are outputs 0, 1, 2... from the top, as the cells are labelled.
    const int middle = e.view->grid(1)->width() / 2;
    // Row 2 is on in bits 6, row 0 is off.
    QCOMPARE(e.view->toolTipAt(cells + QPoint(middle, 2 * 14 + 7)),
             QStringLiteral("Výstup 2, ") + range + QStringLiteral(": zapnuto"));
    QCOMPARE(e.view->toolTipAt(cells + QPoint(middle, 7)),
             QStringLiteral("Výstup 0, ") + range + QStringLiteral(": vypnuto"));
    const LimitSplitter *limit = e.view->splitter(1);
    QVERIFY(limit->isVisible());
    const QString value = QStringLiteral("Mez ") + TableOperations::limitCaption(2.51);
    // Three pixels above the limit control's bottom is on its draggable lines.
    QCOMPARE(
        e.view->toolTipAt(limit->mapTo(e.view, QPoint(limit->width() / 2, limit->height() - 3))),
        value + QStringLiteral(" V: táhněte myší, Ctrl+šipkou posuňte o krok, dvojklikem "
                               "zadejte hodnotu"));
    // The value in the header band takes no drag: its tip says where the limit is dragged.
    QCOMPARE(e.view->toolTipAt(limit->mapTo(e.view, QPoint(limit->width() / 2, 5))),
             value + QStringLiteral(" V: táhněte za čáry pod hodnotou, Ctrl+šipkou posuňte o krok, "
                                    "dvojklikem na čáry zadejte hodnotu"));
    QSignalSpy asked(limit, &LimitSplitter::moveRequested);
    // A drag in the header band, from x 3 to 30, asks for no limit move.
    QTest::mousePress(limit->childAt(limit->width() / 2, 5), Qt::LeftButton, {}, QPoint(3, 5));
    QTest::mouseMove(limit->childAt(limit->width() / 2, 5), QPoint(30, 5));
    QTest::mouseRelease(limit->childAt(limit->width() / 2, 5), Qt::LeftButton, {}, QPoint(30, 5));
    QCOMPARE(asked.count(), 0);
    // A point outside the view has an empty tip.
    QCOMPARE(e.view->toolTipAt(QPoint(-5, -5)), QString());
}

// The signal is emitted straight from splitter 1, the left limit of the focused column 1.
void TestEditorExtras::frameFollowsADraggedLimit()
{
    Editor e({{1, 2.51}, {6, 5.02}, {3, 10.0}});
    e.key(Qt::Key_Right);
    QCOMPARE(e.view->focusColumn(), 1);
    const int before = e.view->grid(1)->width();
    // 450 twips at 15 twips per pixel are 30 pixels.
    int shift = 450; // twips: the column's left limit moves right
    // Only passed to fill the signal's second, by-reference argument.
    int unused = 0;
    Q_EMIT e.view->splitter(1)->moveRequested(shift, unused);
    const QRect grid = e.view->grid(1)->geometry();
    QVERIFY(grid.width() < before);
    // The frame stays on row 0 and shrinks with the column.
    QCOMPARE(e.view->focusFrame()->geometry(), QRect(grid.left(), grid.top(), grid.width(), 14));
}

void TestEditorExtras::keyboardZoomKeepsTheFramedCellInView()
{
    Editor e({{1, 2.51}, {6, 5.02}, {3, 10.0}});
    // The framed cell is in the first column, far from the middle the keys zoom around.
    QCOMPARE(e.view->focusColumn(), 0);
    // Six presses at 1.25 each are about 3.8 times the normal width.
    for (int i = 0; i < 6; ++i)
        e.key(Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(e.view->innerWidth() > 2 * e.view->viewWidth());
    const QRect cell = e.view->grid(0)->geometry();
    const int left = e.bar()->value();
    const int right = left + e.view->viewArea()->width();
    // It is enough that some part of the framed cell is within the window.
    QVERIFY2(cell.right() >= left && cell.left() < right,
             qPrintable(QStringLiteral("cell %1..%2, view %3..%4")
                            .arg(cell.left())
                            .arg(cell.right())
                            .arg(left)
                            .arg(right)));
}

// The narrowest zoom shows the whole range and follows the window when it grows.
void TestEditorExtras::wholeRangeFillsAWiderWindow()
{
    Editor e({{1, 2.51}, {6, 5.02}, {3, 10.0}});
    // 0.01 is below the narrowest zoom, so it stops where the whole range fits.
    e.view->setZoom(0.01); // the whole range in the window
    const int narrow = e.view->innerWidth();
    e.border.resize(861, 300);
    e.view->setGeometry(0, 0, 857, e.view->height());
    QVERIFY(e.view->innerWidth() > narrow);
    // The range grows to the new width: 857 pixels × 15 = 12855 twips.
    QCOMPARE(e.view->innerWidth(), nearest(e.view->width() * 15.0));
    // The visible part takes the whole width, with nothing to scroll.
    QCOMPARE(e.view->viewArea()->width(), 857);
    QVERIFY(!e.view->scrollBar()->isVisible());
}

QTEST_MAIN(TestEditorExtras)
#include "tst_editorextras.moc"
