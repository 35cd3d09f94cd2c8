// The serial link with the system's ports, on a pseudo-terminal this test holds the other end
// of: the read time-out rules, byte transparency, the surplus after a read, the character time a
// write takes, time-outs that fall due while a busy computer holds the program up, and ports that
// cannot be opened. Timing is asserted with wide margins only.

#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "device/link/modulecontext.h"
#include "device/link/portlock.h"
#include "fakeserialport.h"
#include "scripteduserinterface.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoro/QCoroTask>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

std::unique_ptr<ModuleLink> openLink(const QString &path)
{
    static ModuleContext context;
    context = TestContext();
    auto link = RunToEnd(ModuleLink::open(
        context, path, [](LinkError error) { return showLinkError(context, error); }));
    return link ? std::move(*link) : nullptr;
}

// The count a read returned, -1 after a failure; the bytes go to `bytes`.
qint32 readInto(ModuleLink &link, int count, QByteArray *bytes = nullptr)
{
    const LinkResult<QByteArray> got = RunToEnd(link.read(count));
    if (!got)
        return -1;
    if (bytes)
        *bytes = *got;
    return qint32(got->size());
}

// The other end of a line: the master side of a pseudo-terminal.
class PtyPair
{
public:
    PtyPair()
    {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
            return;
        termios raw = {};
        ::tcgetattr(m_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
        m_path = QString::fromLocal8Bit(::ttyname(m_slave));
    }
    ~PtyPair()
    {
        if (m_master >= 0)
            ::close(m_master);
        closeSlave();
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    const QString &path() const { return m_path; }
    bool send(const QByteArray &bytes) const
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // What arrives within the time given.
    QByteArray receive(int expected, int timeoutMs = 2000) const
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < expected && clock.elapsed() < timeoutMs) {
            pollfd watch = {m_master, POLLIN, 0};
            if (::poll(&watch, 1, 50) > 0 && (watch.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, n);
            }
        }
        return got;
    }
    void closeMaster()
    {
        ::close(m_master);
        m_master = -1;
    }
    // The test's own slave descriptor keeps the line up between opens.
    void closeSlave()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// Runs fn after delayMs on a thread of its own, joined on destruction.
class Later
{
public:
    Later(int delayMs, std::function<void()> fn)
        : m_thread([delayMs, fn = std::move(fn)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            fn();
        })
    {}
    ~Later() { m_thread.join(); }

private:
    std::thread m_thread;
};

// Resumes the awaiting coroutine from the event loop's posted events.
struct PostedResume
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// Starts an operation of the link in a turn of the event loop that a busy computer then holds
// up for stallMs, and runs it to its end. Another timer is due in that turn, so the link's own
// time-outs that fall due meanwhile fire in it too, before the port has been looked at again.
template <typename T>
T runInStalledTurn(const std::function<QCoro::Task<T>()> &start, int stallMs)
{
    QTimer due;
    due.setSingleShot(true);
    due.start(0);
    return RunToEnd([&]() -> QCoro::Task<T> {
        co_await PostedResume();
        QCoro::Task<T> operation = start();
        std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        co_return co_await std::move(operation);
    }());
}

} // namespace

class TestSerialLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silentReadReturnsNothingAfterItsTotal();
    void gapAfterFirstByteEndsRead();
    void readReturnsWhenAllBytesAreIn();
    void bytesPassUnchanged();
    void surplusIsDiscarded();
    void writeTakesTheCharacterTime();
    void stalledTurnTimesOutNoWrite();
    void stalledTurnLosesNoReply();
    void inputDiscardedInTheTurnItCameIsNoLineFailure();
    void portHeldByThisProgram();
    void lockLeftByAKilledProgram_data();
    void lockLeftByAKilledProgram();
    void missingDevice();
    void lineClosedDuringRead();
};

void TestSerialLine::silentReadReturnsNothingAfterItsTotal()
{
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QVERIFY(link);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(readInto(*link, 3), 0); // 15 x 3 + 10 = 55 ms
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 50 && elapsed < 1000, qPrintable(QString::number(elapsed)));
    QVERIFY(!RunToEnd(link->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestSerialLine::gapAfterFirstByteEndsRead()
{
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QVERIFY(link);
    QElapsedTimer clock;
    clock.start();
    qint32 got = 0;
    QByteArray received;
    {
        Later first(0, [&] { line.send(QByteArray::fromHex("0102030405")); });
        // Late enough that a busy machine cannot bring both batches within one gap.
        Later second(1200, [&] { line.send(QByteArray::fromHex("0607080910")); });
        got = readInto(*link, 124, &received); // would wait up to 1870 ms without the gap rule
    }
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(got, 5);
    QVERIFY2(elapsed >= 105, qPrintable(QString::number(elapsed)));
    QCOMPARE(received, QByteArray::fromHex("0102030405"));
    QVERIFY(!RunToEnd(link->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestSerialLine::readReturnsWhenAllBytesAreIn()
{
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QByteArray image(124, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    QVERIFY(line.send(image));
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    QCOMPARE(readInto(*link, 124, &received), 124);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(received, image);
    QVERIFY(!RunToEnd(link->close()));
}

void TestSerialLine::bytesPassUnchanged()
{
    UiFixture ui;
    PtyPair line;
    const QByteArray awkward = QByteArray::fromHex("0011131aff0d0a037f0a0d00");
    const auto link = openLink(line.path());
    QVERIFY(line.send(awkward));
    QByteArray received;
    QCOMPARE(readInto(*link, int(awkward.size()), &received), qint32(awkward.size()));
    QCOMPARE(received, awkward);
    QVERIFY(!RunToEnd(link->write(awkward)));
    QCOMPARE(line.receive(int(awkward.size())), awkward);
    QVERIFY(!RunToEnd(link->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestSerialLine::surplusIsDiscarded()
{
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QVERIFY(line.send(QByteArray::fromHex("2f6d80ffffffff")));
    QCOMPARE(readInto(*link, 3), 3);
    QCOMPARE(readInto(*link, 3), 0);
    QVERIFY(!RunToEnd(link->close()));
}

void TestSerialLine::writeTakesTheCharacterTime()
{
    // A pseudo-terminal drains at once; the link still takes 11 bits a byte at 1200 bit/s.
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!RunToEnd(link->write(QByteArray(16, '\x20')))); // 16 x 9.17 ms = 147 ms
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 140 && elapsed < 1500, qPrintable(QString::number(elapsed)));
    QCOMPARE(line.receive(16).size(), 16);
    QVERIFY(!RunToEnd(link->close()));
}

void TestSerialLine::stalledTurnTimesOutNoWrite()
{
    // The command frame's write time-out (120 ms) falls due while the program is held up.
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    const LinkStatus written =
        runInStalledTurn<LinkStatus>([&] { return link->write(QByteArray("/I")); }, 300);
    QVERIFY2(!written, qPrintable(written ? linkErrorText(*written) : QString()));
    QCOMPARE(line.receive(2), QByteArray("/I"));
    QVERIFY(!RunToEnd(link->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestSerialLine::stalledTurnLosesNoReply()
{
    // The acknowledgement arrives while the program is held up, and the read's time-out
    // (40 ms) falls due then too: the reply in the driver came in time.
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    LinkResult<QByteArray> got = QByteArray();
    {
        Later module(100, [&] { line.send(QByteArray("/i")); });
        got = runInStalledTurn<LinkResult<QByteArray>>([&] { return link->read(2); }, 300);
    }
    QVERIFY(got);
    QCOMPARE(*got, QByteArray("/i"));
    QVERIFY(!RunToEnd(link->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestSerialLine::inputDiscardedInTheTurnItCameIsNoLineFailure()
{
    // Input that came before a turn of the event loop is discarded in that turn, before the port
    // has read it: the port's notice of it then finds nothing to read. The line is still up,
    // and the reply that follows is read.
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QVERIFY(line.send(QByteArray("xyz")));
    const LinkResult<QByteArray> got = RunToEnd([&]() -> QCoro::Task<LinkResult<QByteArray>> {
        co_await PostedResume();
        co_await link->discardInput();
        QTimer::singleShot(30, [&] { line.send(QByteArray("/i")); });
        co_return co_await link->read(2);
    }());
    QVERIFY(got);
    QCOMPARE(*got, QByteArray("/i"));
    QVERIFY(!RunToEnd(link->close()));
    QVERIFY(ui.ui.boxes().isEmpty());
}

void TestSerialLine::portHeldByThisProgram()
{
    UiFixture ui;
    PtyPair line;
    QSerialPort other;
    other.setPortName(line.path());
    QVERIFY(other.open(QIODevice::ReadWrite));
    ui.ui.expectOk();
    QVERIFY(!openLink(line.path()));
    // Only this test holds the line: the hint does not send the user after "another program".
    QCOMPARE(ui.ui.texts(),
             QStringList{QStringLiteral("E037: Port ") + line.path() +
                         QStringLiteral(":není dostupný! Chyba:16\n\nZařízení ") + line.path() +
                         QStringLiteral(" má otevřené tento program (online měření). Vypněte "
                                        "měření a zkuste to znovu.")});
    QCOMPARE(ui.ui.boxes().first().title, AppTitle);
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void TestSerialLine::lockLeftByAKilledProgram_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("opens");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QTest::newRow("empty, old") << QByteArray() << 5000 << true;
    QTest::newRow("process gone") << QByteArray::number(endedProcessId()) + "\nvorlix-cli\n" +
                                         host + "\n"
                                  << 0 << true;
    // QSerialPort's own rule: a live holder keeps it (this test process stands for it).
    QTest::newRow("process alive")
        << QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
               QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
               host + '\n'
        << 5000 << false;
}

void TestSerialLine::lockLeftByAKilledProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageMs);
    QFETCH(bool, opens);
    UiFixture ui;
    PtyPair line;
    const QString lockName = serialPortLockFile(line.path());
    if (lockName.isEmpty())
        QSKIP("no usable lock folder");
    QFile lock(lockName);
    QVERIFY2(lock.open(QIODevice::WriteOnly), qPrintable(lockName));
    lock.write(content);
    lock.close();
    QVERIFY(lock.open(QIODevice::ReadWrite));
    lock.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs),
                     QFileDevice::FileModificationTime);
    lock.close();
    if (!opens)
        ui.ui.expectOk();

    const auto link = openLink(line.path());
    QCOMPARE(bool(link), opens);
    if (opens) {
        QVERIFY(ui.ui.boxes().isEmpty());
        QVERIFY(!RunToEnd(link->close()));
        QVERIFY(!QFile::exists(lockName)); // the port's own lock went with the close
    } else {
        const bool removed = QFile::remove(lockName);
        QCOMPARE(ui.ui.texts().size(), 1);
        // The port message first; the second paragraph tells who holds the port.
        QVERIFY2(ui.ui.texts().first().startsWith(QStringLiteral("E037: Port ") + line.path() +
                                                  QStringLiteral(":není dostupný! Chyba:16")),
                 qPrintable(ui.ui.texts().first()));
        QVERIFY(removed);
    }
}

void TestSerialLine::missingDevice()
{
    UiFixture ui;
    ui.ui.expectOk();
    QVERIFY(!openLink(QStringLiteral("/nonexistent/vorlix-tty")));
    QCOMPARE(ui.ui.texts(),
             QStringList{QStringLiteral("E037: Port /nonexistent/vorlix-tty:není dostupný! "
                                        "Chyba:2\n\nZařízení /nonexistent/vorlix-tty neexistuje. "
                                        "Je převodník připojen?")});
}

void TestSerialLine::lineClosedDuringRead()
{
    UiFixture ui;
    PtyPair line;
    const auto link = openLink(line.path());
    QVERIFY(link);
    line.closeSlave();
    ui.ui.expectOk(QStringLiteral("E044: Problém při čtení! Chyba: "));
    // The receive queue of a dead line may not be discardable either.
    ui.ui.expectOk(QStringLiteral("E045: Nelze vyprázdnit buffery komunikačního portu! Chyba: "));
    qint32 got = 0;
    QElapsedTimer clock;
    clock.start();
    {
        // Nothing arrives before the line dies, so no gap can end the read first.
        Later cut(100, [&] { line.closeMaster(); });
        got = readInto(*link, 124);
    }
    QCOMPARE(got, -1);
    // A dead line ends the read at once, well before the 1870 ms total.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!ui.ui.boxes().isEmpty());
    QVERIFY(ui.ui.boxes().first().text.startsWith(QStringLiteral("E044: ")));
    QVERIFY(!RunToEnd(link->close()));
}

QTEST_GUILESS_MAIN(TestSerialLine)
#include "tst_serialline.moc"
