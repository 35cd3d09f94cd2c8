// Live measurement: the toggle, the tick with the texts and pictures its presenter shows, the
// missed-reply count and E033, and the rule the module commands follow. Over a fake port, and
// once against the simulator with the real 500 ms timer.

#include "app/mainwindow/measurementpresenter.h"
#include "device/flows/measurement.h"
#include "fakeserialport.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/strings.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The exact box text two tests compare verbatim: once against the scripted box in the fast test,
// once as the expected answer in the simulator test.
const QString E033 = QStringLiteral("E033: Měření bylo přerušeno, zařízení neodpovídá!");

// Answers every box with OK and runs a measurement tick while the box is open, as a timer would.
class TickingUserInterface : public IUserInterface
{
public:
    explicit TickingUserInterface(LiveMeasurement &measurement)
        : m_measurement(measurement)
    {}
    // Records the text, then runs one more tick from inside the box, as a timer firing while the
    // box is open would, and compares the missed-reply count before and after. Returning Ok lets
    // the flow that opened the box carry on.
    MsgAnswer msgBox(const QString &text, MsgButtons, MsgIcon, const QString &) override
    {
        texts << text;
        const int missed = m_measurement.missedReplies();
        m_measurement.tick();
        // Stays true only if the nested tick left the count as it was, so a true value proves both
        // that the box was shown and that the re-entrant tick was ignored.
        nestedTickChangedNothing = m_measurement.missedReplies() == missed;
        return MsgAnswer::Ok;
    }
    QStringList texts;
    bool nestedTickChangedNothing = false;

private:
    LiveMeasurement &m_measurement;
};

} // namespace

class TestMeasurement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsStopped();
    void switchOnAndOff();
    void replyShowsValue_data();
    void replyShowsValue();
    void replyWithoutHeaderCountsAsMissed();
    void failedReadCountsAsMissed();
    void failedCommandStopsMeasurement();
    void portThatCannotBeOpened();
    void stopsAfterSixteenMissedTicks();
    void stepAsideSwitchesOffAndOnAgain();
    void cannotBeSwitchedOnWhileACommandRuns();
    void silentModuleStopsMeasurementWithE033();

private:
    // Each call replaces the previous fixture. The returned line lives until cleanup resets
    // `fake`. Tests call this before switching on because the port is opened at switch-on.
    FakeLine &useFakePort()
    {
        fake = std::make_unique<FakePortFixture>();
        return fake->line;
    }

    std::unique_ptr<UiFixture> uiFixture;
    std::unique_ptr<FakePortFixture> fake;
    std::unique_ptr<Project> project;
    std::unique_ptr<LiveMeasurement> measurement;
    std::unique_ptr<MeasurementPresenter> presenter;
    ProgramSettings savedSettings;
};

// The settings snapshot is taken before the separator is changed, so cleanup can undo both.
void TestMeasurement::init()
{
    savedSettings = TestSettings();
    setDecimalSeparator(QStringLiteral(","));
    uiFixture = std::make_unique<UiFixture>();
    project = std::make_unique<Project>();
    // The project is reached through a callback, so `measurement` asks for it when it needs it
    // rather than holding the pointer from construction.
    measurement = std::make_unique<LiveMeasurement>([this] { return project.get(); });
    // measurement opens what the test installed: a fake port, or the simulator's COM1.
    measurement->setContextSource([]() -> const ModuleContext & {
        // Static so the returned reference outlives the lambda. Reassigning it on every call picks
        // up whatever TestContext holds at switch-on.
        static ModuleContext context;
        context = TestContext();
        return context;
    });
    // The presenter holds `measurement` by reference, which is why cleanup destroys it first.
    presenter = std::make_unique<MeasurementPresenter>(*measurement);
}

void TestMeasurement::cleanup()
{
    presenter.reset();
    measurement.reset(); // closes its port while the port's backend is still there
    project.reset();
    fake.reset();
    // Any answer the test queued but the code never asked for fails the test here.
    if (uiFixture)
        QCOMPARE(uiFixture->ui.pendingAnswers(), 0);
    uiFixture.reset();
    TestSettings() = savedSettings;
}

void TestMeasurement::startsStopped()
{
    QVERIFY(!measurement->isOn());
    QVERIFY(!measurement->isLinkOpen());
    QVERIFY(!measurement->exchangeBusy());
    QCOMPARE(presenter->caption(), QStringLiteral("&Zapnout"));
    // Picture 5 and the "-" texts are the idle display that switching off restores, as the later
    // tests check.
    QCOMPARE(presenter->pictureIndex(), 5);
    QCOMPARE(presenter->technicalText(), QStringLiteral("-"));
    QCOMPARE(presenter->countText(), QStringLiteral("-"));
    QCOMPARE(measurement->timer().interval(), 500);
    QVERIFY(!measurement->timer().isActive());
}

void TestMeasurement::switchOnAndOff()
{
    FakeLine &fakeLine = useFakePort();
    QSignalSpy captions(presenter.get(), &MeasurementPresenter::captionChanged);
    QSignalSpy pictures(presenter.get(), &MeasurementPresenter::pictureChanged);
    QSignalSpy values(presenter.get(), &MeasurementPresenter::valuesChanged);

    // Switching on from idle opens the port exactly once, starts the timer and emits the "on"
    // caption and picture 4 before any reply.
    measurement->toggle();
    QVERIFY(measurement->isOn());
    QVERIFY(measurement->isLinkOpen());
    QVERIFY(measurement->timer().isActive());
    QCOMPARE(captions.takeFirst().at(0).toString(), QStringLiteral("&Vypnout"));
    QCOMPARE(pictures.takeFirst().at(0).toInt(), 4);
    QCOMPARE(fakeLine.opens, 1);

    // A second switch-on is ignored: the opens counter stays at 1.
    measurement->setRunning(true); // already on: nothing
    QCOMPARE(fakeLine.opens, 1);

    measurement->setRunning(false);
    QVERIFY(!measurement->isOn());
    QVERIFY(!measurement->isLinkOpen());
    QVERIFY(!measurement->timer().isActive());
    QCOMPARE(fakeLine.closes, 1);
    QCOMPARE(captions.takeFirst().at(0).toString(), QStringLiteral("&Zapnout"));
    QCOMPARE(pictures.takeFirst().at(0).toInt(), 5);
    // Switching off also resets both value texts to the "-" placeholders in a single
    // valuesChanged.
    QCOMPARE(values.takeFirst(), QVariantList({QStringLiteral("-"), QStringLiteral("-")}));
}

void TestMeasurement::replyShowsValue_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::newRow("comma") << QStringLiteral(",") << QList<QByteArray>{QByteArray("/m\x80")};
    QTest::newRow("point") << QStringLiteral(".") << QList<QByteArray>{QByteArray("/m\x80")};
    // The split row checks that a reply arriving in two reads, "/" then "m\x80", is put back
    // together and gives the same result.
    QTest::newRow("in two parts") << QStringLiteral(",")
                                  << QList<QByteArray>{QByteArray("/"), QByteArray("m\x80")};
}

void TestMeasurement::replyShowsValue()
{
    QFETCH(QString, separator);
    QFETCH(QList<QByteArray>, arrivals);
    setDecimalSeparator(separator);
    FakeLine &fakeLine = useFakePort();
    measurement->toggle();
    for (const QByteArray &a : arrivals)
        fakeLine.arrivals.append(a);
    // The spy is created after toggle so it counts only what the tick emits.
    QSignalSpy values(presenter.get(), &MeasurementPresenter::valuesChanged);

    // waitFor drives the coroutine to its end, so every check below sees the finished exchange.
    QCoro::waitFor(measurement->tick());
    QCOMPARE(presenter->technicalText(), QStringLiteral("5") + separator + QStringLiteral("02 V"));
    // A count of 128 is shown as "(128)" and, per the expectation above, as 5,02 V or 5.02 V
    // depending on the separator.
    QCOMPARE(presenter->countText(), QStringLiteral("(128)"));
    QCOMPARE(values.size(), 1);
    QCOMPARE(presenter->pictureIndex(), 1);
    QCOMPARE(measurement->missedReplies(), 0);
    QVERIFY(!measurement->exchangeBusy());
    // Each tick writes the command "/M", and a valid reply starts with "/m".
    QCOMPARE(fakeLine.writes.last(), QByteArray("/M"));

    // The animation runs 1, 2, 3, 4, 1 with every complete reply.
    for (int expected : {2, 3, 4, 1}) {
        // The length is given explicitly because the third byte is zero, and a plain C-string
        // constructor would stop before it.
        fakeLine.arrivals.append(QByteArray("/m\x00", 3));
        QCoro::waitFor(measurement->tick());
        QCOMPARE(presenter->pictureIndex(), expected);
    }
    QCOMPARE(presenter->countText(), QStringLiteral("(0)"));
    QCOMPARE(presenter->technicalText(), QStringLiteral("0") + separator + QStringLiteral("00 V"));
}

void TestMeasurement::replyWithoutHeaderCountsAsMissed()
{
    FakeLine &fakeLine = useFakePort();
    measurement->toggle();
    fakeLine.arrivals.append(QByteArray("/m\x80"));
    QCoro::waitFor(measurement->tick());
    // The header "/x" is not a valid reply, so the tick counts a miss: missed goes 0 → 1 while the
    // picture still steps from 1 to 2.
    fakeLine.arrivals.append(QByteArray("/x\x10"));
    QCoro::waitFor(measurement->tick());
    QCOMPARE(measurement->missedReplies(), 1);
    QCOMPARE(presenter->pictureIndex(), 2); // the picture moves on, the values stay
    QCOMPARE(presenter->countText(), QStringLiteral("(128)"));
}

void TestMeasurement::failedReadCountsAsMissed()
{
    UiFixture &ui = *uiFixture;
    FakeLine &fakeLine = useFakePort();
    measurement->toggle();
    // A null arrival makes the read fail. The user gets E044, the tick counts one miss, and
    // measurement stays on.
    fakeLine.arrivals.append(std::nullopt);
    ui.ui.expectOk(QStringLiteral("E044"));
    QCoro::waitFor(measurement->tick());
    QCOMPARE(measurement->missedReplies(), 1);
    QVERIFY(measurement->isOn());
    QCOMPARE(ui.ui.pendingAnswers(), 0);
}

void TestMeasurement::failedCommandStopsMeasurement()
{
    UiFixture &ui = *uiFixture;
    FakeLine &fakeLine = useFakePort();
    measurement->toggle();
    fakeLine.fail(FakeLine::Op::Write, 5);
    // A failed write is handled differently from a failed read: after E042, measurement switches
    // off and the exchange is no longer busy.
    ui.ui.expectOk(QStringLiteral("E042"));
    QCoro::waitFor(measurement->tick());
    QVERIFY(!measurement->isOn());
    QCOMPARE(presenter->caption(), QStringLiteral("&Zapnout"));
    QVERIFY(!measurement->exchangeBusy());
    QCOMPARE(ui.ui.pendingAnswers(), 0);
}

void TestMeasurement::portThatCannotBeOpened()
{
    UiFixture &ui = *uiFixture;
    FakeLine &fakeLine = useFakePort();
    fakeLine.fail(FakeLine::Op::Open, 2);
    ui.ui.expectOk(QStringLiteral("E037"));
    QSignalSpy captions(presenter.get(), &MeasurementPresenter::captionChanged);
    // When the open fails, the user gets E037 and measurement never reaches the on state, so no
    // caption signal is emitted at all.
    measurement->toggle();
    QVERIFY(!measurement->isOn());
    QVERIFY(!measurement->timer().isActive());
    QCOMPARE(captions.size(), 0);
    QCOMPARE(presenter->caption(), QStringLiteral("&Zapnout"));
    QCOMPARE(ui.ui.pendingAnswers(), 0);
}

void TestMeasurement::stopsAfterSixteenMissedTicks()
{
    FakeLine &fakeLine = useFakePort();
    // The box of the 16th miss: a tick arriving meanwhile does nothing. measurement takes the
    // user interface of its context when it is switched on.
    TickingUserInterface boxes(*measurement);
    measurement->setContextSource([&boxes]() -> const ModuleContext & {
        static ModuleContext context;
        context = TestContext();
        context.ui = &boxes;
        return context;
    });
    measurement->toggle();
    fakeLine.arrivals.append(QByteArray("/m\x80"));
    // The first tick gets a reply, so the count starts from zero.
    QCoro::waitFor(measurement->tick());
    // Nothing is queued from here on, so each of these 15 ticks is a miss, and 15 misses are still
    // below the limit: no box yet.
    for (int tick = 1; tick <= 15; ++tick)
        QCoro::waitFor(measurement->tick());
    QCOMPARE(measurement->missedReplies(), 15);
    QVERIFY(measurement->isOn());
    QVERIFY(boxes.texts.isEmpty());

    // The 16th miss opens the E033 box. After it closes, measurement is off, the counter is back
    // to 0 and the display is idle again.
    QCoro::waitFor(measurement->tick());
    QCOMPARE(boxes.texts, QStringList({E033}));
    QVERIFY(boxes.nestedTickChangedNothing);
    QVERIFY(!measurement->isOn());
    QCOMPARE(measurement->missedReplies(), 0);
    QCOMPARE(presenter->caption(), QStringLiteral("&Zapnout"));
    QCOMPARE(presenter->pictureIndex(), 5);
    QCOMPARE(presenter->technicalText(), QStringLiteral("-"));
    QCOMPARE(presenter->countText(), QStringLiteral("-"));
}

void TestMeasurement::stepAsideSwitchesOffAndOnAgain()
{
    FakeLine &fakeLine = useFakePort();
    measurement->toggle();
    {
        // Constructing the guard switches a running measurement off and marks a command as
        // running.
        MeasurementStepAside aside(measurement.get());
        QVERIFY(aside.wasMeasuring());
        QVERIFY(!measurement->isOn());
        QVERIFY(measurement->commandRunning());
        {
            // The nested guard finds measurement already off, so its destruction must not switch
            // it back on.
            MeasurementStepAside nested(measurement.get());
            QVERIFY(!nested.wasMeasuring());
        }
        QVERIFY(!measurement->isOn());
    }
    QVERIFY(measurement->isOn());
    QVERIFY(!measurement->commandRunning());
    // Only the outer guard restores measurement on destruction, which reopens the port: two opens
    // in total.
    QCOMPARE(fakeLine.opens, 2);

    {
        MeasurementStepAside aside(measurement.get());
        // keepOff makes the guard's destruction leave measurement off.
        aside.keepOff();
    }
    QVERIFY(!measurement->isOn());
}

void TestMeasurement::cannotBeSwitchedOnWhileACommandRuns()
{
    FakeLine &fakeLine = useFakePort();
    MeasurementStepAside aside(measurement.get());
    // While a command runs, toggle is refused before the port is touched, so the opens counter
    // stays at 0.
    measurement->toggle();
    QVERIFY(!measurement->isOn());
    QCOMPARE(fakeLine.opens, 0);
}

// The one slow test: the real timer against a module that stops answering (16 ticks of 500 ms).
void TestMeasurement::silentModuleStopsMeasurementWithE033()
{
    UiFixture &ui = *uiFixture;
    ModSim sim;
    // The simulator reports a count of 200, expected on screen as "(200)" and "7,84 V".
    QVERIFY(sim.start({"--input", "200"}));
    sim.useAsPort(0);
    measurement->toggle();
    QVERIFY(measurement->isOn());
    // QTRY polls while the event loop runs, so the real 500 ms timer drives the ticks here.
    QTRY_COMPARE_WITH_TIMEOUT(presenter->countText(), QStringLiteral("(200)"), 5000);
    QCOMPARE(presenter->technicalText(), QStringLiteral("7,84 V"));
    measurement->setRunning(false);

    // The simulator is restarted so that it receives commands but never answers.
    QVERIFY(sim.start({"--fault", "silent"}));
    sim.useAsPort(0);
    ui.ui.expectOk(E033);
    QElapsedTimer clock;
    clock.start();
    measurement->toggle();
    QVERIFY(measurement->isOn());
    QTRY_VERIFY_WITH_TIMEOUT(!measurement->isOn(), 40000);
    // Sixteen ticks at 500 ms take about 8 s, so the E033 stop cannot come earlier than this lower
    // bound, which leaves some slack.
    QVERIFY2(clock.elapsed() >= 7000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ui.ui.texts(), QStringList({E033}));
    QCOMPARE(presenter->caption(), QStringLiteral("&Zapnout"));
    QCOMPARE(presenter->pictureIndex(), 5);
    QCOMPARE(presenter->countText(), QStringLiteral("-"));
    const QList<QByteArray> frames = sim.frames();
    // Exactly 16 "/M" frames reach the simulator: one per tick, and no write after the switch-off.
    QCOMPARE(frames.size(), 16);
    QVERIFY(std::all_of(frames.begin(), frames.end(),
                        [](const QByteArray &f) { return f == QByteArray("/M"); }));
}

QTEST_GUILESS_MAIN(TestMeasurement)
#include "tst_measurement.moc"
