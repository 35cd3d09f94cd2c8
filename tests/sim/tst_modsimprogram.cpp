// vorlix-modsim as a program: it prints its device, makes and removes its link, logs the frames
// it receives, takes the real character time when paced, and refuses bad options.

#include "modsim.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

using namespace Vorlix::Testing;

namespace {

// A raw connection to the simulator's line.
class Terminal
{
public:
    // O_NOCTTY keeps the line from becoming the test's controlling terminal; raw mode is set only
    // when the descriptor opened and its attributes could be read, so no echo or line editing
    // alters the frames.
    explicit Terminal(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY))
    {
        termios raw = {};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(m_fd, TCSANOW, &raw);
        }
    }
    ~Terminal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    bool send(const QByteArray &bytes) const
    {
        // A partial write counts as failure; each frame is sent in one write.
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Reads until the expected count arrives or the timeout passes, polling in 20 ms slices so the
    // deadline is checked often. The result may be short after a timeout, or longer than expected,
    // since one read takes up to 256 bytes.
    QByteArray receive(int expected, int timeoutMs = 5000) const
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < expected && clock.elapsed() < timeoutMs) {
            pollfd watch = {m_fd, POLLIN, 0};
            if (::poll(&watch, 1, 20) > 0 && (watch.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, n);
            }
        }
        return got;
    }

private:
    int m_fd;
};

} // namespace

class TestModSimProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesItsDeviceAndLink();
    void holdsTheProjectItStartsWith();
    void pacedRepliesTakeTheCharacterTime();
    void refusesBadOptions();
};

void TestModSimProgram::servesItsDeviceAndLink()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyVorlix"));
    ModSim sim;
    QVERIFY(sim.start(
        {QStringLiteral("--link"), link, QStringLiteral("--input"), QStringLiteral("42")}));
    QVERIFY(sim.devicePath().startsWith(QStringLiteral("/dev/")));
    // The link is a symbolic link whose target is the simulator's device.
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.devicePath());
    {
        Terminal line(link);
        QVERIFY(line.isOpen());
        QVERIFY(line.send("/M"));
        QCOMPARE(line.receive(3), QByteArray::fromHex("2f6d2a"));
        QVERIFY(line.send("/C"));
        // Only the first two bytes of the reply are checked here.
        QCOMPARE(line.receive(124).left(2), QByteArray("/c"));
    }
    // The line stays up for the next program that opens it.
    {
        // Opening the device itself after the first terminal has closed shows the simulator still
        // serves it.
        Terminal line(sim.devicePath());
        QVERIFY(line.send("/M"));
        QCOMPARE(line.receive(3).size(), 3);
    }
    // The frames from both openings are logged together, in the order they arrived.
    QCOMPARE(sim.frames(), (QList<QByteArray>{"/M", "/C", "/M"}));
    sim.stop();
    // The second check also rules out a dangling link, which exists() would not report.
    QVERIFY(!QFileInfo::exists(link));
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestModSimProgram::holdsTheProjectItStartsWith()
{
    ModSim sim;
    QVERIFY(sim.start(
        {QStringLiteral("--project"), QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj")}));
    Terminal line(sim.devicePath());
    QVERIFY(line.send("/C"));
    // Only the seven bytes at offset 27 of the reply are compared with the values from the fixture
    // project.
    QCOMPARE(line.receive(124).mid(27, 7).toHex(), QByteArray("03000140038020"));
}

void TestModSimProgram::pacedRepliesTakeTheCharacterTime()
{
    ModSim sim;
    QVERIFY(sim.start({QStringLiteral("--pace")}));
    Terminal line(sim.devicePath());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(line.send("/C"));
    QCOMPARE(line.receive(124).size(), 124);
    // 126 characters of 9.17 ms: about 1.16 s.
    const qint64 elapsed = clock.elapsed();
    // Staying below 5000 ms also shows the reply came in full before receive's own timeout.
    QVERIFY2(elapsed >= 1100 && elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void TestModSimProgram::refusesBadOptions()
{
    QProcess process;
    process.start(ModSim::program(), {QStringLiteral("--fault"), QStringLiteral("gremlins")});
    QVERIFY(process.waitForFinished(10000));
    // A bad option ends the program with code 2, with the reason on standard error and nothing on
    // standard output.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("Unknown fault"));
    QVERIFY(process.readAllStandardOutput().isEmpty());

    // The same QProcess is started again once the first run has finished; a file that is not a
    // project is refused the same way.
    process.start(ModSim::program(), {QStringLiteral("--project"),
                                      QStringLiteral(VORLIX_FIXTURES_DIR "/profile-lf.ini")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("Not a project file"));
}

QTEST_GUILESS_MAIN(TestModSimProgram)
#include "tst_modsimprogram.moc"
