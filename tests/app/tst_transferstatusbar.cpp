// The main window's status bar during module transfers (offscreen): idle between commands, the
// activity text and the progress of the characters, "Přerušit" only while the transfer may be
// stopped, and no clicks or keys elsewhere in the window while a transfer runs.

#include "app/mainwindow/transferstatusbar.h"
#include "device/flows/measurement.h"
#include "fakeserialport.h"
#include "scripteduserinterface.h"
#include "startedwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// A window with an edit field above the bar.
struct BarFixture
{
    // The bar is built over the monitor that TestTransfers() returns and the fixture's
    // measurement, so that begin, setDone and end calls in the tests drive its label, progress bar
    // and button directly.
    BarFixture()
        : bar(new TransferStatusBar(TestTransfers(), measurement))
        , edit(new QLineEdit)
    {
        // The layout is parented to the window, and addWidget reparents the edit and the bar into
        // it, so the window owns both raw pointers and deletes them.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(bar);
        window.show();
    }
    // Ending any transfer a test left running keeps the shared monitor idle for the next test; end
    // is also called where a transfer has already ended.
    ~BarFixture() { TestTransfers().end(); }

    UiFixture ui;
    // Members are destroyed in reverse order, so the window and its bar go before the measurement
    // and the UI fixture they were built with.
    LiveMeasurement measurement;
    QWidget window;
    TransferStatusBar *bar;
    QLineEdit *edit;
};

} // namespace

class TestTransferStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void followsTheCommand();
    void activityTexts_data();
    void activityTexts();
    void stopButton();
    void inputHeldOffDuringTransfer();
    void inTheMainWindow();
};

void TestTransferStatusBar::followsTheCommand()
{
    BarFixture f;
    // Taken while idle, so the final compare shows that showing and hiding the progress bar and
    // button never changes the bar's height.
    const int height = f.bar->height();
    QVERIFY(f.bar->activityLabel()->text().isEmpty());
    QVERIFY(f.bar->progressBar()->isHidden());
    QVERIFY(f.bar->cancelButton()->isHidden());
    {
        // While this command object lives, the bar shows the progress bar and a disabled button;
        // leaving the block takes them away again.
        const MeasurementStepAside command(&f.measurement);
        QVERIFY(f.bar->progressBar()->isVisible());
        QVERIFY(f.bar->cancelButton()->isVisible());
        QVERIFY(!f.bar->cancelButton()->isEnabled());

        // 126 characters to read: the progress bar's maximum becomes 126 and its value starts at
        // 0; setDone(63) then moves it to half.
        TestTransfers().begin(TransferActivity::ReadModule, 126);
        QCOMPARE(f.bar->activityLabel()->text(), QStringLiteral("Čtení modulu…"));
        QCOMPARE(f.bar->progressBar()->maximum(), 126);
        QCOMPARE(f.bar->progressBar()->value(), 0);
        QVERIFY(f.bar->cancelButton()->isEnabled());
        TestTransfers().setDone(63);
        QCOMPARE(f.bar->progressBar()->value(), 63);
        TestTransfers().end();
        QVERIFY(!f.bar->cancelButton()->isEnabled());

        // An image: the button is off from the start to the end of the transfer.
        TestTransfers().begin(TransferActivity::WriteConfiguration, 102, false);
        // The third argument false makes the transfer one that cannot be stopped, so the button
        // stays disabled although a transfer runs.
        QCOMPARE(f.bar->activityLabel()->text(), QStringLiteral("Zápis do modulu…"));
        QVERIFY(!f.bar->cancelButton()->isEnabled());
        TestTransfers().setDone(102);
        QCOMPARE(f.bar->progressBar()->value(), 102);
        TestTransfers().end();
        QVERIFY(!f.bar->cancelButton()->isEnabled());
    }
    QVERIFY(f.bar->activityLabel()->text().isEmpty());
    QVERIFY(f.bar->progressBar()->isHidden());
    QVERIFY(f.bar->cancelButton()->isHidden());
    // The fixed-size main window relies on a bar of one height.
    QCOMPARE(f.bar->height(), height);
}

void TestTransferStatusBar::activityTexts_data()
{
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("text");
    // The activity is stored as an int because the column is typed int; activityTexts casts it
    // back to TransferActivity.
    QTest::newRow("read") << int(TransferActivity::ReadModule) << "Čtení modulu…";
    QTest::newRow("write") << int(TransferActivity::WriteConfiguration) << "Zápis do modulu…";
    QTest::newRow("verify") << int(TransferActivity::Verify) << "Verifikace…";
    QTest::newRow("calibration") << int(TransferActivity::WriteCalibration)
                                 << "Zápis kalibračních dat…";
    QTest::newRow("compare") << int(TransferActivity::Compare) << "Porovnání s modulem…";
}

void TestTransferStatusBar::activityTexts()
{
    QFETCH(int, activity);
    QFETCH(QString, text);
    BarFixture f;
    const MeasurementStepAside command(&f.measurement);
    // Begun inside a command, as in followsTheCommand; the count of 10 only has to be nonzero for
    // the label.
    TestTransfers().begin(TransferActivity(activity), 10);
    QCOMPARE(f.bar->activityLabel()->text(), text);
}

void TestTransferStatusBar::stopButton()
{
    BarFixture f;
    const MeasurementStepAside command(&f.measurement);
    // The spy counts cancelRequested on the shared monitor, including the request from the button
    // click below.
    QSignalSpy stops(&TestTransfers(), &TransferMonitor::cancelRequested);
    TestTransfers().begin(TransferActivity::ReadModule, 126);
    QVERIFY(!TestTransfers().stopRequested());
    QTest::mouseClick(f.bar->cancelButton(), Qt::LeftButton);
    QVERIFY(TestTransfers().stopRequested());
    QCOMPARE(stops.size(), 1);
    TestTransfers().end();

    // A new transfer starts without the old request; an image transfer takes none.
    TestTransfers().begin(TransferActivity::WriteConfiguration, 102, false);
    QVERIFY(!TestTransfers().stopRequested());
    // Asking directly to stop a transfer begun with false sets no request and emits nothing, so
    // the count stays at the single click.
    TestTransfers().requestCancel();
    QVERIFY(!TestTransfers().stopRequested());
    QCOMPARE(stops.size(), 1);
}

void TestTransferStatusBar::inputHeldOffDuringTransfer()
{
    BarFixture f;
    // Focus is set before the transfer so that the keys below would reach the edit if they were
    // not held off.
    f.edit->setFocus();
    const MeasurementStepAside command(&f.measurement);
    TestTransfers().begin(TransferActivity::ReadModule, 126);
    QTest::keyClicks(f.edit, QStringLiteral("ab"));
    QTest::mouseClick(f.edit, Qt::LeftButton);
    // Both the keys and the click were swallowed while the transfer ran.
    QCOMPARE(f.edit->text(), QString());
    TestTransfers().end();
    // After end the same kind of input goes through again.
    QTest::keyClicks(f.edit, QStringLiteral("cd"));
    QCOMPARE(f.edit->text(), QStringLiteral("cd"));
}

void TestTransferStatusBar::inTheMainWindow()
{
    StartedWindow started;
    QVERIFY(started.started);
    MainWindow &window = started.window;
    // qobject_cast returns null unless the main window's status bar really is a TransferStatusBar.
    auto *bar = qobject_cast<TransferStatusBar *>(window.statusBar());
    QVERIFY(bar);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At the bottom of the fixed-size window, below everything else.
    QCOMPARE(bar->geometry().bottom(), window.height() - 1);
    QVERIFY(bar->geometry().top() >= window.centralWidget()->geometry().bottom());
}

QTEST_MAIN(TestTransferStatusBar)
#include "tst_transferstatusbar.moc"
