// Start-up of the real `vorlix` executable to its first painted frame, and its memory once idle,
// against three reference windows of the same size built with the same flags, in interleaved
// runs under an X server of this benchmark's own (Xvfb):
//   - empty:      a QMainWindow and nothing else (Qt Widgets only);
//   - label:      the same with one label;
//   - comparable: the widget kinds the main window shows at start (menu bar, toolbar with icons,
//                 group boxes with labels and combo boxes, a list, a splitter with a painted
//                 widget, a status bar), linking the same Qt modules as the program, no logic.
//
//   bench_startup [rounds]     (default 10; needs Xvfb, nothing else: no DISPLAY is used)
//
// Each run is a separate process started by fork and exec. The first painted frame is the first
// drawing the X server records on a top-level window of that process (the DAMAGE extension on
// every window created since the fork, seen once the window is mapped), so loading the libraries,
// the window's construction and its first paint all count, and nothing is timed inside the
// program. At that moment the processor time of all its threads is read (schedstat, ns); one idle
// second later its proportional set size (smaps_rollup), then it is ended with SIGTERM. Every
// round runs the four programs, in an order that rotates from round to round. The program's ratios
// to each reference are printed as min / median / max over the rounds. Goals against the
// comparable window: first paint <= 1.05, idle PSS <= 1.08.
// Build with optimisation (-DCMAKE_BUILD_TYPE=Release) for figures worth comparing.

#include "benchsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace VorlixBench;

namespace {

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray readProc(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Processor time of all the threads of a process so far (ns, from each thread's schedstat).
double processorMs(pid_t pid)
{
    double ns = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ns += readProc(tasks + u'/' + task + QStringLiteral("/schedstat"))
                  .split(' ')
                  .value(0)
                  .toDouble();
    return ns / 1e6;
}

double pssMb(pid_t pid)
{
    for (const QByteArray &line :
         readProc(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The Qt libraries a process has mapped ("libQt6Widgets", ...).
QSet<QByteArray> qtLibraries(pid_t pid)
{
    QSet<QByteArray> names;
    for (const QByteArray &line : readProc(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n')) {
        const qsizetype at = line.indexOf("/libQt6");
        if (at >= 0)
            names.insert(line.mid(at + 1, line.indexOf(".so", at) - at - 1));
    }
    return names;
}

// An Xvfb of our own: a display no other program draws on.
class OwnDisplay
{
public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The number comes with a line end, perhaps in two writes; the pipe stays open until
        // then, or the server takes the closed pipe for a failure.
        QByteArray number;
        char got = 0;
        while (read(fds[0], &got, 1) == 1 && got != '\n')
            number.append(got);
        close(fds[0]);
        if (number.isEmpty())
            return false;
        m_name = ":" + number.trimmed();
        return true;
    }
    ~OwnDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const QByteArray &name() const { return m_name; }

private:
    pid_t m_pid = -1;
    QByteArray m_name;
};

struct Run
{
    double paintMs = 0;     // from the fork to the first drawing on its window
    double processorMs = 0; // processor time of the process until then
    double pssMb = 0;       // one idle second later
    int width = 0;
    int height = 0;
    QSet<QByteArray> qtLibraries;
};

class Watcher
{
public:
    bool connect(const QByteArray &display)
    {
        m_connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_query_extension_reply_t *damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
            xcb_damage_query_version_reply(m_connection,
                                           xcb_damage_query_version(m_connection, 1, 1), nullptr),
            &std::free);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        return version != nullptr;
    }
    ~Watcher()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // Starts the program and watches it to its first paint and one idle second after.
    std::optional<Run> run(const QByteArray &program, const QList<QByteArray> &arguments)
    {
        drain();
        m_mapped.clear();
        std::vector<char *> argv{const_cast<char *>(program.constData())};
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        const double started = nowMs();
        const pid_t pid = fork();
        if (pid == 0) {
            execv(program.constData(), argv.data());
            _exit(127);
        }
        Run result;
        std::optional<double> painted;
        while (!painted) {
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (poll(&fd, 1, 30000) <= 0 || xcb_connection_has_error(m_connection))
                break;
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const double at = nowMs();
                handle(event, at, painted, result);
                std::free(event);
            }
        }
        if (painted) {
            result.paintMs = *painted - started;
            result.processorMs = processorMs(pid);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            drain();
            result.pssMb = pssMb(pid);
            result.qtLibraries = qtLibraries(pid);
        }
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        drain();
        if (!painted)
            return std::nullopt;
        return result;
    }

private:
    void handle(xcb_generic_event_t *event, double at, std::optional<double> &painted, Run &result)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Every top-level window gets a damage record from its creation on.
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(m_connection);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!mapped->override_redirect)
                m_mapped.insert(mapped->window);
        } else if (type == m_damageEvent && !painted) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            if (!m_mapped.contains(damage->drawable))
                return;
            painted = at;
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
                xcb_get_geometry_reply(m_connection,
                                       xcb_get_geometry(m_connection, damage->drawable), nullptr),
                &std::free);
            if (geometry) {
                result.width = geometry->width;
                result.height = geometry->height;
            }
        }
    }

    void drain()
    {
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    QSet<xcb_window_t> m_mapped;
};

struct Program
{
    const char *name;
    QByteArray path;
    bool sized; // takes the program's window size as its arguments
    QList<Run> runs;
};

double medianOf(const QList<Run> &runs, double Run::*field)
{
    QList<double> values;
    for (const Run &run : runs)
        values.append(run.*field);
    return spreadOf(values).median;
}

void printRatios(const Program &subject, const Program &reference, double Run::*field,
                 const char *what, const char *goal)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < subject.runs.size(); ++i)
        ratios.append(subject.runs.at(i).*field / (reference.runs.at(i).*field));
    const Spread spread = spreadOf(ratios);
    std::printf("  %-16s / %-10s min %.2f / median %.2f / max %.2f%s\n", what, reference.name,
                spread.min, spread.median, spread.max, goal);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString here = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    // The program runs from a folder of its own, so that it starts on fresh settings beside it
    // and no developer's settings count.
    QTemporaryDir folder;
    const QString vorlix = folder.filePath(QStringLiteral("vorlix"));
    if (!QFile::copy(QStringLiteral(VORLIX_PATH), vorlix)) {
        std::fprintf(stderr, "cannot copy %s\n", VORLIX_PATH);
        return 1;
    }
    OwnDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.name().constData(), 1);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Watcher watcher;
    if (!watcher.connect(display.name())) {
        std::fprintf(stderr, "no DAMAGE extension on %s\n", display.name().constData());
        return 1;
    }

    const QByteArray window = QFile::encodeName(here + QStringLiteral("/bench_startup_window"));
    const QByteArray comparable =
        QFile::encodeName(here + QStringLiteral("/bench_startup_comparable"));
    Program programs[] = {{"vorlix", QFile::encodeName(vorlix), false, {}},
                          {"empty", window, true, {}},
                          {"label", window, true, {}},
                          {"comparable", comparable, true, {}}};
    const auto arguments = [](const Program &program, const Run &size) {
        QList<QByteArray> list;
        if (program.sized)
            list = {QByteArray::number(size.width), QByteArray::number(size.height)};
        if (QByteArray(program.name) == "label")
            list.append("label");
        return list;
    };

    // A first run of each, not counted: the files are in the page cache, the window size known.
    const std::optional<Run> first = watcher.run(programs[0].path, {});
    if (!first) {
        std::fprintf(stderr, "vorlix showed no window\n");
        return 1;
    }
    for (const Program &program : programs)
        if (!watcher.run(program.path, arguments(program, *first))) {
            std::fprintf(stderr, "%s showed no window\n", program.name);
            return 1;
        }
    std::printf("window %d x %d; %d rounds, the four programs in a rotating order\n", first->width,
                first->height, rounds);
    std::fflush(stdout);

    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 4; ++k) {
            Program &program = programs[(round + k) % 4];
            const std::optional<Run> run = watcher.run(program.path, arguments(program, *first));
            if (!run) {
                std::fprintf(stderr, "round %d: %s showed no window\n", round + 1, program.name);
                return 1;
            }
            program.runs.append(*run);
        }
    }

    std::printf("%-11s %12s %16s %10s\n", "median", "first paint", "processor time", "idle PSS");
    for (const Program &program : programs)
        std::printf("%-11s %9.1f ms %13.1f ms %7.1f MB\n", program.name,
                    medianOf(program.runs, &Run::paintMs),
                    medianOf(program.runs, &Run::processorMs), medianOf(program.runs, &Run::pssMb));
    std::printf("vorlix / reference, per round:\n");
    for (int r = 1; r < 4; ++r) {
        const bool goal = r == 3;
        printRatios(programs[0], programs[r], &Run::paintMs, "first paint",
                    goal ? " (goal 1.05)" : "");
        printRatios(programs[0], programs[r], &Run::processorMs, "processor time", "");
        printRatios(programs[0], programs[r], &Run::pssMb, "idle PSS", goal ? " (goal 1.08)" : "");
    }
    // The comparable window must load what the program loads of Qt, no more and no less.
    const QSet<QByteArray> program = programs[0].runs.first().qtLibraries;
    const QSet<QByteArray> reference = programs[3].runs.first().qtLibraries;
    for (const QByteArray &name : program - reference)
        std::printf("note: only vorlix maps %s\n", name.constData());
    for (const QByteArray &name : reference - program)
        std::printf("note: only the comparable window maps %s\n", name.constData());
    return 0;
}
