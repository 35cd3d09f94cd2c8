// The window's responsiveness while a Write runs: a 10 ms timer of the GUI thread keeps ticking
// while the window's module session writes a 48-column project into vorlix-modsim paced at
// 1200 bit/s 8E1 (check, write, comparison after write). The longest gap between two ticks is
// what the user feels; the target is 20 ms.
//
//     bench_responsiveness [rounds]

#include "app/document/projectdocument.h"
#include "app/document/sessiondocument.h"
#include "device/session/modulesession.h"
#include "fakeserialport.h"
#include "model/project.h"
#include "modsim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Answers "Zapsat do modulu?" with OK.
class AgreeingUser final : public IUserInterface
{
public:
    MsgAnswer msgBox(const QString &, MsgButtons, MsgIcon, const QString &) override
    {
        return MsgAnswer::Ok;
    }
};

Project fullProject()
{
    Project project;
    project.setOutputs(8);
    project.initTable();
    for (int k = 1; k <= 48; ++k)
        project.table()->add(TableColumn(k % 2 ? 0x55 : 0xAA, k == 48 ? 10.0 : k * 0.2));
    return project;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    ModSim sim;
    if (!sim.start({QStringLiteral("--pace")}))
        return 1;
    sim.useAsPort();
    AgreeingUser user;
    ProjectDocument document;
    ModuleSession session({[&document]() -> const Project & { return document.project(); },
                           [&document] { return document.fileName(); }},
                          [&user] {
                              ModuleContext context = TestContext();
                              context.ui = &user;
                              context.compareAfterWrite = true;
                              return context;
                          });
    applySessionResults(session, document);

    qint64 worstGapMs = 0;
    qint64 commandMs = 0;
    for (int round = 0; round < rounds; ++round) {
        document.replace(fullProject());
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(10);
        QElapsedTimer sinceTick;
        qint64 gap = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (sinceTick.isValid())
                gap = std::max(gap, sinceTick.elapsed());
            sinceTick.start();
        });
        ticks.start();
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(session.write());
        commandMs = clock.elapsed();
        ticks.stop();
        worstGapMs = std::max(worstGapMs, gap);
    }
    std::printf("Write with comparison against the paced simulator: %lld ms\n",
                static_cast<long long>(commandMs));
    std::printf(
        "longest gap between two 10 ms ticks of the GUI thread: %lld ms (target <= 20 ms)\n",
        static_cast<long long>(worstGapMs));
    return 0;
}
