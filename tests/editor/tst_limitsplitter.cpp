/*
 * Exercises LimitSplitter, a narrow control that reports horizontal drags in scaled units and
 * draws its lines and a turned caption. The Limit fixture places it in a shown parent with a twip
 * scale of 15 per pixel, so a pointer step of 3 pixels asks for a move of 45. Drag tests feed raw
 * mouse events through send and record moveRequested; render tests paint the control into a
 * transparent image and inspect its pixels. The control draws nothing until setDoRedraw(true), and
 * a press on its caption child starts no drag.
 */
#include "editor/limitsplitter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;

namespace {

// Sends a mouse event straight to the control, as its window would deliver it.
void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    // button is the one that changed, and buttons is the state after the event, so a release
    // passes only the buttons still held.
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    // sendEvent delivers to the splitter itself with no hit-testing, so its caption child never
    // takes these events.
    QApplication::sendEvent(w, &event);
}

// A limit control as the editor sets it up: 13 x 152 pixels, lines at 5, 6 and 7.
struct Limit
{
    explicit Limit(int captionHeight = 600)
    {
        parent.resize(200, 200);
        splitter = new LimitSplitter(&parent);
        // At 15 per pixel, the caption height of 600 gives the 40-pixel caption area the render
        // tests expect.
        splitter->setTwipScale({15.0, 15.0});
        splitter->setCaptionHeight(captionHeight);
        splitter->setDrawOffset(75);
        splitter->setMinCaptionLength(6);
        splitter->setCaption(QStringLiteral("5,000"));
        // At x 50, the parent point (56, 20) is the control's (6, 20), inside the caption area.
        splitter->setGeometry(50, 0, 13, 152);
        // Without this call the control paints nothing, as drawsNothingUntilAskedTo checks.
        splitter->setDoRedraw(true);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
    QImage image() const
    {
        QImage img(splitter->size(), QImage::Format_ARGB32);
        // Starting transparent means any pixel the control does not paint keeps alpha 0.
        img.fill(Qt::transparent);
        QPainter painter(&img);
        splitter->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
    QWidget parent;
    LimitSplitter *splitter = nullptr;
};

} // namespace

class TestSplitter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragAsksTheHostToMove();
    void acceptedMoveBringsTheGrabPointBack();
    void nothingWithoutALeftPress();
    void rightButtonNeitherStartsNorEnds();
    void pressOnTheCaptionStartsNoDrag();
    void captionPadding();
    void drawsNothingUntilAskedTo();
    void captionHeightZeroHidesTheCaption();
    void captionReadsBottomToTop();
};

void TestSplitter::dragAsksTheHostToMove()
{
    Limit l;
    QList<int> shifts;
    // The handler gets references but leaves them unchanged, so the control stays put; y must stay
    // 0 even when the pointer moves down.
    connect(l.splitter, &LimitSplitter::moveRequested, this, [&](int &x, int &y) {
        shifts.append(x);
        QCOMPARE(y, 0);
    });
    QSignalSpy start(l.splitter, &LimitSplitter::dragStarted);
    QSignalSpy end(l.splitter, &LimitSplitter::dragFinished);
    send(l.splitter, QEvent::MouseButtonPress, {6, 100}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    QVERIFY(l.splitter->isDragging());
    // 9 - 6 = 3 pixels, times 15, asks for 45.
    send(l.splitter, QEvent::MouseMove, {9, 100}, Qt::NoButton, Qt::LeftButton);
    // The host did not move the control: the next event asks for the whole distance again.
    send(l.splitter, QEvent::MouseMove, {9, 120}, Qt::NoButton, Qt::LeftButton);
    // Back at the grab column the distance is 0 and no request is sent, so the list holds only
    // three entries.
    send(l.splitter, QEvent::MouseMove, {6, 120}, Qt::NoButton, Qt::LeftButton); // d = 0
    // 2 - 6 = -4 pixels, times 15, asks for -60.
    send(l.splitter, QEvent::MouseMove, {2, 100}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(shifts, (QList<int>{45, 45, -60}));
    send(l.splitter, QEvent::MouseButtonRelease, {2, 100}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(end.count(), 1);
    QVERIFY(!l.splitter->isDragging());
    // After the release, moves with no button held ask for nothing.
    send(l.splitter, QEvent::MouseMove, {12, 100}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(shifts.size(), 3);
}

void TestSplitter::acceptedMoveBringsTheGrabPointBack()
{
    Limit l;
    QList<int> shifts;
    connect(l.splitter, &LimitSplitter::moveRequested, this, [&](int &x, int &) {
        shifts.append(x);
        // This host applies the request: 60 / 15 = 4 pixels, so x goes from 50 to 54.
        l.splitter->move(l.splitter->x() + x / 15, l.splitter->y());
    });
    send(l.splitter, QEvent::MouseButtonPress, {6, 100}, Qt::LeftButton, Qt::LeftButton);
    send(l.splitter, QEvent::MouseMove, {10, 100}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(l.splitter->x(), 54);
    // The pointer has not moved since: relative to the moved control it is at the grab point.
    const QPoint global = l.parent.mapToGlobal(QPoint(60, 100));
    // The same screen point is now local x 6, the grab point, so the distance is 0 and no second
    // request follows.
    send(l.splitter, QEvent::MouseMove, l.splitter->mapFromGlobal(global), Qt::NoButton,
         Qt::LeftButton);
    QCOMPARE(shifts, QList<int>{60});
}

void TestSplitter::nothingWithoutALeftPress()
{
    Limit l;
    int requests = 0;
    connect(l.splitter, &LimitSplitter::moveRequested, this, [&](int &, int &) { ++requests; });
    // Moves, even with the left button in buttons, ask for nothing unless a left press reached the
    // control first.
    send(l.splitter, QEvent::MouseMove, {12, 100}, Qt::NoButton, Qt::NoButton);
    send(l.splitter, QEvent::MouseMove, {12, 100}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(requests, 0);
}

void TestSplitter::rightButtonNeitherStartsNorEnds()
{
    Limit l;
    int requests = 0;
    connect(l.splitter, &LimitSplitter::moveRequested, this, [&](int &, int &) { ++requests; });
    QSignalSpy start(l.splitter, &LimitSplitter::dragStarted);
    QSignalSpy end(l.splitter, &LimitSplitter::dragFinished);
    send(l.splitter, QEvent::MouseButtonPress, {6, 100}, Qt::RightButton, Qt::RightButton);
    send(l.splitter, QEvent::MouseMove, {10, 100}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(start.count(), 0);
    QCOMPARE(requests, 0);
    // A right release in the middle of a left drag does not end it.
    send(l.splitter, QEvent::MouseButtonPress, {6, 100}, Qt::LeftButton,
         Qt::LeftButton | Qt::RightButton);
    send(l.splitter, QEvent::MouseButtonRelease, {6, 100}, Qt::RightButton, Qt::LeftButton);
    QCOMPARE(end.count(), 0);
    QVERIFY(l.splitter->isDragging());
    send(l.splitter, QEvent::MouseButtonRelease, {6, 100}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(end.count(), 1);
}

void TestSplitter::pressOnTheCaptionStartsNoDrag()
{
    Limit l;
    QSignalSpy start(l.splitter, &LimitSplitter::dragStarted);
    QTest::mousePress(&l.parent, Qt::LeftButton, {}, QPoint(56, 20));
    QTest::mouseRelease(&l.parent, Qt::LeftButton, {}, QPoint(56, 20));
    // childAt finds the caption widget at the local point that the parent press at (56, 20) aimed
    // at.
    QWidget *caption = l.splitter->childAt(6, 20);
    QVERIFY(caption);
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(6, 20));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(6, 20));
    QCOMPARE(start.count(), 0);
    QCOMPARE(caption->cursor().shape(), Qt::ArrowCursor);
    // The caption keeps the arrow, while the rest of the control shows the horizontal resize
    // cursor.
    QCOMPARE(l.splitter->cursor().shape(), Qt::SizeHorCursor);
}

void TestSplitter::captionPadding()
{
    LimitSplitter s;
    // Without a call to setMinCaptionLength the minimum is 4.
    QCOMPARE(s.minCaptionLength(), 4);
    s.setMinCaptionLength(6);
    s.setCaption(QStringLiteral("5,000"));
    // Each missing character adds two spaces: "5,000" is one short of 6, so it gets 2 spaces, and
    // an empty caption is six short, so it gets 12.
    QCOMPARE(s.paddedCaption(), QStringLiteral("5,000  "));
    s.setCaption(QStringLiteral("10,000"));
    QCOMPARE(s.paddedCaption(), QStringLiteral("10,000"));
    s.setCaption(QStringLiteral("1234567"));
    QCOMPARE(s.paddedCaption(), QStringLiteral("1234567"));
    s.setCaption(QString());
    QCOMPARE(s.paddedCaption(), QString(12, QLatin1Char(' ')));
}

void TestSplitter::drawsNothingUntilAskedTo()
{
    QWidget parent;
    auto *s = new LimitSplitter(&parent);
    s->setCaptionHeight(600);
    s->setDrawOffset(75);
    s->setCaption(QStringLiteral("1,000"));
    s->setGeometry(0, 0, 13, 152);
    parent.show();
    QImage img(s->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    s->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    // No twip scale or redraw was set, and every pixel must stay fully transparent.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(img.pixelColor(x, y).alpha(), 0);
}

void TestSplitter::captionHeightZeroHidesTheCaption()
{
    Limit l(0);
    const QImage img = l.image();
    const QColor middle = l.splitter->palette().color(QPalette::HighlightedText);
    // With a zero caption height the middle line runs from the top row, 0, to the bottom row, 151.
    QCOMPARE(img.pixelColor(6, 0), middle);
    QCOMPARE(img.pixelColor(6, 151), middle);
    // Only the three lines are drawn: the margins over the grids stay clear.
    QCOMPARE(img.pixelColor(1, 80).alpha(), 0);
    QCOMPARE(img.pixelColor(11, 80).alpha(), 0);
}

void TestSplitter::captionReadsBottomToTop()
{
    Limit l;
    const QImage img = l.image();
    // The caption area (40 pixels) is filled grey; the lines start below it.
    QCOMPARE(img.pixelColor(12, 1), QColor(224, 224, 224));
    // (6, 45) lies just below the caption area, on the middle line.
    QCOMPARE(img.pixelColor(6, 45), l.splitter->palette().color(QPalette::HighlightedText));
    // Text ink: nothing in the 3 pixels above the area's bottom, something in the 30 above.
    auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() < 150)
                    ++ink;
        return ink;
    };
    QCOMPARE(inkInRows(37, 40), 0);
    QVERIFY(inkInRows(7, 37) > 20);
    // A turned line of text is taller than wide.
    int left = img.width(), right = -1, top = 40, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() < 150) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Turned text spans more rows than columns, so its ink is more than twice as tall as it is
    // wide.
    QVERIFY(bottom - top > 2 * (right - left));
}

QTEST_MAIN(TestSplitter)
#include "tst_limitsplitter.moc"
