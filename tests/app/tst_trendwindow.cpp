// Where the trend window opens: beside the main window and on the screen.

#include "app/dialogs/trendwindow.h"

#include <QTest>

using namespace Vorlix;

class TestTrendWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensBesideTheMainWindow_data();
    void opensBesideTheMainWindow();
};

void TestTrendWindow::opensBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QPoint>("place");
    // The trend window is 640 x 320 on a 1280 x 1024 screen.
    QTest::newRow("room on the right") << QRect(10, 20, 580, 470) << QPoint(590, 20);
    QTest::newRow("room on the left only") << QRect(700, 100, 580, 470) << QPoint(60, 100);
    QTest::newRow("no room at either side")
        << QRect(300, 100, 700, 470) << QPoint(300, 100 + 470 - 320);
    QTest::newRow("near the bottom") << QRect(10, 900, 580, 100) << QPoint(590, 1024 - 320);
}

void TestTrendWindow::opensBesideTheMainWindow()
{
    QFETCH(QRect, main);
    QFETCH(QPoint, place);
    QCOMPARE(trendWindowPlace(main, QSize(640, 320), QRect(0, 0, 1280, 1024)), place);
}

QTEST_MAIN(TestTrendWindow)
#include "tst_trendwindow.moc"
