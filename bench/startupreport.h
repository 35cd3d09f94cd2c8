#pragma once

// What both sides of bench_startup report once their window is shown: the time from the process's
// start (the kernel's start time, so loading the libraries counts) and from main() to the exposed
// window, the processor time used until then, and the resident and proportional memory after one
// idle second, on one line for the parent: "fromStart fromMain cpu rss pss width height".
// Header only, QtCore and QtGui, so that the minimal window links nothing the program does not.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace VorlixBench {

// Milliseconds since this process was started, from /proc (10 ms resolution).
inline double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Field 22 (starttime, clock ticks since boot) counts from after the command's ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Processor time this process has used so far (user and system), ms. On a shared machine it
// varies far less than the elapsed time.
inline double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A field of /proc/self/status or smaps_rollup in MB.
inline double memoryMb(const QString &file, const QByteArray &field)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Waits for the window's first expose, prints the line one idle second later and ends the event
// loop with 0.
class ExposedReport : public QObject
{
public:
    ExposedReport(QWidget &window, const QElapsedTimer &sinceMain)
        : m_window(window)
        , m_sinceMain(sinceMain)
    {
        window.winId(); // the native window, to watch its expose
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_reported &&
            m_window.windowHandle()->isExposed()) {
            m_reported = true;
            const double fromMain = m_sinceMain.nsecsElapsed() / 1e6;
            const double fromStart = msSinceProcessStart();
            const double cpu = cpuMs();
            QTimer::singleShot(1000, this, [this, fromMain, fromStart, cpu] {
                std::printf("%.1f %.1f %.1f %.1f %.1f %d %d\n", fromStart, fromMain, cpu,
                            memoryMb(QStringLiteral("/proc/self/status"), "VmRSS"),
                            memoryMb(QStringLiteral("/proc/self/smaps_rollup"), "Pss"),
                            m_window.width(), m_window.height());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
    const QElapsedTimer &m_sinceMain;
    bool m_reported = false;
};

} // namespace VorlixBench
