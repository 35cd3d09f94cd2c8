/*
 * Drives LimitInputDialog as a user would and checks the text, note, title and value it hands
 * back. initAndShow and askLimit return only once the dialog has closed, so run and retype queue
 * the user's keystrokes and clicks on a zero timer that fires inside the dialog's own event loop.
 * run opens a plain dialog over a range. retype opens one through a LimitRequest with a neighbour
 * range and a grid of tenths, where some entries hold the dialog open until a second OK. The comma
 * separator is set once for the whole case, so every expected text uses commas and three decimals.
 */
#include "editor/limitinputdialog.h"
#include "model/strings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace Vorlix;

namespace {

// Opens the dialog and, once it is up, lets `user` act on it.
bool run(LimitInputDialog &box, double minimum, double maximum, double &value,
         const std::function<void()> &user)
{
    // A zero timer fires only once an event loop runs, which here is the dialog's own, so the user
    // actions happen while initAndShow is still waiting; QVERIFY and QFAIL inside the lambda leave
    // the lambda, not the test.
    QTimer::singleShot(0, &box, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        user();
        // A user that forgot to close the dialog fails the test instead of hanging it.
        if (box.isVisible()) {
            // Rejecting before failing closes the dialog, so the blocking call returns and the
            // test can finish and report.
            box.reject();
            QFAIL("the dialog stayed open");
        }
    });
    // value is written back, not shown at opening: the first test passes -1 and still sees the
    // minimum, 0,000.
    return box.initAndShow(minimum, maximum, QStringLiteral("V"), value);
}

// The same for an existing limit between neighbours: it can reach 0.5 to 4.9 V, on levels at
// whole tenths.
bool retype(LimitInputDialog &box, double &value, const std::function<void()> &user)
{
    QTimer::singleShot(0, &box, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        user();
        if (box.isVisible()) {
            box.reject();
            QFAIL("the dialog stayed open");
        }
    });
    // The grid rounds to tenths, e.g. 2.46 gives round(24.6) = 25, then 2.5.
    const LimitRequest request{0.5, 4.9, QStringLiteral("V"), true,
                               [](double v) { return std::round(v * 10) / 10; }};
    return box.askLimit(request, value);
}

} // namespace

class TestInputBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every expected text below depends on this comma, e.g. 3.3 shown as 3,300.
    void initTestCase() { setDecimalSeparator(QStringLiteral(",")); }
    void opensWithTheMinimumSelected();
    void typedValueIsClampedToTheMaximum();
    void pointIsTakenAsTheDecimalSeparator();
    void lettersAndSignsAreIgnored();
    void emptyBoxGivesTheLastValidValue();
    void leavingTheBoxCleansIt();
    void noteStatesTheRangeAndAdjustments_data();
    void noteStatesTheRangeAndAdjustments();
    void cancelling_data();
    void cancelling();
    void retypedLimitShowsItsRangeAndAdjustments_data();
    void retypedLimitShowsItsRangeAndAdjustments();
    void editingAfterAnAdjustmentStartsAgain();
};

void TestInputBox::opensWithTheMinimumSelected()
{
    LimitInputDialog box;
    double value = -1;
    QString shown, selected, unit;
    const bool ok = run(box, 0.0, 10.0, value, [&] {
        shown = box.valueEdit->text();
        selected = box.valueEdit->selectedText();
        unit = box.quantityLabel->text();
        QTest::keyClick(box.valueEdit, Qt::Key_Return);
    });
    // The whole minimum is selected, so the first typed character replaces it, which is how "25"
    // below becomes 25 and not 0,00025.
    QCOMPARE(shown, QStringLiteral("0,000"));
    QCOMPARE(selected, QStringLiteral("0,000"));
    QCOMPARE(unit, QStringLiteral("V"));
    QVERIFY(ok);
    QCOMPARE(value, 0.0);
    QCOMPARE(box.windowTitle(), QStringLiteral("Vložit mez"));
    QCOMPARE(box.Label1->text(), QStringLiteral("hodnota meze:"));
}

void TestInputBox::typedValueIsClampedToTheMaximum()
{
    LimitInputDialog box;
    double value = -1;
    const bool ok = run(box, 0.0, 10.0, value, [&] {
        // 25 lies above the maximum 10, so OK hands back 10 and the box is rewritten as 10,000.
        QTest::keyClicks(box.valueEdit, QStringLiteral("25"));
        QTest::keyClick(box.valueEdit, Qt::Key_Return);
    });
    QVERIFY(ok);
    QCOMPARE(value, 10.0);
    QCOMPARE(box.valueEdit->text(), QStringLiteral("10,000"));
}

void TestInputBox::pointIsTakenAsTheDecimalSeparator()
{
    LimitInputDialog box;
    double value = -1;
    const bool ok = run(box, 0.0, 10.0, value, [&] {
        // The typed point is turned into the comma, and the value is reformatted to three decimals
        // on OK.
        QTest::keyClicks(box.valueEdit, QStringLiteral("3.3"));
        QTest::mouseClick(box.okButton, Qt::LeftButton);
    });
    QVERIFY(ok);
    QCOMPARE(value, 3.3);
    QCOMPARE(box.valueEdit->text(), QStringLiteral("3,300"));
}

void TestInputBox::lettersAndSignsAreIgnored()
{
    LimitInputDialog box;
    double value = -1;
    QString typed;
    const bool ok = run(box, 0.0, 10.0, value, [&] {
        // Only digits and the separator get through: "-a4x+,5 e" leaves "4,5", and Backspace then
        // leaves "4,", read as 4.
        QTest::keyClicks(box.valueEdit, QStringLiteral("-a4x+,5 e"));
        typed = box.valueEdit->text();
        QTest::keyClick(box.valueEdit, Qt::Key_Backspace);
        QTest::keyClick(box.valueEdit, Qt::Key_Return);
    });
    QCOMPARE(typed, QStringLiteral("4,5"));
    QVERIFY(ok);
    QCOMPARE(value, 4.0);
}

void TestInputBox::emptyBoxGivesTheLastValidValue()
{
    LimitInputDialog box;
    double value = -1;
    const bool ok = run(box, 2.0, 10.0, value, [&] {
        // An empty box on OK falls back to the last valid value, which right after opening is the
        // minimum, 2.
        box.valueEdit->clear();
        QTest::keyClick(box.valueEdit, Qt::Key_Return);
    });
    QVERIFY(ok);
    QCOMPARE(value, 2.0);
    QCOMPARE(box.valueEdit->text(), QStringLiteral("2,000"));
}

void TestInputBox::leavingTheBoxCleansIt()
{
    LimitInputDialog box;
    double value = -1;
    QString afterLeaving;
    const bool ok = run(box, 0.0, 10.0, value, [&] {
        QTest::keyClicks(box.valueEdit, QStringLiteral("7,25"));
        // Moving focus out of the box rewrites 7,25 to three decimals, 7,250.
        box.stornoButton->setFocus(Qt::TabFocusReason);
        afterLeaving = box.valueEdit->text();
        // Back in the box, the value it held becomes the last valid one.
        box.valueEdit->setFocus(Qt::TabFocusReason);
        box.valueEdit->clear();
        QTest::mouseClick(box.okButton, Qt::LeftButton);
    });
    QCOMPARE(afterLeaving, QStringLiteral("7,250"));
    QVERIFY(ok);
    QCOMPARE(value, 7.25);
}

void TestInputBox::cancelling_data()
{
    // 0 is Escape, 1 the Storno button and 2 closing the window; all three must make run return
    // false.
    QTest::addColumn<int>("way");
    QTest::newRow("Esc") << 0;
    QTest::newRow("Storno") << 1;
    QTest::newRow("close button") << 2;
}

void TestInputBox::cancelling()
{
    QFETCH(int, way);
    LimitInputDialog box;
    double value = -1;
    const bool ok = run(box, 0.0, 10.0, value, [&] {
        QTest::keyClicks(box.valueEdit, QStringLiteral("5"));
        if (way == 0)
            QTest::keyClick(box.valueEdit, Qt::Key_Escape);
        else if (way == 1)
            QTest::mouseClick(box.stornoButton, Qt::LeftButton);
        else
            box.close();
    });
    QVERIFY(!ok);
}

void TestInputBox::noteStatesTheRangeAndAdjustments_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    QTest::addColumn<double>("value"); // what the dialog hands back: the rule is unchanged
    QTest::newRow("opened") << QString() << "Povolený rozsah: 0,000 ÷ 10,000 V" << 0.0;
    QTest::newRow("on a level") << "5,1"
                                << "Povolený rozsah: 0,000 ÷ 10,000 V" << 5.1;
    // The grid puts 2.5 on the 2.51 level, so the note names 2,510 while the value handed back
    // stays 2.5.
    QTest::newRow("between levels") << "2,5"
                                    << "Modul rozliší jen své kroky: mez bude 2,510 V." << 2.5;
    QTest::newRow("above the range")
        << "25"
        << "Mimo rozsah 0,000 ÷ 10,000 V: upraveno na 10,000 V." << 10.0;
}

void TestInputBox::noteStatesTheRangeAndAdjustments()
{
    QFETCH(QString, typed);
    QFETCH(QString, note);
    QFETCH(double, value);
    LimitInputDialog box;
    // Levels at whole tenths, and 2.51 for everything from 2.5 up to 2.55.
    box.setGrid([](double v) { return v >= 2.5 && v < 2.55 ? 2.51 : std::round(v * 10) / 10; });
    double result = -1;
    QString shown;
    const bool ok = run(box, 0.0, 10.0, result, [&] {
        if (!typed.isEmpty())
            QTest::keyClicks(box.valueEdit, typed);
        // The note is read before Return, so it shows how the dialog reacts to the text while it
        // is being typed.
        shown = box.noteLabel->text();
        QTest::keyClick(box.valueEdit, Qt::Key_Return);
    });
    QVERIFY(ok);
    QCOMPARE(shown, note);
    QCOMPARE(result, value);
    // The note must fit inside the dialog, with its bottom edge above the dialog's height.
    QVERIFY(box.noteLabel->geometry().bottom() < box.height());
}

void TestInputBox::retypedLimitShowsItsRangeAndAdjustments_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held"); // the note that holds the dialog open; empty: it closes
    QTest::addColumn<double>("value");
    // 3,3 is already a tenth within 0.5 to 4.9, so the first Return closes the dialog and no note
    // holds it.
    QTest::newRow("on a level") << "3,3" << QString() << 3.3;
    // 8 lies past 4.9, so the first Return clamps it, keeps the dialog open and shows this note.
    QTest::newRow("past the upper neighbour")
        << "8"
        << "Mez zůstane mezi sousedními mezemi (0,500 ÷ 4,900 V): 8 upraveno na 4,900 V. "
           "Potvrďte OK."
        << 4.9;
    // 2,46 is off the grid and rounds to 2,500, which holds the dialog open the same way.
    QTest::newRow("between levels") << "2,46"
                                    << "Modul rozliší jen své kroky: 2,46 upraveno na 2,500 V. "
                                       "Potvrďte OK."
                                    << 2.5;
}

void TestInputBox::retypedLimitShowsItsRangeAndAdjustments()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(double, value);
    LimitInputDialog box;
    // 3.0 stands for the limit's current value before it is retyped.
    double result = 3.0;
    QString opened;
    QString caption;
    bool stayedOpen = false;
    QString shownWhileHeld;
    QString heldText;
    const bool ok = retype(box, result, [&] {
        opened = box.noteLabel->text();
        caption = box.windowTitle();
        QTest::keyClicks(box.valueEdit, typed);
        QTest::keyClick(box.valueEdit, Qt::Key_Return);
        stayedOpen = box.isVisible();
        if (stayedOpen) {
            shownWhileHeld = box.noteLabel->text();
            heldText = box.valueEdit->text();
            // A second OK takes the adjusted value.
            QTest::mouseClick(box.okButton, Qt::LeftButton);
        }
    });
    QCOMPARE(caption, QStringLiteral("Upravit mez"));
    QCOMPARE(box.quantityLabel->text(), QStringLiteral("V"));
    QVERIFY(box.quantityLabel->width() > 0);
    QCOMPARE(opened, QStringLiteral("Povolený rozsah (mezi sousedními mezemi): 0,500 ÷ 4,900 V"));
    // An empty expected note means the dialog must have closed on the first Return.
    QCOMPARE(stayedOpen, !held.isEmpty());
    QCOMPARE(shownWhileHeld, held);
    if (stayedOpen)
        QCOMPARE(heldText, QString::number(value, 'f', 3).replace('.', ','));
    QVERIFY(ok);
    QCOMPARE(result, value);
    QVERIFY(box.noteLabel->geometry().bottom() < box.height());
}

void TestInputBox::editingAfterAnAdjustmentStartsAgain()
{
    LimitInputDialog box;
    double result = 3.0;
    QString afterEditing;
    const bool ok = retype(box, result, [&] {
        QTest::keyClicks(box.valueEdit, QStringLiteral("9"));
        QTest::keyClick(box.valueEdit, Qt::Key_Return); // held: 9 became 4,900
        // Selecting all and typing 1 replaces the held 4,900; any edit drops the adjustment note
        // back to the range note.
        box.valueEdit->selectAll();
        QTest::keyClicks(box.valueEdit, QStringLiteral("1"));
        afterEditing = box.noteLabel->text();
        QTest::keyClick(box.valueEdit, Qt::Key_Return); // 1 is a level: closes at once
    });
    QCOMPARE(afterEditing,
             QStringLiteral("Povolený rozsah (mezi sousedními mezemi): 0,500 ÷ 4,900 V"));
    QVERIFY(ok);
    QCOMPARE(result, 1.0);
}

QTEST_MAIN(TestInputBox)
#include "tst_limitinputdialog.moc"
