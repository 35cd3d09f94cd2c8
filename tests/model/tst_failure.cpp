/*
 * Tests the failure reports and the guarded call chain. errFormat builds the report text, and
 * errShow shows it in an error box titled Chyba. guarded, guardedVoid and guardedEvent run a body
 * that records its steps through Steps. When raiseFailure fires, each enclosing level shows a box
 * with its label and last recorded step, innermost first. This goes on until the outermost level
 * of the chain, or a level with stopHere, ends the failure and returns its fallback or false. Code
 * after a failing call does not run, and UiFixture scripts and records the boxes.
 */
#include "model/failure.h"
#include "scripteduserinterface.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

using namespace Vorlix;
using Vorlix::Testing::UiFixture;

class TestFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportText_data();
    void reportText();
    void boxHasErrorIconOkAndTitle();
    void threeLevelsShowThreeReportsInnermostFirst();
    void stopHereEndsTheChain();
    void outermostLevelEndsTheFailure();
    void eventHandlerKeepsTheLoopRunning();
    void nestedLoopHandlerDoesNotPassIntoTheLoop();
};

void TestFailure::reportText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("step 40") << "Comm.Com_Init" << 5 << "Chyba" << 40
                             << "Chyba v proceduře: <Comm.Com_Init> řádek 40.\r\n\r\n"
                                "Prosím poznamenejte si:\r\n5 - Chyba";
    // Step 0 leaves out the line part, so the closing bracket is followed by the period.
    QTest::newRow("step 0") << "CHardware.Load" << 6 << "Přetečení" << 0
                            << "Chyba v proceduře: <CHardware.Load>.\r\n\r\n"
                               "Prosím poznamenejte si:\r\n6 - Přetečení";
    // The number is written as it is, sign included.
    QTest::newRow("negative number") << "frmMain.Form_Load" << -2147221504 << "x" << 10
                                     << "Chyba v proceduře: <frmMain.Form_Load> řádek 10.\r\n\r\n"
                                        "Prosím poznamenejte si:\r\n-2147221504 - x";
    // An empty description still keeps the dash and its trailing space.
    QTest::newRow("empty description") << "Shared.IniKeyGet" << 13 << "" << 20
                                       << "Chyba v proceduře: <Shared.IniKeyGet> řádek 20.\r\n\r\n"
                                          "Prosím poznamenejte si:\r\n13 - ";
}

void TestFailure::reportText()
{
    QFETCH(QString, label);
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(int, line);
    QFETCH(QString, text);
    QCOMPARE(errFormat(label, number, description, line), text);
}

void TestFailure::boxHasErrorIconOkAndTitle()
{
    UiFixture fixture;
    fixture.ui.expectOk();
    errShow(QStringLiteral("frmAbout.Form_Load"), 5, QStringLiteral("d"), 10, true);
    QCOMPARE(fixture.ui.boxes().size(), 1);
    const auto &box = fixture.ui.boxes().first();
    QCOMPARE(box.icon, MsgIcon::Error);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.title, QStringLiteral("Chyba"));
}

namespace {

int innermost()
{
    // -1 is the fallback returned when the failure ends at this level.
    return guarded(QStringLiteral("Inner.Third"), -1, [](Steps &at) {
        at(10);
        at(20);
        // The last step before the failure is 20, the line this level reports.
        raiseFailure(ErrNo::Overflow);
        return 0;
    });
}

int middle()
{
    return guarded(QStringLiteral("Middle.Second"), -1, [](Steps &at) {
        at(10);
        at(20);
        at(30);
        return innermost();
    });
}

} // namespace

void TestFailure::threeLevelsShowThreeReportsInnermostFirst()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Inner.Third> řádek 20."));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Middle.Second> řádek 30."));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Outer.First> řádek 40."));
    bool afterCall = false;
    const bool finished = guardedEvent(QStringLiteral("Outer.First"), [&](Steps &at) {
        at(10);
        at(40);
        middle();
        afterCall = true;
    });
    // The failure reached the outer level, so guardedEvent returns false and the rest of its body
    // is skipped.
    QVERIFY(!finished);
    QVERIFY(!afterCall);
    QCOMPARE(fixture.ui.boxes().size(), 3);
    for (const auto &box : fixture.ui.boxes())
        QVERIFY(box.text.endsWith(QStringLiteral("6 - Přetečení")));
}

void TestFailure::stopHereEndsTheChain()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Inner.Third>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <frmAbout.cmdOK_Click>"));
    bool continued = false;
    guardedEvent(QStringLiteral("Outer.Event"), [&](Steps &at) {
        at(10);
        guardedVoid(
            QStringLiteral("frmAbout.cmdOK_Click"),
            [](Steps &s) {
                s(10);
                innermost();
            },
            GuardLevel::Inner, /*stopHere=*/true);
        at(20);
        continued = true;
    });
    QVERIFY(continued);
    QCOMPARE(fixture.ui.boxes().size(), 2);
}

void TestFailure::outermostLevelEndsTheFailure()
{
    // A guarded call that nothing guarded encloses reports once and yields its fallback.
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Inner.Third>"));
    QCOMPARE(innermost(), -1);
    QCOMPARE(fixture.ui.boxes().size(), 1);
}

void TestFailure::eventHandlerKeepsTheLoopRunning()
{
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Inner.Third>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Middle.Second>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <frmMain.Timer_Timer>"));
    int ticksAfter = 0;
    // The handler runs from the event loop; after its three boxes the loop must still deliver the
    // later timer that QTRY_COMPARE waits for.
    QTimer::singleShot(0, this, [] {
        guardedEvent(QStringLiteral("frmMain.Timer_Timer"), [](Steps &at) {
            at(10);
            middle();
        });
    });
    QTimer::singleShot(20, this, [&] { ++ticksAfter; });
    QTRY_COMPARE(ticksAfter, 1);
    QCOMPARE(fixture.ui.boxes().size(), 3);
}

void TestFailure::nestedLoopHandlerDoesNotPassIntoTheLoop()
{
    // A handler that runs inside a nested event loop (a box open in an enclosing guarded
    // procedure) is still the outermost level of its own chain.
    UiFixture fixture;
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Inner.Third>"));
    fixture.ui.expectOk(QStringLiteral("Chyba v proceduře: <Nested.Handler>"));
    bool outerFinished = false;
    guardedEvent(QStringLiteral("Outer.Command"), [&](Steps &at) {
        at(10);
        QTimer::singleShot(0, this, [] {
            guardedEvent(QStringLiteral("Nested.Handler"), [](Steps &s) {
                s(10);
                innermost();
            });
        });
        // qWait runs a nested event loop where the zero-delay timer fires the handler; its failure
        // stops at Nested.Handler, and the outer body resumes at step 20.
        QTest::qWait(20);
        at(20);
        outerFinished = true;
    });
    QVERIFY(outerFinished);
    QCOMPARE(fixture.ui.boxes().size(), 2);
}

QTEST_GUILESS_MAIN(TestFailure)
#include "tst_failure.moc"
