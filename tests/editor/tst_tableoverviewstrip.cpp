/*
 * Checks how TableOverviewStrip draws a switching table in a 165 x 28 pixel strip. It covers the
 * frame box, which is fixed when the strip first shows, and the grey background, frame and
 * diagonal drawn before any update. It also covers the vertical lines at column limits and the
 * rectangle that marks what the editor shows. Each test builds a Strip and may feed it a table
 * through updateView. It then compares the computed positions (frameBox, limitLines, viewWindow)
 * and the pixels of a grab with the colours Back and Frame.
 */
#include "editor/tableoverviewstrip.h"

#include <QImage>
#include <QTest>

using namespace Vorlix;

namespace {

const QColor Back(224, 224, 224);
const QColor Frame(150, 150, 150);

// Adds one TableColumn per limit in the order given, each with 0 as its first argument; the limits
// become the x positions that limitLines reports.
SwitchingTable table(const QList<double> &limits)
{
    SwitchingTable t;
    for (double limit : limits)
        t.add(TableColumn(0, limit));
    return t;
}

// The strip at its size in the main window, 165 x 28 pixels.
struct Strip
{
    Strip()
    {
        // The scale is set before show, since the frame box is fixed when the strip first shows.
        strip.setTwipScale({15.0, 15.0});
        strip.resize(165, 28);
        strip.show();
    }
    QImage image() { return strip.grab().toImage(); }
    TableOverviewStrip strip;
};

} // namespace

class TestTinyView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameBoxIsFixedWhenFirstShown();
    void beforeTheFirstUpdateOnlyFrameAndDiagonal();
    void limitLinesByValue();
    void oneColumnDrawsNoLine();
    void windowRectangleFollowsTheEditor();
    void tableIsCopied();
};

void TestTinyView::frameBoxIsFixedWhenFirstShown()
{
    Strip s;
    QCOMPARE(s.strip.frameBox(), (FrameBox{2, 2, 162, 25}));
    s.strip.resize(300, 40);
    QCOMPARE(s.strip.frameBox(), (FrameBox{2, 2, 162, 25}));
}

void TestTinyView::beforeTheFirstUpdateOnlyFrameAndDiagonal()
{
    Strip s;
    const QImage img = s.image();
    QCOMPARE(img.pixelColor(0, 0), Back);
    QCOMPARE(img.pixelColor(2, 2), Frame);
    QCOMPARE(img.pixelColor(161, 24), Frame);
    QCOMPARE(img.pixelColor(162, 10), Back); // right and bottom edges excluded
    QCOMPARE(img.pixelColor(80, 1), Back);   // no window rectangle above the frame
    // The diagonal: pen 130 OR NOT screen 224 gives 159 on the grey.
    QCOMPARE(img.pixelColor(3, 23), QColor(159, 159, 159));
    QVERIFY(!s.strip.showsWindow());
    QVERIFY(s.strip.limitLines().isEmpty());
}

void TestTinyView::limitLinesByValue()
{
    Strip s;
    const SwitchingTable t = table({5.0, 7.5, 10.0});
    s.strip.updateView(&t, 0.0, 10.0, 78915, 8355, 0);
    // With the range 0 to 10 the lines span 158 pixels from x 3: 5.0 lands at 3 + 79 = 82, and 7.5
    // at 3 + 118.5, expected as 121. The last limit, 10.0, draws no line.
    QCOMPARE(s.strip.limitLines(), (QList<int>{82, 121}));
    const QImage img = s.image();
    QCOMPARE(img.pixelColor(82, 3), Frame);
    QCOMPARE(img.pixelColor(82, 22), Frame);
    QCOMPARE(img.pixelColor(82, 23), Frame); // down to the frame, bottom - 1 excluded
    QCOMPARE(img.pixelColor(83, 10), Back);
    QCOMPARE(img.pixelColor(121, 5), Frame);
}

void TestTinyView::oneColumnDrawsNoLine()
{
    Strip s;
    const SwitchingTable t = table({10.0});
    s.strip.updateView(&t, 0.0, 10.0, 78915, 8355, 0);
    QVERIFY(s.strip.limitLines().isEmpty());
}

void TestTinyView::windowRectangleFollowsTheEditor()
{
    Strip s;
    const SwitchingTable t = table({10.0});
    s.strip.updateView(&t, 0.0, 10.0, 78915, 8355, 0);
    // 8355 of 78915 is about 0.106 of the 158-pixel span, some 16.7 pixels, so the rectangle runs
    // from x 3 to 19.
    QCOMPARE(s.strip.viewWindow(), (TinyWindow{3, 19}));
    QImage img = s.image();
    // NOT (130 AND 224) = 127 on the grey, 2 pixels above the frame.
    QCOMPARE(img.pixelColor(10, 0), QColor(127, 127, 127));
    QCOMPARE(img.pixelColor(3, 10), QColor(127, 127, 127));
    QCOMPARE(img.pixelColor(18, 10), QColor(127, 127, 127));
    QCOMPARE(img.pixelColor(19, 10), Back);

    s.strip.updateView(&t, 0.0, 10.0, 78915, 8355, 78915 - 8355);
    const TinyWindow end = s.strip.viewWindow();
    // Scrolled to the end, the right edge may round to either of the last two columns inside the
    // frame.
    QVERIFY(end.x2 == 162 || end.x2 == 161);
}

void TestTinyView::tableIsCopied()
{
    Strip s;
    SwitchingTable t = table({5.0, 10.0});
    s.strip.updateView(&t, 0.0, 10.0, 78915, 8355, 0);
    t.item(1).setRangeMaxTech(2.5); // the strip follows the next Update, not the old table
    // Still the limit 5.0 of the copied table: half of 158 pixels past x 3.
    QCOMPARE(s.strip.limitLines(), QList<int>{3 + 79});
    s.strip.updateView(&t, 0.0, 10.0, 78915, 8355, 0);
    // After the update, 2.5 of 10 is a quarter: 3 + 39.5, expected as 42.
    QCOMPARE(s.strip.limitLines(), QList<int>{3 + 39});
}

QTEST_MAIN(TestTinyView)
#include "tst_tableoverviewstrip.moc"
