#include "editor/checkgrid.h"
#include "editor/splitter.h"
#include "editor/switchesview.h"
#include "editor/tablegeometry.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

namespace {

// The editor as the main window hosts it, bound to a 0 to 10 V project with six outputs.
struct Editor
{
    explicit Editor(const QList<QPair<int, double>> &columns)
    {
        hw.setOutputs(6);
        hw.initTable();
        for (const auto &[bits, limit] : columns)
            hw.addColumn(Fixed4::fromInt(bits), limit);
        border.resize(561, 300);
        view = new pucSwitches(&border);
        view->setTwipScale({15.0, 15.0});
        view->setGeometry(0, 0, 557, 10);
        border.show();
        view->Show(hw, false);
        view->setFocus();
        QApplication::setActiveWindow(&border);
    }
    const SwitchingTable &table() const { return *view->table(); }
    qint32 bits(int column) const { return table().item(column + 1).bits(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(view, key, modifiers);
    }

    UiFixture fixture;
    Project hw;
    QWidget border;
    pucSwitches *view = nullptr;
};

} // namespace

class TestEditorExtras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowsMoveTheFrameWithinTheTable();
    void spaceTogglesTheFocusedCell();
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
};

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
    QCOMPARE(e.view->focusFrame()->geometry(),
             QRect(grid.left(), grid.top() + 2 * 14, grid.width(), 14));
    QCOMPARE(e.view->accessibleName(),
             QStringLiteral("Výstup 3, rozsah %1 ÷ %2 V: zapnuto")
                 .arg(TableOperations::SetCaption(2.51), TableOperations::SetCaption(5.02)));
    for (int i = 0; i < 10; ++i) {
        e.key(Qt::Key_Right);
        e.key(Qt::Key_Down);
    }
    QCOMPARE(e.view->focusColumn(), 2);
    QCOMPARE(e.view->focusRow(), 5);
}

void TestEditorExtras::spaceTogglesTheFocusedCell()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    QSignalSpy done(e.view, &pucSwitches::OnEditDone);
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Space);
    QCOMPARE(e.bits(1), 4);
    QCOMPARE(e.view->grid(1)->StateFlags().toInt32(), 4);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).value<pucSwitches::Edit>(), pucSwitches::Edit::Outputs);
    QVERIFY(e.view->accessibleName().endsWith(QStringLiteral(": vypnuto")));
    e.key(Qt::Key_Space);
    QCOMPARE(e.bits(1), 6);
}

void TestEditorExtras::insertSplitsAndDeleteMerges()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    QSignalSpy done(e.view, &pucSwitches::OnEditDone);
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Insert);
    QCOMPARE(e.table().count(), 3);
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
    QCOMPARE(done.count(), 3);
}

void TestEditorExtras::controlArrowsMoveTheLimitByOneLevel()
{
    Editor e({{1, 5.0}, {6, 10.0}});
    QSignalSpy done(e.view, &pucSwitches::OnEditDone);
    QSignalSpy ranges(e.view, &pucSwitches::OnRangesChange);
    const double level = 10.0 / 255;
    const double before = e.table().item(1).rangeMaxTech();
    e.key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(ranges.count(), 1);
    QCOMPARE(done.count(), 1);
    QVERIFY(e.table().item(1).rangeMaxTech() > before);
    QVERIFY(e.table().item(1).rangeMaxTech() < before + 2 * level);
    e.key(Qt::Key_Left, Qt::ControlModifier);
    e.key(Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(e.table().item(1).rangeMaxTech() < before);
    QVERIFY(e.table().item(1).rangeMaxTech() > before - 2 * level);
    // The last column's upper limit is the range's end: it does not move.
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(e.table().item(2).rangeMaxTech(), 10.0);
    QCOMPARE(done.count(), 3);
}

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
    QCOMPARE(e.view->scrollBar()->value(), e.view->grid(0)->x());
}

void TestEditorExtras::doubleClickRetypesALimit_data()
{
    // Limit 2 lies at 5 V between 2 V and the range's end at 10 V; where it may end up.
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("to the typed level") << 3.0 << 2.96 << 3.04;
    QTest::newRow("held by the right neighbour") << 9.99 << 9.0 << 9.99;
    QTest::newRow("held by the left neighbour") << 0.0 << 2.01 << 3.0;
}

void TestEditorExtras::doubleClickRetypesALimit()
{
    QFETCH(double, typed);
    QFETCH(double, low);
    QFETCH(double, high);
    Editor e({{1, 2.0}, {6, 5.0}, {3, 10.0}});
    double offered = -1;
    QString unitAsked;
    e.view->setValueAsker([&](double minimum, double maximum, const QString &unit, double &value) {
        offered = value;
        unitAsked = unit + QStringLiteral(" %1..%2").arg(minimum).arg(maximum);
        value = typed;
        return true;
    });
    QSignalSpy done(e.view, &pucSwitches::OnEditDone);
    QTest::mouseDClick(e.view->splitter(2), Qt::LeftButton, {}, QPoint(6, 100));
    QCOMPARE(offered, 5.0);
    QCOMPARE(unitAsked, QStringLiteral("V 0..10"));
    QCOMPARE(done.count(), 1);
    const double level = 10.0 / 255;
    const double now = e.table().item(2).rangeMaxTech();
    QVERIFY2(now >= low && now <= high, qPrintable(QString::number(now)));
    QVERIFY(qAbs(now / level - qRound(now / level)) < 1e-6);
}

void TestEditorExtras::marksFollowTheSwitch()
{
    Editor e({{1, 5.0}, {0, 10.0}});
    pucCheckGrid *grid = e.view->grid(0);
    QVERIFY(grid->showMarks());
    // Row 0 is on: a white dot at the right of the cell; row 1 is off: a ring, red inside.
    const QImage image = grid->grab().toImage();
    const int x = grid->width() - 4 - 3;
    QVERIFY(image.pixelColor(x, 7).red() > 200 && image.pixelColor(x, 7).green() > 200);
    QCOMPARE(image.pixelColor(x, 14 + 7), QColor(192, 0, 0));
    e.view->setShowMarks(false);
    QVERIFY(!e.view->grid(0)->showMarks());
    QVERIFY(!e.view->grid(1)->showMarks());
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
    QTest::newRow("inside the first") << 1.0 << 1000 << 0;
    QTest::newRow("on a limit: the column below") << 2.5 << 2500 << 0;
    QTest::newRow("just above a limit") << 2.6 << 2600 << 1;
    QTest::newRow("last column") << 7.5 << 7500 << 2;
    QTest::newRow("range end") << 10.0 << 10000 << 2;
    QTest::newRow("below the range") << -3.0 << 0 << 0;
    QTest::newRow("above the range") << 12.0 << 10000 << 2;
}

void TestEditorExtras::liveInputPlace()
{
    QFETCH(double, value);
    QFETCH(int, position);
    QFETCH(int, column);
    TableMetrics m;
    m.rangeMin = 0;
    m.rangeMax = 10;
    m.innerWidth = 10000;
    const LivePlace place = LiveInputPlace(m, {2.5, 5.0, 10.0}, value);
    QVERIFY(qAbs(place.position - position) <= m.onePixel());
    QCOMPARE(place.column, column);
}

void TestEditorExtras::liveLineShowsAndHides()
{
    Editor e({{1, 2.5}, {6, 5.0}, {3, 10.0}});
    QVERIFY(!e.view->liveOverlay()->isVisible());
    e.view->setLiveValue(3.0);
    QVERIFY(e.view->liveOverlay()->isVisible());
    QCOMPARE(e.view->livePlace()->column, 1);
    QCOMPARE(e.view->liveText(), TableOperations::SetCaption(3.0) + QStringLiteral(" V"));
    // The line in the picture: dark blue at its x, below the header.
    const QImage image = e.view->innerArea()->grab().toImage();
    const int x = e.view->twipScale().toPixelsX(e.view->livePlace()->position);
    QCOMPARE(image.pixelColor(x, 60), QColor(0, 0, 160));
    e.view->setLiveValue(std::numeric_limits<double>::quiet_NaN());
    QVERIFY(!e.view->liveOverlay()->isVisible());
    e.view->setLiveValue(9.0);
    e.view->setLiveValue(std::nullopt);
    QVERIFY(!e.view->liveOverlay()->isVisible());
}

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
    const int shift = DeviceStepShift(m, position, direction);
    QVERIFY(shift * direction > 0);
    QCOMPARE(shift % m.onePixel(), 0);
    // The next level, not one beyond it.
    const double step = m.Twip2Tech(position + shift) - m.Twip2Tech(position);
    QVERIFY(qAbs(qAbs(step) - 10.0 / 255) < 1e-9);
    QCOMPARE(m.Twip2Tech(position + shift - direction * m.onePixel()), m.Twip2Tech(position));
    QCOMPARE(DeviceStepShift(m, direction > 0 ? innerWidth : 0, direction), 0);
}

QTEST_MAIN(TestEditorExtras)
#include "tst_editorextras.moc"
