/*
 * Tests setTwipsGrid, which places an owner's children at rectangles given in twips within a grid
 * of the owner's twip size. It also tests layOutNow, which applies that layout before anything is
 * shown. Placements are compared with drawnAt, so each control must land on exactly the converted
 * pixels. A child given only a left and top keeps its size hint, and one that does not fit makes a
 * fixed-size owner grow. The last test covers twipsToReachX and twipsToReachY: the fewest twips
 * past a position that round onto a given pixel.
 */
#include "editor/twips.h"
#include "editor/twipsgrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Vorlix;

namespace {

// Where a control drawn at a place in twips stood when it was placed by hand.
QRect drawnAt(int left, int top, int width, int height)
{
    // Width and height are converted on their own, not as the difference of converted edges, so
    // each control is expected at exactly the converted size of its twip width and height.
    const TwipScale scale = screenTwipScale();
    return QRect(scale.toPixelsX(left), scale.toPixelsY(top), scale.toPixelsX(width),
                 scale.toPixelsY(height));
}

} // namespace

class TestTwipsGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsStandWhereTheyWereDrawn();
    void aControlThatDoesNotFitEnlargesTheOwner();
    void layingOutAgainReplacesTheGrid();
    void twipsToReach_data();
    void twipsToReach();
};

// Odd twips that round differently, rows drawn overlapping (a field 30 twips above its caption),
// a frame with its own grid, and a caption at its own size: all placed before the window shows.
void TestTwipsGrid::controlsStandWhereTheyWereDrawn()
{
    QWidget window;
    auto *frame = new QWidget(&window);
    auto *radio = new QPushButton(QStringLiteral("COM1"), frame);
    auto *field = new QPushButton(frame);
    // The frame gets a grid of its own, 2500 x 1575 twips, the same size the window's grid gives
    // the frame below.
    setTwipsGrid(frame, QSize(2500, 1575),
                 {{radio, 420, 375, 960, 255}, {field, 1380, 345, 1000, 300}});
    auto *caption = new QLabel(QStringLiteral("perioda:"), &window);
    auto *button = new QPushButton(QStringLiteral("&OK"), &window);
    setTwipsGrid(
        &window, QSize(3547, 2671),
        {{frame, 127, 187, 2500, 1575}, {caption, 187, 1860}, {button, 1261, 2161, 1037, 377}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(&window);

    QCOMPARE(window.size(), drawnAt(0, 0, 3547, 2671).size());
    QCOMPARE(frame->geometry(), drawnAt(127, 187, 2500, 1575));
    QCOMPARE(radio->geometry(), drawnAt(420, 375, 960, 255));
    QCOMPARE(field->geometry(), drawnAt(1380, 345, 1000, 300));
    QCOMPARE(button->geometry(), drawnAt(1261, 2161, 1037, 377));
    QCOMPARE(caption->geometry(), QRect(drawnAt(187, 1860, 0, 0).topLeft(), caption->sizeHint()));
}

void TestTwipsGrid::aControlThatDoesNotFitEnlargesTheOwner()
{
    QWidget window;
    // Two hundred letters W make the caption wider than the window's 3000 twips; the button's 2000
    // twips of height exceed its 1000.
    auto *caption = new QLabel(QString(200, QLatin1Char('W')), &window);
    auto *button = new QPushButton(QStringLiteral("&OK"), &window);
    setTwipsGrid(&window, QSize(3000, 1000), {{caption, 120, 120}, {button, 1500, 500, 1035, 2000}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(&window);
    // The window grows to take in the caption's right edge and the button's bottom, while the
    // caption keeps its size hint.
    QVERIFY(window.width() >= caption->geometry().right() + 1);
    QCOMPARE(caption->width(), caption->sizeHint().width());
    QCOMPARE(window.height(), button->geometry().bottom() + 1);
    // The others keep their places.
    QCOMPARE(button->geometry(), drawnAt(1500, 500, 1035, 2000));
}

// A dialog that fits its contents again (a longer line) lays out on new places.
void TestTwipsGrid::layingOutAgainReplacesTheGrid()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("&OK"), &window);
    setTwipsGrid(&window, QSize(3000, 1000), {{button, 120, 120, 1035, 375}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(&window);
    // The second call on the same window replaces the first layout: the width follows the new 5000
    // twips and just one QGridLayout remains.
    setTwipsGrid(&window, QSize(5000, 1000), {{button, 2000, 120, 1035, 375}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(&window);
    QCOMPARE(window.width(), drawnAt(0, 0, 5000, 0).width());
    QCOMPARE(button->geometry(), drawnAt(2000, 120, 1035, 375));
    QCOMPARE(window.findChildren<QGridLayout *>().size(), 1);
}

void TestTwipsGrid::twipsToReach_data()
{
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("twips");
    // At 15 twips per pixel 1260 twips is pixel 84, so pixels 80 and 84 need no twips.
    QTest::newRow("already there") << 15.0 << 1260 << 80 << 0;
    QTest::newRow("exactly there") << 15.0 << 1260 << 84 << 0;
    QTest::newRow("one pixel on") << 15.0 << 1260 << 85 << 8; // 1268 / 15 rounds to 85
    // At 12 twips per pixel 1260 is pixel 105; 1314 / 12 = 109.5 rounds to 110 while 1313 falls
    // short, hence 54.
    QTest::newRow("120 dpi") << 12.0 << 1260 << 110 << 54;
}

void TestTwipsGrid::twipsToReach()
{
    QFETCH(double, twipsPerPixel);
    QFETCH(int, from);
    QFETCH(int, pixel);
    QFETCH(int, twips);
    // A scale set by hand, so the table does not depend on the screen's resolution.
    TwipScale scale;
    scale.x = twipsPerPixel;
    scale.y = twipsPerPixel;
    QCOMPARE(scale.twipsToReachX(from, pixel), twips);
    QCOMPARE(scale.twipsToReachY(from, pixel), twips);
    // The fewest: one twip less falls short.
    if (twips > 0)
        QVERIFY(scale.toPixelsX(from + twips - 1) < pixel);
}

QTEST_MAIN(TestTwipsGrid)
#include "tst_twipsgrid.moc"
