// The module session of a port against the simulator: what its commands hand back comes out as
// signals, the identity of the module last heard from is kept, and a command started while
// another runs does nothing.

#include "device/session/modulesession.h"
#include "fakeserialport.h"
#include "model/project.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Two columns with equal patterns and a third: a Write merges the first two.
Project mergeableProject()
{
    Project project;
    project.initTable();
    project.table()->add(TableColumn(0x01, 3.0));
    project.table()->add(TableColumn(0x01, 6.0));
    project.table()->add(TableColumn(0x03, 10.0));
    return project;
}

} // namespace

class TestModuleSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<UiFixture>();
        project = mergeableProject();
        compareAfterWrite = false;
        session = std::make_unique<ModuleSession>(
            ModuleSession::ProjectSource{[this]() -> const Project & { return project; },
                                         [] { return QStringLiteral("/projekty/linka.prj"); }},
            [this] {
                ModuleContext context = TestContext();
                context.compareAfterWrite = compareAfterWrite;
                return context;
            });
        QVERIFY(sim.start());
        sim.useAsPort();
    }
    void cleanup()
    {
        session.reset();
        sim.stop();
        QCOMPARE(fixture->ui.pendingAnswers(), 0);
        fixture.reset();
    }

    void readHandsTheModuleBack()
    {
        QSignalSpy read(session.get(), &ModuleSession::moduleRead);
        QSignalSpy identity(session.get(), &ModuleSession::identityRead);
        QCOMPARE(QCoro::waitFor(session->read()), ReadOutcome::Read);
        QCOMPARE(read.size(), 1);
        QCOMPARE(identity.size(), 1);
        QVERIFY(session->identity());
        QCOMPARE(session->identity()->outputs(), 6);
        // The session hands the module back; the project is the caller's to replace.
        QCOMPARE(project.table()->count(), 3);
    }

    void declinedReadSendsNothing()
    {
        QCOMPARE(QCoro::waitFor(session->read([] { return false; })), ReadOutcome::Declined);
        QVERIFY(sim.frames().isEmpty());
        QVERIFY(!session->identity());
    }

    // A Write hands back the merged table and, checked afterwards and different, the report.
    void writeHandsTheSentTableBack()
    {
        compareAfterWrite = true;
        project.setPeriod(20); // the module keeps its own period: the comparison differs
        fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat do modulu?"));
        QSignalSpy sent(session.get(), &ModuleSession::tableSent);
        QSignalSpy report(session.get(), &ModuleSession::comparisonReady);
        QSignalSpy identity(session.get(), &ModuleSession::identityRead);
        QCOMPARE(QCoro::waitFor(session->write()), WriteOutcome::Differs);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().value<SwitchingTable>().count(), 2);
        QCOMPARE(report.size(), 1);
        // The check's read tells who the module is, without the frame's identity signal.
        QVERIFY(session->identity());
        QCOMPARE(identity.size(), 0);
    }

    void calibrationHandsTheValuesBack()
    {
        fixture->ui.expect(MsgAnswer::Ok, QStringLiteral("Zapsat kalibrační data do modulu?"));
        QSignalSpy taken(session.get(), &ModuleSession::calibrationTaken);
        QCOMPARE(QCoro::waitFor(session->writeCalibration({8, 1, 2, 1.0})),
                 CalibrationWriteOutcome::Written);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().first().value<CalibrationValues>().period, 8);
    }

    // While one command talks to the module, every other one returns at once with nothing done.
    void oneCommandAtATime()
    {
        fixture->ui.expect(MsgAnswer::Ok);
        QSignalSpy started(session.get(), &ModuleSession::commandStarted);
        QCoro::Task<WriteOutcome> write = session->write();
        QVERIFY(session->busy());
        QCOMPARE(started.size(), 1);
        QCOMPARE(QCoro::waitFor(session->read()), ReadOutcome::Ignored);
        QCOMPARE(QCoro::waitFor(session->readIdentity()), ReadOutcome::Ignored);
        QCOMPARE(QCoro::waitFor(session->verify()), VerifyOutcome::Ignored);
        QCOMPARE(QCoro::waitFor(session->compare()), Comparison::NotCompared);
        QCOMPARE(QCoro::waitFor(session->writeCalibration({})), CalibrationWriteOutcome::Ignored);
        QCOMPARE(started.size(), 1);
        QCOMPARE(QCoro::waitFor(std::move(write)), WriteOutcome::Written);
        QVERIFY(!session->busy());
        QCOMPARE(commandsOf(sim.frames(), 'I'), 1);
    }

private:
    ModSim sim;
    std::unique_ptr<UiFixture> fixture;
    Project project;
    bool compareAfterWrite = false;
    std::unique_ptr<ModuleSession> session;
};

QTEST_GUILESS_MAIN(TestModuleSession)
#include "tst_modulesession.moc"
