// The module dies in the middle of a command: the simulator is killed (SIGKILL) while a Read
// waits for the module image, while a Write waits for its acknowledgement, and while live
// measurement waits for a reply. Each command must end with its message well within its
// time-outs, leave the port closed, and change nothing it had not finished.

#include "device/flows/measurement.h"
#include "device/flows/modulecommands.h"
#include "fakemodulehost.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "model/userlocale.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Answers every box with OK and keeps its text: how many port messages a dead line brings
// depends on where the line died.
class RecordingUserInterface : public IUserInterface
{
public:
    MsgAnswer msgBox(const QString &text, MsgButtons, MsgIcon, const QString &) override
    {
        texts << text;
        return MsgAnswer::Ok;
    }
    QStringList texts;
};

// Kills the simulator once its frame log shows the command `letter` (the simulator then holds
// its reply back with slow-start), plus a little delay; joined on destruction.
class KillAfterFrame
{
public:
    KillAfterFrame(const ModSim &sim, char letter, int afterMs = 100)
        : m_thread([pid = sim.processId(), log = sim.frameLogPath(), letter, afterMs, this] {
            const QByteArray wanted = QByteArray("/").append(letter).toHex().left(4);
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 20000) {
                QFile file(log);
                if (file.open(QIODevice::ReadOnly)) {
                    const QList<QByteArray> lines = file.readAll().split('\n');
                    if (std::any_of(lines.begin(), lines.end(), [&](const QByteArray &line) {
                            return line.trimmed().toLower().startsWith(wanted);
                        }))
                        break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            ::kill(pid_t(pid), SIGKILL);
            killed = true;
        })
    {}
    ~KillAfterFrame() { m_thread.join(); }

    std::atomic<bool> killed = false;

private:
    std::thread m_thread;
};

bool anyStartsWith(const QStringList &texts, const QString &start)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const QString &text) { return text.startsWith(start); });
}

} // namespace

class TestFaultInjection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void killedDuringRead();
    void killedDuringWrite();
    void killedDuringMeasurement();

private:
    std::unique_ptr<UiFixture> fixture;
    RecordingUserInterface boxes;
    std::unique_ptr<FakeModuleHost> host;
    std::unique_ptr<ModSim> sim;
};

void TestFaultInjection::init()
{
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral(","));
    boxes.texts.clear();
    fixture = std::make_unique<UiFixture>(&boxes);
    host = std::make_unique<FakeModuleHost>();
    sim = std::make_unique<ModSim>();
}

void TestFaultInjection::cleanup()
{
    host.reset();
    sim.reset();
    fixture.reset();
    resetUserLocale();
}

void TestFaultInjection::killedDuringRead()
{
    QVERIFY(sim->start({"--fault", "slow-start", "--slow-start-ms", "1500"}));
    sim->useAsPort(0);
    const Project *before = host->current.get();
    QElapsedTimer clock;
    clock.start();
    ReadOutcome outcome;
    {
        KillAfterFrame kill(*sim, 'C');
        outcome = host->read();
    }
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(outcome, ReadOutcome::NotRead);
    QCOMPARE(host->current.get(), before); // the project stays as it was
    QVERIFY(!host->modified);
    QVERIFY2(anyStartsWith(boxes.texts, QStringLiteral("E034: ")),
             qPrintable(boxes.texts.join('|')));
    QCOMPARE(fixture->log.lines().last(), QString()); // the command closed its log block
    QCOMPARE(fixture->busy.depth(), 0);
}

void TestFaultInjection::killedDuringWrite()
{
    // The check's "C" is answered at once; the acknowledgement of "I" never comes.
    QVERIFY(sim->start({"--fault", "no-ack"}));
    sim->useAsPort(0);
    QTemporaryDir backups;
    host->backupFolder = backups.path();
    QElapsedTimer clock;
    clock.start();
    WriteOutcome outcome;
    {
        KillAfterFrame kill(*sim, 'I', 50);
        outcome = host->write(); // the question is answered with OK
    }
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(outcome == WriteOutcome::LineFailed || outcome == WriteOutcome::NotAcknowledged,
             qPrintable(QString::number(int(outcome))));
    QVERIFY2(boxes.texts.last().startsWith(QStringLiteral("E031: ")),
             qPrintable(boxes.texts.join('|')));
    // The copy of the module's old contents, taken before anything was sent, is whole.
    const QStringList copies = QDir(backups.path()).entryList(QDir::Files);
    QCOMPARE(copies.size(), 1);
    Project copy;
    QCOMPARE(readProjectFile(backups.filePath(copies.first()), copy), LoadResult::Intact);
    QCOMPARE(fixture->log.lines().last(), QString());
    QCOMPARE(fixture->busy.depth(), 0);
}

void TestFaultInjection::killedDuringMeasurement()
{
    QVERIFY(sim->start({"--fault", "slow-start", "--slow-start-ms", "250"}));
    sim->useAsPort(0);
    LiveMeasurement &measurement = host->measurement;
    measurement.toggle();
    QVERIFY(measurement.isOn());
    QElapsedTimer clock;
    clock.start();
    {
        KillAfterFrame kill(*sim, 'M', 50);
        QCoro::waitFor(measurement.tick());
    }
    // A dead line: the reply is missed, the next command frame cannot go, measurement stops.
    for (int tick = 0; tick < LiveMeasurement::MaxMissedReplies && measurement.isOn(); ++tick)
        QCoro::waitFor(measurement.tick());
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!measurement.isOn());
    QVERIFY(!measurement.isLinkOpen());
    QVERIFY(!measurement.exchangeBusy());
    QVERIFY2(!boxes.texts.isEmpty(), "the dead line showed no message");
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_faultinjection.moc"
