// Asking ports for a module: a port where nothing answers ends at its own time-out, and a stop
// from outside ends every probe under way, while the other ports' answers stand.

#include "device/flows/portprobe.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Vorlix;

namespace {

// A line whose other end is held open and never answers.
class SilentLine
{
public:
    SilentLine()
    {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
            return;
        m_path = QString::fromLocal8Bit(::ttyname(m_slave));
    }
    ~SilentLine()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    SilentLine(const SilentLine &) = delete;
    SilentLine &operator=(const SilentLine &) = delete;
    const QString &path() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// Runs the probe in the event loop until it has answered.
QList<PortProbe> probe(PortProber &prober, const QStringList &devices)
{
    std::optional<QList<PortProbe>> answers;
    QCoro::connect(prober.probe(devices), qApp,
                   [&answers](QList<PortProbe> result) { answers = std::move(result); });
    const QDeadlineTimer deadline(30000);
    while (!answers && !deadline.hasExpired())
        QTest::qWait(20);
    return answers.value_or(QList<PortProbe>());
}

} // namespace

class TestPortProbe : public QObject
{
    Q_OBJECT

private slots:
    // A silent port would take its four reads (7.5 s); its own time-out ends it sooner. The
    // missing port beside it answers at once, unaffected.
    void timeOut()
    {
        SilentLine line;
        QVERIFY(!line.path().isEmpty());
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("ttyNone"));
        PortProber prober(1000);
        QElapsedTimer clock;
        clock.start();
        const QList<PortProbe> answers = probe(prober, {line.path(), missing});
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.at(0).device, line.path());
        QCOMPARE(answers.at(0).result, ProbeResult::TimedOut);
        QCOMPARE(probeResultText(answers.at(0)), QStringLiteral("bez odpovědi v časovém limitu"));
        QCOMPARE(answers.at(1).result, ProbeResult::Unavailable);
        QVERIFY2(answers.at(1).messages.value(0).startsWith(QStringLiteral("E037: Port ")),
                 qPrintable(answers.at(1).messages.join('\n')));
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    }

    void stop()
    {
        SilentLine first;
        SilentLine second;
        QVERIFY(!first.path().isEmpty() && !second.path().isEmpty());
        PortProber prober(20000);
        QTimer::singleShot(300, [&prober] { prober.stop(); });
        QElapsedTimer clock;
        clock.start();
        const QList<PortProbe> answers = probe(prober, {first.path(), second.path()});
        QCOMPARE(answers.size(), 2);
        for (const PortProbe &answer : answers)
            QCOMPARE(answer.result, ProbeResult::Stopped);
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
        // A prober that was stopped stops what it is asked afterwards at once.
        QCOMPARE(probe(prober, {first.path()}).value(0).result, ProbeResult::Stopped);
    }
};

QTEST_GUILESS_MAIN(TestPortProbe)
#include "tst_portprobe.moc"
