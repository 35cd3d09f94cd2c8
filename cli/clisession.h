#pragma once

// One run of vorlix-cli: puts the terminal in place of the window's message boxes and log (the
// failure reports too), reads settings.ini into its own settings, runs the command on the module
// commands the window runs, and turns their outcome into the exit status.

#include "cli/cliarguments.h"
#include "cli/interrupt.h"
#include "cli/printhelper.h"
#include "cli/sessionlog.h"
#include "cli/terminallog.h"
#include "cli/terminalprogress.h"
#include "cli/terminalui.h"
#include "device/session/modulesession.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/projectfile.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace Vorlix {

class CliSession
{
public:
    // Where the output goes; empty members mean standard output, standard error and the terminal.
    struct Streams
    {
        TerminalLogLines::LineWriter out;
        TerminalUserInterface::TextWriter err;
        TerminalUserInterface::AnswerReader answers;
    };

    explicit CliSession(const CliRequest &request, Streams streams = {});
    ~CliSession();
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    // Runs the request's command in the event loop; the exit status.
    QCoro::Task<int> run();

    const QString &settingsFile() const { return m_settingsFile; }

private:
    int show();
    QCoro::Task<int> info();
    QCoro::Task<int> read();
    QCoro::Task<int> readToFile();
    QCoro::Task<int> verify();
    QCoro::Task<int> write();
    QCoro::Task<int> compare();
    QCoro::Task<int> calibrate();
    QCoro::Task<int> measure();
    int diff();
    QCoro::Task<int> sheet();
    QCoro::Task<int> series();
    QCoro::Task<int> records();
    // Draws a PDF document through vorlix-print and says how it went (also with --json); the
    // exit status.
    QCoro::Task<int> printDocument(QStringList arguments, QByteArray input, QString pdf);
    QCoro::Task<int> ports();
    // --probe: asks the ports for a module.
    QCoro::Task<int> probePorts();

    // Reads the request's project file into the current project; *failed tells whether an
    // unexpected failure (reported) ended the loading on the way.
    LoadResult readCurrentProject(bool *failed = nullptr);
    // The same with E063 and E011 reported; false after E063 or a failure, as the window refuses
    // such a file.
    bool loadProject();
    // Reports the outcome of a load as loadProject does; false for E063 and after a failure.
    bool reportLoad(LoadResult code, bool failed = false);
    // The texts the frame "Informace o modulu" would show for the module last heard from.
    std::optional<DeviceInfoTexts> identityTexts() const;
    // Prints a line below everything the log printed so far.
    void print(const QString &line);
    void printReport();
    void warn(const QString &text);
    // --json: the result object on standard output (the log lines went to standard error).
    bool jsonOutput() const { return m_request.has(QStringLiteral("json")); }
    void printJson(QJsonObject object);
    // The result object of the command with the message codes seen so far.
    // With the identity fields of the module once it answered.
    QJsonObject jsonResult(int status,
                           const std::optional<DeviceInfoTexts> &identity = std::nullopt) const;

    CliRequest m_request;
    // What loading the project file repaired (E011).
    ProjectRepairs m_repairs;
    // The command completed although Ctrl+C may have come during it.
    bool m_completed = false;
    ProgramSettings m_settings;
    QString m_settingsFile;
    // --log-file: every message and frame of the run.
    CliLogFile m_logFile;
    // The message codes the log and the boxes showed, for --json, with each code's text and the
    // failures reported without a code.
    QStringList m_codes;
    QMap<QString, QString> m_messageTexts;
    QStringList m_uncodedMessages;
    // The command line's project, read from the request's file by the session.
    Project m_project;
    QString m_projectFile;
    // The module commands, on the terminal's boxes and log below.
    ModuleSession m_session;
    // A Write found differences: its comparison report is printed.
    bool m_comparisonShown = false;
    // The transfer's progress line; erased before every other output.
    TerminalProgress m_progress;
    TerminalLogLines::LineWriter m_json;
    TerminalLogLines::LineWriter m_out;
    TerminalUserInterface::TextWriter m_err;
    TerminalMessageLog m_log;
    TerminalUserInterface m_ui;
    FailureReportFilter m_failureReports;
    // Ctrl+C as an event: a module command stops at its next step (see run()).
    InterruptNotifier m_interrupts;
    // -v and --log-file: the link's frames.
    std::optional<LinkFrameTap> m_frames;
};

} // namespace Vorlix
