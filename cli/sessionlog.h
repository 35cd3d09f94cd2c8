#pragma once

// What a run of vorlix-cli keeps beside its output: the log file of --log-file (every message
// and frame of the run, appended, each line with its time) and the link's frames, which the link
// writes through its logging category "vorlix.link" at debug level.

#include <QFile>
#include <QString>
#include <QtMessageHandler>

#include <functional>

namespace Vorlix {

class CliLogFile
{
public:
    // An empty name keeps nothing.
    explicit CliLogFile(QString fileName);
    ~CliLogFile();
    CliLogFile(const CliLogFile &) = delete;
    CliLogFile &operator=(const CliLogFile &) = delete;

    // Opens the file for appending (made when missing); false with the reason when it cannot be
    // (also for a folder or a pipe, which would never take a log).
    bool open(QString *error);
    bool isOpen() const { return m_file.isOpen(); }
    // Text as it goes to the terminal, line ends included: every complete line is written with
    // the time in front ("2026-12-13T10:15:02.123 E034: ..."); a line without its end waits for
    // the rest (a question and its answer are one line).
    void write(const QString &text);

private:
    QString m_fileName;
    QFile m_file;
    QString m_pending;
};

// Hands the link's frames ("send 2f 43", "received ...") to `sink` while it lives; every other
// message goes on to the handler that was there before. Qt has one message handler for the
// process: one tap at a time, made and dropped on the thread of the event loop.
class LinkFrameTap
{
public:
    using Sink = std::function<void(const QString &frame)>;
    explicit LinkFrameTap(Sink sink);
    ~LinkFrameTap();
    LinkFrameTap(const LinkFrameTap &) = delete;
    LinkFrameTap &operator=(const LinkFrameTap &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    Sink m_sink;
    QtMessageHandler m_previous = nullptr;
};

} // namespace Vorlix
