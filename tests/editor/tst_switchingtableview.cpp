// Mouse input goes through the window system, as a user's would (right clicks included).
#define QTEST_QPA_MOUSE_HANDLING

#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/switchingtableview.h"
#include "model/strings.h"
#include "scripteduserinterface.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

namespace {

// P is the editor's 15 twips per pixel; W is 300 twips, 20 pixels, the margin the drag tests find
// between a dragged limit and its neighbours.
constexpr int P = 15;
constexpr int W = 300;
using Columns = QList<QPair<int, double>>;

// Column i gets bits i and upper limit i * 10 / count, so the last column ends at 10.0; with count
// 4 the limits are 2.5, 5, 7.5 and 10.
Columns evenColumns(int count)
{
    Columns columns;
    for (int i = 1; i <= count; ++i)
        columns.append({i, i * 10.0 / count});
    return columns;
}

// The editor as the main window hosts it: 557 pixels wide in a grey box, bound to a 0 to 10 V
// project.
struct Editor
{
    // `outputs` becomes the grids' row count; without `withTable` the project has no table at all.
    explicit Editor(const Columns &columns, int outputs = 8, bool withTable = true)
    {
        hw.setOutputs(qint16(outputs));
        if (withTable) {
            hw.initTable();
            // Each pair is a column's output bits and its upper limit in volts.
            for (const auto &[bits, limit] : columns)
                hw.addColumn(Fixed4::fromInt(bits), limit);
        }
        // The grey box is 4 pixels wider than the 557-pixel view; the height of 10 given to the
        // view is replaced when a show fits it to the outputs.
        border.resize(561, 300);
        view = new SwitchingTableView(&border);
        view->setDocument(&document);
        view->setTwipScale({15.0, 15.0});
        view->setGeometry(0, 0, 557, 10);
        border.show();
        // Real mouse events through the window system reach the widgets only once the window is
        // exposed.
        if (!QTest::qWaitForWindowExposed(&border))
            qWarning("window not exposed");
    }
    // The project `hw` opened: the editor shows it.
    bool show(bool exitIfEmpty = false)
    {
        // `hw` is loaded into the document on every call, so tests change `hw` and call show()
        // again to reload it.
        document.replace(hw);
        // showDocument returns false for a table it reports as faulty, such as unordered limits or
        // a zero range, but still builds the columns.
        return view->showDocument(exitIfEmpty);
    }
    // The document's table, which the editor shows and edits, and the screen position of its
    // limit k.
    const SwitchingTable &table() const { return *document.project().table(); }
    // The undoable steps the edits made, by name.
    QStringList steps() const
    {
        QStringList names;
        // Index 0 of the undo stack is the oldest step, so the names come out in the order the
        // edits were made.
        for (int i = 0; i < document.undoStack()->count(); ++i)
            names.append(document.undoStack()->text(i));
        return names;
    }
    // Limit positions are in twips along the inner area.
    int limit(int k) const { return view->operations().limitPosition(k); }
    // A point in a cell of a grid, in the grid's own pixels.
    static QPoint cell(int x, int row = 1) { return QPoint(x, row * 14 + 7); }
    void closeMenu()
    {
        // Closes a context menu left open after one of its actions was triggered directly.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    Project hw;
    ProjectDocument document;
    QWidget border;
    // Parented to `border`, which deletes it.
    SwitchingTableView *view = nullptr;
};

} // namespace

class TestSwitchesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Captions and edge labels use a comma, for example "0,700".
    void initTestCase() { setDecimalSeparator(QStringLiteral(",")); }
    void cleanup()
    {
        // Closes a popup a test left open, so the next test starts with none.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    void showBuildsOneGridAndLimitPerColumn();
    void heightFollowsTheOutputs_data();
    void heightFollowsTheOutputs();
    void showAgainRebuildsFromNothing();
    void showGivesAnEmptyProjectOneColumn();
    void showWithExitIfEmpty();
    void invalidTableIsShownAndReported();
    void zeroRangeIsReported();

    void clickTogglesTheProjectsPattern();
    void contextMenu_data();
    void contextMenu();
    void leftAndMiddleClicksOpenNoMenu();
    void splitHereThroughTheMenu();
    void mergeThroughTheMenu_data();
    void mergeThroughTheMenu();
    void splitAtValueCentresTheView();
    void splitAtValueCancelled();

    void dragMovesThreeControlsAndRebuildsNothing();
    void dragStopsAtMinimumPlusOnePixel();
    void followsTheDocumentsUndo();

    void scrollingShowsTheEdgeValues();
    void thumbDragKeepsTheEdgeValues();
    void innerWidthRescales();
    void colours();
};

void TestSwitchesView::showBuildsOneGridAndLimitPerColumn()
{
    Editor e({{0b1, 0.3}, {0b110, 0.7}, {0xF0, 10.0}});
    QVERIFY(e.show());
    QCOMPARE(e.view->columnCount(), 3);
    // The inner area is 78915 twips = 5261 pixels at 15 twips each; the view itself is 557 pixels
    // wide.
    QCOMPARE(e.view->innerWidth(), 78915);
    QCOMPARE(e.view->viewWidth(), 557 * P);
    QCOMPARE(e.view->innerArea()->width(), 5261);
    // Grids: 40 pixels below the top, 2 pixels right of their lower limit, 1 left of the next.
    const int r1 = 0.3 * 78915 / 10 / P; // cut down to a pixel
    const int r2 = 0.7 * 78915 / 10 / P;
    QCOMPARE(e.limit(1), r1 * P);
    // Grid 0 spans pixels 0 to r1 - 2 (156 wide); each grid is 8 rows of 14, 112 pixels high,
    // starting at y 40.
    QCOMPARE(e.view->grid(0)->geometry(), QRect(0, 40, r1 - 1, 8 * 14));
    // Grid 1 starts at r1 + 2 = 159 and ends just before r2 - 1, which makes it 208 wide.
    QCOMPARE(e.view->grid(1)->geometry(), QRect(r1 + 2, 40, r2 - r1 - 3, 8 * 14));
    QCOMPARE(e.view->grid(2)->geometry(), QRect(r2 + 2, 40, 5261 - r2 - 2, 8 * 14));
    QCOMPARE(e.view->grid(1)->stateFlags().toInt64(), 0b110);
    QCOMPARE(e.view->grid(2)->rows(), qint16(8));
    // Limit controls: 5 pixels either side of the 3-pixel gap, the full height.
    QCOMPARE(e.view->splitter(1)->geometry(), QRect(r1 - 6, 0, 13, 152));
    QCOMPARE(e.view->splitter(2)->caption(), QStringLiteral("0,700"));
    QCOMPARE(e.view->splitter(1)->captionHeight(), 600);
    QVERIFY(!e.view->splitter(3));
    QVERIFY(e.view->splitter(2)->isVisible());
    QCOMPARE(e.view->innerArea()->findChildren<OutputCheckGrid *>().size(), 3);
    // Element 0 of the limit controls exists but is never shown.
    const auto limits = e.view->innerArea()->findChildren<LimitSplitter *>();
    QCOMPARE(limits.size(), 3);
    QCOMPARE(std::count_if(limits.begin(), limits.end(), [](auto *s) { return s->isVisible(); }),
             2);
    QVERIFY(e.view->scrollBar()->isVisible());
    // The scroll range covers everything beyond one page: 5261 - 557 = 4704, with a page step of
    // 557 pixels.
    QCOMPARE(e.view->scrollBar()->maximum(), 5261 - 557);
    QCOMPARE(e.view->scrollBar()->pageStep(), 557);
}

void TestSwitchesView::heightFollowsTheOutputs_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("content");
    // The content is 40 pixels plus 14 per output: 8 outputs give 152 (2280 twips), 6 give 124 and
    // 4 give 96.
    QTest::newRow("8 outputs: 2280 twips") << 8 << 2280 / P;
    QTest::newRow("6 outputs") << 6 << 1860 / P;
    QTest::newRow("4 outputs: 1440 twips") << 4 << 1440 / P;
}

void TestSwitchesView::heightFollowsTheOutputs()
{
    QFETCH(int, outputs);
    QFETCH(int, content);
    Editor e({{0, 10.0}}, outputs);
    QSignalSpy resized(e.view, &SwitchingTableView::resized);
    e.show();
    const int bar = e.view->scrollBar()->height();
    QVERIFY(bar > 0);
    // The view grows by the scroll bar's height, the bar sits right below the content, and
    // `resized` fires once.
    QCOMPARE(e.view->height(), content + bar);
    QCOMPARE(e.view->scrollBar()->y(), content);
    QCOMPARE(resized.count(), 1);
}

void TestSwitchesView::showAgainRebuildsFromNothing()
{
    Editor e(evenColumns(5), 6);
    e.show();
    OutputCheckGrid *first = e.view->grid(0);
    // The loaded project changes: 6 outputs drop to 4 and one of the five columns goes.
    e.hw.setOutputs(4);
    e.hw.table()->remove(2);
    e.show();
    // Grid 0 is the same widget again, and the counts show that no grids or controls from the
    // five-column build remain.
    QCOMPARE(e.view->grid(0), first);
    QCOMPARE(e.view->grid(0)->rows(), qint16(4));
    QCOMPARE(e.view->innerArea()->findChildren<OutputCheckGrid *>().size(), 4);
    QCOMPARE(e.view->innerArea()->findChildren<LimitSplitter *>().size(), 4);
}

void TestSwitchesView::showGivesAnEmptyProjectOneColumn()
{
    // With no table, show() creates one column with an empty pattern that spans the whole
    // 5261-pixel width.
    Editor e({}, 6, false);
    QVERIFY(e.show());
    QCOMPARE(e.table().count(), 1);
    QCOMPARE(e.view->grid(0)->geometry(), QRect(0, 40, 5261, 6 * 14));
    QCOMPARE(e.view->grid(0)->stateFlags().toInt64(), 0);
}

void TestSwitchesView::showWithExitIfEmpty()
{
    Editor e({}, 6, false);
    // With exitIfEmpty, show() still succeeds but creates no table and builds no columns.
    QVERIFY(e.show(true));
    QVERIFY(!e.document.project().table());
    QCOMPARE(e.view->columnCount(), 0);
}

void TestSwitchesView::invalidTableIsShownAndReported()
{
    // The limits are out of order (5.0 before 2.5): show() reports failure, yet builds all three
    // columns, with the middle grid 0 wide.
    Editor e({{1, 5.0}, {2, 2.5}, {4, 10.0}});
    QVERIFY(!e.show());
    QCOMPARE(e.view->columnCount(), 3);
    QCOMPARE(e.view->grid(1)->width(), 0);
    QVERIFY(e.view->viewArea()->isVisible());
}

void TestSwitchesView::zeroRangeIsReported()
{
    // The fixture answers the message boxes the test expects; no pending answers left means both
    // expected messages were shown, in order.
    UiFixture fx;
    Editor e({{0, 5.0}});
    // Minimum equals maximum, leaving a zero-width range.
    e.hw.setRangeMin(5.0);
    e.hw.setRangeMax(5.0);
    fx.ui.expectOk(QStringLiteral("Chyba v proceduře: <pucSwitches.Tech2Twip>"));
    fx.ui.expectOk(QStringLiteral("Chyba v proceduře: <pucSwitches.Show> řádek 40."));
    QVERIFY(!e.show());
    QCOMPARE(fx.ui.pendingAnswers(), 0);
}

void TestSwitchesView::clickTogglesTheProjectsPattern()
{
    Editor e({{0b1, 1.0}, {0b10, 10.0}});
    e.show();
    // Row 3 of grid 1, which shows table item 2 (items count from 1): 0b10 gains bit 3 and becomes
    // 0b1010 in a single Outputs step.
    QTest::mouseClick(e.view->grid(1), Qt::LeftButton, {}, e.cell(10, 3));
    QCOMPARE(e.steps(), QStringList{UndoText::Outputs});
    QVERIFY(e.document.isModified());
    QCOMPARE(e.table().item(2).bits(), 0b1010);
    QCOMPARE(e.table().item(1).bits(), 0b1);
}

void TestSwitchesView::contextMenu_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<bool>>("enabled");
    // `enabled` lists the four entries in menu order: split here, split at a value, merge left,
    // merge right.
    const Columns three{{1, 2.5}, {2, 5.0}, {4, 10.0}};
    // The first column has nothing to merge left into, the last nothing to the right, and a lone
    // column neither.
    QTest::newRow("first column") << three << 0 << QList<bool>{true, true, false, true};
    QTest::newRow("middle column") << three << 1 << QList<bool>{true, true, true, true};
    QTest::newRow("last column") << three << 2 << QList<bool>{true, true, true, false};
    QTest::newRow("one column") << Columns{{0, 10.0}} << 0 << QList<bool>{true, true, false, false};
    // The middle column is 15/255 V wide: at 7891.5 twips per volt that is about 464 twips,
    // roughly 31 pixels, which is too narrow to split where clicked.
    QTest::newRow("narrower than 40 px") << Columns{{1, 2.5}, {2, 2.5 + 15 / 255.0}, {4, 10.0}} << 1
                                         << QList<bool>{false, true, true, true};
    // Column 3 is about 110 pixels wide here, so with 48 columns it is the count, not the width,
    // that turns both split entries off.
    QTest::newRow("48 columns") << evenColumns(48) << 3 << QList<bool>{false, false, true, true};
}

void TestSwitchesView::contextMenu()
{
    QFETCH(Columns, columns);
    QFETCH(int, column);
    QFETCH(QList<bool>, enabled);
    Editor e(columns);
    QVERIFY(e.show());
    QSignalSpy changes(&e.document, &ProjectDocument::tableChanged);
    OutputCheckGrid *grid = e.view->grid(column);
    // The grid must be in sight for a real click.
    e.view->scrollBar()->setValue(grid->x() - 10);
    QTest::mouseClick(grid, Qt::RightButton, {}, e.cell(5, 2));
    // QTRY keeps polling while the menu's popup opens through the event loop.
    QTRY_COMPARE(QApplication::activePopupWidget(), e.view->contextMenu());
    QList<bool> got;
    for (int i = 0; i < 4; ++i)
        got.append(e.view->menuAction(i)->isEnabled());
    QCOMPARE(got, enabled);
    QCOMPARE(e.view->menuAction(0)->text(), QStringLiteral("&Vložit mez sem"));
    QCOMPARE(e.view->menuAction(1)->text(), QStringLiteral("Vložit &mez ..."));
    QCOMPARE(e.view->menuAction(2)->text(), QStringLiteral("Sloučit v&levo"));
    QCOMPARE(e.view->menuAction(3)->text(), QStringLiteral("Sloučit v&pravo"));
    QCOMPARE(changes.count(), 0); // a right click never toggles
    // Grid indices count from 0 and table items from 1, so grid `column` shows item column + 1.
    QCOMPARE(grid->stateFlags().toInt64(), e.table().item(column + 1).bits());
}

void TestSwitchesView::leftAndMiddleClicksOpenNoMenu()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    QSignalSpy changes(&e.document, &ProjectDocument::tableChanged);
    // A middle click changes nothing; a left click on the same cell toggles it, and 50 ms later no
    // menu has appeared.
    QTest::mouseClick(e.view->grid(0), Qt::MiddleButton, {}, e.cell(50));
    QCOMPARE(changes.count(), 0);
    QTest::mouseClick(e.view->grid(0), Qt::LeftButton, {}, e.cell(50));
    QCOMPARE(changes.count(), 1);
    QTest::qWait(50);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!e.view->contextMenu()->isVisible());
}

void TestSwitchesView::splitHereThroughTheMenu()
{
    Editor e({{0b101, 5.0}, {0b10, 10.0}});
    e.show();
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    UiFixture fx;
    // The fixture's busy pointer counts pushes and the current depth of the pointer.
    e.view->setBusyPointer(&fx.busy);
    QTest::mouseClick(e.view->grid(0), Qt::RightButton, {}, e.cell(100));
    QTRY_COMPARE(QApplication::activePopupWidget(), e.view->contextMenu());
    // Choose the first entry with the keyboard.
    QTest::keyClick(e.view->contextMenu(), Qt::Key_Down);
    QTest::keyClick(e.view->contextMenu(), Qt::Key_Return);
    QTRY_COMPARE(ranges.count(), 1);
    QCOMPARE(e.steps(), QStringList{UndoText::Split});
    QCOMPARE(e.table().count(), 3);
    // The new limit lies at the clicked pixel, 100 * 15 = 1500 twips. The left part keeps 0b101,
    // and grid 0 ends one pixel before it, giving a width of 99.
    QCOMPARE(e.limit(1), 100 * P);
    QCOMPARE(e.table().item(1).bits(), 0b101);
    QCOMPARE(e.view->columnCount(), 3);
    QCOMPARE(e.view->grid(0)->width(), 99);
    QCOMPARE(e.view->splitter(1)->caption(),
             TableOperations::limitCaption(e.table().item(1).rangeMaxTech()));
    QCOMPARE(fx.busy.pushes(), 1); // rebuilt under the busy pointer
    QCOMPARE(fx.busy.depth(), 0);
}

void TestSwitchesView::mergeThroughTheMenu_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<int>>("bits");
    // Merging the middle column (bits 2) either way keeps the clicked column's pattern: left
    // leaves {2, 4}, right leaves {1, 2}.
    QTest::newRow("left") << 2 << QList<int>{2, 4};
    QTest::newRow("right") << 3 << QList<int>{1, 2};
}

void TestSwitchesView::mergeThroughTheMenu()
{
    QFETCH(int, entry);
    QFETCH(QList<int>, bits);
    Editor e({{1, 0.5}, {2, 1.0}, {4, 10.0}});
    e.show();
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    QTest::mouseClick(e.view->grid(1), Qt::RightButton, {}, e.cell(5));
    QTRY_COMPARE(QApplication::activePopupWidget(), e.view->contextMenu());
    // The action is triggered directly; its menu is then closed by hand.
    e.view->menuAction(entry)->trigger();
    e.closeMenu();
    QCOMPARE(ranges.count(), 1);
    QCOMPARE(e.steps(), QStringList{entry == 2 ? UndoText::MergeLeft : UndoText::MergeRight});
    QCOMPARE(e.table().count(), 2);
    QList<int> got{e.table().item(1).bits(), e.table().item(2).bits()};
    QCOMPARE(got, bits);
    QCOMPARE(e.view->columnCount(), 2);
    QCOMPARE(e.view->innerArea()->findChildren<OutputCheckGrid *>().size(), 2);
    QCOMPARE(e.view->grid(1)->stateFlags().toInt64(), bits.at(1));
}

void TestSwitchesView::splitAtValueCentresTheView()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    QSignalSpy offset(e.view, &SwitchingTableView::viewOffsetChanged);
    QString askedUnit;
    QPair<double, double> asked;
    bool askedExisting = true;
    // The value asker stands in for the input dialog: it records the request and answers 7.0 V as
    // accepted.
    e.view->setValueAsker([&](const LimitRequest &request, double &v) {
        askedUnit = request.unit;
        asked = {request.minimum, request.maximum};
        askedExisting = request.existing;
        v = 7.0;
        return true;
    });
    QTest::mouseClick(e.view->grid(0), Qt::RightButton, {}, e.cell(5));
    QTRY_COMPARE(QApplication::activePopupWidget(), e.view->contextMenu());
    e.view->menuAction(1)->trigger();
    e.closeMenu();
    QCOMPARE(askedUnit, QStringLiteral("V"));
    QCOMPARE(asked, (QPair<double, double>(0.0, 10.0)));
    QVERIFY(!askedExisting); // a new limit: the whole range, silently clamped
    QCOMPARE(ranges.count(), 1);
    // Cut in the column that holds the value, whichever was clicked.
    QCOMPARE(e.table().count(), 3);
    const int position = e.view->operations().techToTwip(7.0);
    QCOMPARE(e.limit(2), position);
    // The new column from 5 to 7 V keeps the 5-to-10 column's bits, 2, although grid 0 was the one
    // clicked.
    QCOMPARE(e.table().item(2).bits(), 2);
    // The new limit is centred in view: its pixel position less half of the 557-pixel page.
    QCOMPARE(e.view->scrollBar()->value(), qRound(position / double(P) - 557 / 2.0));
    QVERIFY(offset.count() >= 1);
    QCOMPARE(e.view->innerArea()->x(), -e.view->scrollBar()->value());

    // Near the top the view scrolls as far as it can.
    e.view->setValueAsker([](const LimitRequest &, double &v) {
        v = 10.0;
        return true;
    });
    e.view->splitAtValue();
    QCOMPARE(e.view->scrollBar()->value(), e.view->scrollBar()->maximum());
}

void TestSwitchesView::splitAtValueCancelled()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    // Returning false cancels the dialog: no change is made and the view does not scroll.
    e.view->setValueAsker([](const LimitRequest &, double &v) {
        v = 3.0;
        return false;
    });
    e.view->splitAtValue();
    QCOMPARE(ranges.count(), 0);
    QCOMPARE(e.table().count(), 2);
    QCOMPARE(e.view->scrollBar()->value(), 0);
}

void TestSwitchesView::dragMovesThreeControlsAndRebuildsNothing()
{
    Editor e({{1, 0.5}, {2, 1.0}, {4, 10.0}});
    e.show();
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    LimitSplitter *limit = e.view->splitter(1);
    OutputCheckGrid *left = e.view->grid(0);
    OutputCheckGrid *right = e.view->grid(1);
    // r1 is limit 1's position in pixels.
    const int r1 = e.limit(1) / P;
    const QRect leftBefore = left->geometry();
    const QRect rightBefore = right->geometry();

    // Pressing at x 6 grabs the middle of the 13-pixel control; the move takes it 10 pixels right.
    QTest::mousePress(limit, Qt::LeftButton, {}, QPoint(6, 100));
    QTest::mouseMove(limit, QPoint(16, 100));
    // The control followed the mouse: the pointer is at the grab point again.
    QTest::mouseRelease(limit, Qt::LeftButton, {}, QPoint(6, 100));

    // 10 pixels move the limit by 150 twips, and the control's left edge stays 6 pixels before it.
    // The two grids beside it are resized in place, not recreated.
    QCOMPARE(e.limit(1), (r1 + 10) * P);
    QCOMPARE(limit->x(), r1 + 10 - 6);
    QCOMPARE(left->geometry(), leftBefore.adjusted(0, 0, 10, 0));
    QCOMPARE(right->geometry(), rightBefore.adjusted(10, 0, 0, 0));
    QCOMPARE(e.view->grid(0), left);
    QCOMPARE(e.view->grid(1), right);
    QCOMPARE(e.view->splitter(1), limit);
    QCOMPARE(ranges.count(), 1);
    QCOMPARE(e.steps(), QStringList{UndoText::MoveLimit}); // the whole drag is one step
    // The value (and the caption) is the nearest level; the position follows the mouse.
    const double value = e.table().item(1).rangeMaxTech();
    // The stored value is snapped to a step of 1/25.5 V, so multiplying by 25.5 gives a whole
    // number.
    QCOMPARE(value, qRound(value * 25.5) / 25.5);
    QCOMPARE(limit->caption(), TableOperations::limitCaption(value));
}

void TestSwitchesView::dragStopsAtMinimumPlusOnePixel()
{
    // The limits are 0.3, 0.6 and 10 V; limit 1 is dragged toward limit 2.
    Editor e({{1, 0.3}, {2, 0.6}, {4, 10.0}});
    e.show();
    const int r2 = e.limit(2);
    LimitSplitter *limit = e.view->splitter(1);
    QSignalSpy ranges(&e.document, &ProjectDocument::tableChanged);
    QTest::mousePress(limit, Qt::LeftButton, {}, QPoint(6, 100));
    // The drag stops W + P = 315 twips, 21 pixels, before the next limit, leaving grid 1 with 21 -
    // 3 = 18 pixels.
    QTest::mouseMove(limit, QPoint(200, 100));
    QCOMPARE(e.limit(1), r2 - W - P);
    QCOMPARE(e.view->grid(1)->width(), 21 - 3);
    // Further right the pointer runs ahead of the control; nothing more moves.
    QTest::mouseMove(limit, QPoint(100, 100));
    QCOMPARE(e.limit(1), r2 - W - P);
    // Still one change: the second move found the limit already at its stop.
    QCOMPARE(ranges.count(), 1);
    QTest::mouseRelease(limit, Qt::LeftButton, {}, QPoint(100, 100));
    // The other way, down to W + 1 pixel above the bottom.
    QTest::mousePress(limit, Qt::LeftButton, {}, QPoint(6, 100));
    QTest::mouseMove(limit, QPoint(-280, 100));
    QTest::mouseRelease(limit, Qt::LeftButton, {}, QPoint(-280, 100));
    // Toward the bottom the limit stops at W + P = 315 twips, 21 pixels, so grid 0 is 21 - 1 = 20
    // wide.
    QCOMPARE(e.limit(1), W + P);
    QCOMPARE(e.view->grid(0)->width(), 20);
}

void TestSwitchesView::followsTheDocumentsUndo()
{
    Editor e({{1, 0.5}, {2, 1.0}, {4, 5.0}, {8, 10.0}});
    e.show();
    QUndoStack &undo = *e.document.undoStack();
    OutputCheckGrid *second = e.view->grid(1);
    const int r1 = e.limit(1);

    // A toggle taken back: the grid shows the old pattern, nothing is rebuilt.
    QTest::mouseClick(second, Qt::LeftButton, {}, e.cell(5, 0));
    QCOMPARE(second->stateFlags().toInt64(), 3);
    undo.undo();
    QCOMPARE(e.table().item(2).bits(), 2);
    QCOMPARE(second->stateFlags().toInt64(), 2);
    QCOMPARE(e.view->grid(1), second);

    // A drag taken back and done again; the user keeps looking at the same place.
    e.view->scrollBar()->setValue(5);
    LimitSplitter *limit = e.view->splitter(1);
    QTest::mousePress(limit, Qt::LeftButton, {}, QPoint(6, 100));
    QTest::mouseMove(limit, QPoint(26, 100));
    QTest::mouseRelease(limit, Qt::LeftButton, {}, QPoint(6, 100));
    // 20 pixels, 300 twips, to the right.
    QCOMPARE(e.limit(1), r1 + 20 * P);
    undo.undo();
    QCOMPARE(e.table().item(1).rangeMaxTech(), 0.5);
    QCOMPARE(e.limit(1), r1);
    QCOMPARE(e.view->splitter(1)->caption(), QStringLiteral("0,500"));
    QCOMPARE(e.view->scrollBar()->value(), 5);
    undo.redo();
    // After redo, the position comes from the snapped stored value, not from the dragged pixel.
    QCOMPARE(e.limit(1), e.view->operations().techToTwip(e.table().item(1).rangeMaxTech()));

    // A merge taken back brings the column and its controls back.
    e.view->merge(2, true);
    QCOMPARE(e.view->columnCount(), 3);
    undo.undo();
    QCOMPARE(e.table().count(), 4);
    QCOMPARE(e.view->columnCount(), 4);
    // The restored last column shows bits 8, and its control is captioned with the 5 V limit below
    // it.
    QCOMPARE(e.view->grid(3)->stateFlags().toInt64(), 8);
    QCOMPARE(e.view->splitter(3)->caption(), QStringLiteral("5,000"));
    // The toggle taken back gave way to the drag.
    QCOMPARE(e.steps(), (QStringList{UndoText::MoveLimit, UndoText::MergeLeft}));
}

void TestSwitchesView::scrollingShowsTheEdgeValues()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    QSignalSpy offset(e.view, &SwitchingTableView::viewOffsetChanged);
    // The edge labels start hidden; scrolling 100 pixels moves the inner area 100 left, reports an
    // offset of 1500 twips and shows both labels.
    QVERIFY(!e.view->leftEdgeLabel()->isVisible());
    e.view->scrollBar()->setValue(100);
    QCOMPARE(offset.count(), 1);
    QCOMPARE(e.view->viewOffset(), 1500);
    QCOMPARE(e.view->innerArea()->x(), -100);
    QVERIFY(e.view->leftEdgeLabel()->isVisible());
    QVERIFY(e.view->rightEdgeLabel()->isVisible());
    // Each label reads a space, the limit caption of the value at that edge, then " V ".
    QCOMPARE(e.view->leftEdgeText(),
             QStringLiteral(" ") +
                 TableOperations::limitCaption(e.view->operations().twipToTech(1500)) +
                 QStringLiteral(" V "));
    // The right label ends on pixel 556, the last of the 557-pixel view.
    QCOMPARE(e.view->rightEdgeLabel()->geometry().right(), 556);
    QCOMPARE(e.view->leftEdgeLabel()->pos(), QPoint(0, 0));

    e.view->scrollBar()->setValue(0);
    QCOMPARE(e.view->leftEdgeText(), QStringLiteral(" 0,000 V "));
    QCOMPARE(e.view->rightEdgeText(),
             QStringLiteral(" ") +
                 TableOperations::limitCaption(e.view->operations().twipToTech(557 * P)) +
                 QStringLiteral(" V "));
    // Gone when the timer fires, 2 s after the view settled.
    QTRY_VERIFY_WITH_TIMEOUT(!e.view->leftEdgeLabel()->isVisible(), 10000);
    QVERIFY(!e.view->rightEdgeLabel()->isVisible());
}

void TestSwitchesView::thumbDragKeepsTheEdgeValues()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    QSignalSpy offset(e.view, &SwitchingTableView::viewOffsetChanged);
    QScrollBar *bar = e.view->scrollBar();
    const auto *timer = e.view->findChild<QTimer *>();
    QVERIFY(timer);
    // While the thumb is held, each position already scrolls the view but leaves the hide timer
    // stopped. Releasing the thumb reports the offset again and starts the 2000 ms timer.
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    QCOMPARE(offset.count(), 1);
    QCOMPARE(e.view->innerArea()->x(), -300);
    QVERIFY(e.view->leftEdgeLabel()->isVisible());
    QVERIFY(!timer->isActive()); // the labels stay while the thumb moves
    bar->setSliderDown(false);   // released: the value has settled
    QCOMPARE(offset.count(), 2);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);
}

void TestSwitchesView::innerWidthRescales()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    OutputCheckGrid *first = e.view->grid(0);
    // Doubling the width scales limit 1's twip position rather than its value. Limit 1 was 5 V at
    // pixel 2630 (39450 twips) and becomes 78900 twips, so getData reads 78900 * 10 / 157830, just
    // under 5 V. The inner area becomes 157830 / 15 = 10522 pixels.
    e.view->setInnerWidth(78915 * 2);
    QCOMPARE(e.view->innerWidth(), 157830);
    QCOMPARE(e.limit(1), 78900);
    QCOMPARE(e.view->innerArea()->width(), 10522);
    QCOMPARE(e.view->scrollBar()->maximum(), 10522 - 557);
    QCOMPARE(e.view->grid(0)->width(), 78900 / P - 1);
    QVERIFY(e.view->grid(0) == first); // element 0 stays, the others are new
    SwitchingTable copy;
    e.view->getData(copy);
    QCOMPARE(copy.item(1).rangeMaxTech(), 78900 * 10.0 / 157830);
}

void TestSwitchesView::colours()
{
    Editor e({{1, 5.0}, {2, 10.0}});
    e.show();
    // The default fills are green and red at 192; colours set on the view reach every grid and
    // still apply after show() rebuilds them.
    QCOMPARE(e.view->colCheckedBack(), QColor(0, 192, 0));
    QCOMPARE(e.view->colUncheckedBack(), QColor(192, 0, 0));
    e.view->setColCheckedBack(Qt::blue);
    e.view->setColUncheckedFore(Qt::yellow);
    QCOMPARE(e.view->grid(1)->colCheckedBack(), QColor(Qt::blue));
    QCOMPARE(e.view->grid(0)->colUncheckedFore(), QColor(Qt::yellow));
    e.show();
    QCOMPARE(e.view->grid(1)->colCheckedBack(), QColor(Qt::blue));
}

QTEST_MAIN(TestSwitchesView)
#include "tst_switchingtableview.moc"
