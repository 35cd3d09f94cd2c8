#pragma once

// Runs vorlix-modsim for a test: starts it with options, reads the pseudo-terminal it serves,
// points a COM port of the program settings record at it, reads its frame log, and stops it
// again (also from the destructor, which restores the program settings record too).
//
//     ModSim sim;
//     QVERIFY(sim.start({"--firmware", "1.63"}));
//     sim.useAsPort();               // COM1 -> the simulator, port index 0
//     QVERIFY(readImage());
//     QCOMPARE(sim.frames().last(), QByteArray("/C"));

#include "model/programsettings.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace Vorlix::Testing {

class ModSim
{
public:
    ModSim() = default;
    ~ModSim();
    ModSim(const ModSim &) = delete;
    ModSim &operator=(const ModSim &) = delete;

    // The simulator program: VORLIX_MODSIM_PATH from the environment, else the one built here.
    static QString program();

    // Starts the simulator with these options (a frame log is added); true once it has printed
    // its device path. On failure the reason goes to the test log.
    bool start(const QStringList &options = {});
    // Terminates the simulator (no effect when it is not running).
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // The simulator's process id while it runs (for a test that kills it from another thread).
    qint64 processId() const { return m_process.processId(); }

    // The pseudo-terminal the simulator serves, e.g. /dev/pts/3.
    const QString &devicePath() const { return m_device; }

    // Maps "COM<portIndex + 1>" of the tests' settings (TestSettings()) to the simulator and
    // selects that port. The settings are restored when the object goes.
    void useAsPort(int portIndex = 0);
    // The same in other settings (a window's), which are not restored.
    void useAsPort(ProgramSettings &settings, int portIndex = 0) const;

    // The commands the simulator received so far, as bytes (frame and image), in order.
    QList<QByteArray> frames() const;
    QString frameLogPath() const;

    // The FIFO to pass with --control, and one or more lines for it ("unplug\n", "plug\n").
    QString controlPath() const;
    bool control(const QByteArray &lines);
    // The frame log as written: hex lines and the control's marks ("# module 2").
    QList<QByteArray> frameLogLines() const;

    // What the simulator wrote on standard error (for failure messages).
    QString errorOutput();

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    QString m_device;
    std::optional<ProgramSettings> m_savedSettings;
};

// How many of the frames are the command `letter` ("/I" for 'I').
int commandsOf(const QList<QByteArray> &frames, char letter);

} // namespace Vorlix::Testing
