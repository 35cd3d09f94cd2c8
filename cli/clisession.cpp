/*
 * Carries out one parsed vorlix-cli request. The constructor reads settings.ini with --port on
 * top, builds the module session on a context of the terminal's boxes and log, and chains the
 * output writers. run() opens the log file, dispatches to one method per command, and turns a
 * Ctrl+C during a module command into the Interrupted status. Text goes three ways: print()
 * through m_out and warn() through m_err, both copied to the log file and scanned for message
 * codes, and printJson() straight to standard output. The codes and texts gathered along the way
 * are what each JSON result reports, so a result must be printed after the work whose messages it
 * should carry.
 */
#include "cli/clisession.h"

#include "device/session/commandtable.h"

#include "cli/interrupt.h"

#include "cli/clicommands.h"
#include "cli/clijson.h"
#include "cli/clisettings.h"
#include "cli/portscommand.h"
#include "cli/projecttext.h"
#include "cli/recordscommand.h"
#include "cli/seriescommand.h"
#include "device/flows/calibrationcommand.h"
#include "device/flows/comparison.h"
#include "device/flows/comparisonreport.h"
#include "device/flows/compatibility.h"
#include "device/flows/flowsupport.h"
#include "device/flows/measurementtext.h"
#include "device/flows/portdiscovery.h"
#include "device/flows/portprobe.h"
#include "device/flows/reportfile.h"
#include "device/link/codecs.h"
#include "device/link/portusage.h"
#include "device/link/transfermonitor.h"
#include "device/record/csvrecord.h"
#include "device/record/recordspool.h"
#include "model/programsettings.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/settingslocation.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

namespace Vorlix {

namespace {

// Tells the measure command that measuring has ended.
class MeasuringEnd final : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // Emitted only through the single-shot timer in measure(), which the coroutine awaits with
    // qCoro.
    void reached();
};

// Reads settings.ini into the session's settings and puts --port on top; the file read.
QString loadSettings(const CliRequest &request, ProgramSettings &settings)
{
    // --port is applied after the file is loaded, so it overrides the port that settings.ini
    // gives.
    const QString file = cliSettingsFile(request.settingsFile);
    loadCliSettings(file, settings);
    applyPortOption(request.port, settings);
    return file;
}

// vorlix-cli's exit status for what a module command's outcome means.
int exitStatusOf(CommandVerdict verdict)
{
    switch (verdict) {
    case CommandVerdict::Done:
        return CliExit::Success;
    case CommandVerdict::Refused:
        return CliExit::Refused;
    case CommandVerdict::Failed:
        return CliExit::Failure;
    }
    // Reached only for a value outside the three verdicts.
    return CliExit::Failure;
}

// The module has taken the image and acknowledged it: the write's result stands, also when
// Ctrl+C came meanwhile.
bool writeCompleted(WriteOutcome outcome)
{
    // write() keeps this in m_completed, which stops run() from replacing the status with
    // Interrupted.
    switch (outcome) {
    case WriteOutcome::Written:
    case WriteOutcome::Verified:
    case WriteOutcome::VerifyFailed:
    case WriteOutcome::Differs:
        return true;
    default:
        return false;
    }
}

// How long --probe waits for one port: enough for a module's whole reply and for the four reads of
// a silent one.
constexpr int ProbeTimeoutMs = 10000;

// The streams with everything they carry also in the log file (an unopened one keeps nothing).
CliSession::Streams loggedStreams(const CliSession::Streams &streams, CliLogFile *file)
{
    // A missing writer falls back to standard output or standard error, so the logged copies
    // always have something to pass to.
    const TerminalLogLines::LineWriter out =
        streams.out ? streams.out : TerminalLogLines::LineWriter(writeStandardOutputLine);
    const TerminalUserInterface::TextWriter err =
        streams.err ? streams.err : TerminalUserInterface::TextWriter(writeStandardError);
    CliSession::Streams logged = streams;
    // A line writer's line comes without its end, so the file copy adds '\n'; error texts already
    // carry theirs and are copied as they are. The log file is captured by pointer and must
    // outlive these writers.
    logged.out = [out, file](const QString &line) {
        file->write(line + QLatin1Char('\n'));
        out(line);
    };
    logged.err = [err, file](const QString &text) {
        file->write(text);
        err(text);
    };
    return logged;
}

// -q: of the message log only the lines that carry a message code (the failures).
TerminalLogLines::LineWriter logLinesWriter(const CliRequest &request,
                                            TerminalLogLines::LineWriter out)
{
    // Without -q every line passes. With it, a line such as "W015: ..." is kept and a line with no
    // code is dropped, judged by the same pattern the JSON messages use.
    if (!request.quiet)
        return out;
    return [out](const QString &line) {
        QStringList codes;
        collectMessageCodes(line, codes);
        if (!codes.isEmpty())
            out(line);
    };
}

TerminalUserInterface::TextWriter errorWriter(const CliSession::Streams &streams,
                                              QStringList *codes, QMap<QString, QString> *texts,
                                              TerminalProgress *progress)
{
    TerminalUserInterface::TextWriter err =
        streams.err ? streams.err : TerminalUserInterface::TextWriter(writeStandardError);
    // Each error text adds its codes and first texts to the session's lists and clears the
    // progress line before it is written, so the message starts on a clean line.
    return [err, codes, texts, progress](const QString &text) {
        collectMessageCodes(text, *codes, texts);
        progress->clear();
        err(text);
    };
}

// The log lines: standard output, or standard error beside --json and for a series (whose
// standard output is its lines per module).
TerminalLogLines::LineWriter logWriter(const CliRequest &request,
                                       const CliSession::Streams &streams, QStringList *codes,
                                       QMap<QString, QString> *texts, TerminalProgress *progress)
{
    TerminalLogLines::LineWriter out =
        streams.out ? streams.out : TerminalLogLines::LineWriter(writeStandardOutputLine);
    // With --json, standard output holds the JSON lines, and a series uses it for its per-module
    // lines, so log lines then go to standard error with '\n' added.
    if (request.has(QStringLiteral("json")) || request.command == CliCommand::Series) {
        const TerminalUserInterface::TextWriter err =
            streams.err ? streams.err : TerminalUserInterface::TextWriter(writeStandardError);
        out = [err](const QString &line) { err(line + QLatin1Char('\n')); };
    }
    return [out, codes, texts, progress](const QString &line) {
        collectMessageCodes(line, *codes, texts);
        progress->clear();
        out(line);
    };
}

// The commands that talk to the module through its transfers (measure has its own Ctrl+C).
bool isModuleCommand(CliCommand command)
{
    // Decides both the Ctrl+C wiring in the constructor and whether run() may report Interrupted;
    // measure and probePorts connect to the interrupts on their own.
    switch (command) {
    case CliCommand::Info:
    case CliCommand::Read:
    case CliCommand::Verify:
    case CliCommand::Write:
    case CliCommand::Compare:
    case CliCommand::Calibrate:
        return true;
    default:
        return false;
    }
}

QString verifyResultName(VerifyOutcome outcome)
{
    // Cancelled and Failed read "notVerified" like NotVerified. Ignored and NoProject fall through
    // to "nothingDone", as does any value outside the enumerators.
    switch (outcome) {
    case VerifyOutcome::Compatible:
        return QStringLiteral("compatible");
    case VerifyOutcome::Incompatible:
        return QStringLiteral("incompatible");
    case VerifyOutcome::Inconsistent:
        return QStringLiteral("inconsistent");
    case VerifyOutcome::NotVerified:
    case VerifyOutcome::Cancelled:
    case VerifyOutcome::Failed:
        return QStringLiteral("notVerified");
    case VerifyOutcome::Ignored:
    case VerifyOutcome::NoProject:
        break;
    }
    return QStringLiteral("nothingDone");
}

// The module context of the session: the terminal's boxes and log, the port of settings.ini
// (and --port) and the options of the command line.
ModuleContext sessionContext(const CliRequest &request, const ProgramSettings &settings,
                             const QString &settingsFile, IUserInterface *ui, IMessageLog *log)
{
    // Starts from the settings' context, so compare-after-write from settings.ini stays on and the
    // request's option can only turn it on.
    ModuleContext context = moduleContextFromSettings(settings, settingsFile);
    context.ui = ui;
    context.log = log;
    context.compareAfterWrite = context.compareAfterWrite || request.compareAfterWrite;
    // --no-backup: no copy of the module's contents; without it a write the copy cannot be saved
    // for stops before anything is sent.
    if (request.noBackup)
        context.backupFolder.clear();
    // Set for every request, whatever the settings' context held.
    context.missingBackup = ModuleContext::MissingBackup::Stop;
    // A device given with --port is the port the commands open and the one their messages name
    // ("E037: Port /dev/ttyUSB0:..."). A series names the port beside its device in its own
    // notices and keeps the name.
    static const QRegularExpression comName(QStringLiteral("^COM[1-4]$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Example: --port /dev/ttyUSB0 becomes the context's port name; --port com3 matches the
    // case-insensitive pattern and keeps the name from the settings, as does any port given to a
    // series.
    if (!request.port.isEmpty() && !comName.match(request.port).hasMatch() &&
        request.command != CliCommand::Series)
        context.portName = request.port;
    return context;
}

} // namespace

// The module session reads the command line's project and file name through the two getters at any
// time. Under -q the progress line gets a writer that drops everything. m_json writes to standard
// output directly, so JSON lines are neither copied to the log file nor scanned for codes.
CliSession::CliSession(const CliRequest &request, Streams streams)
    : m_request(request)
    , m_settingsFile(loadSettings(request, m_settings))
    , m_logFile(request.logFile)
    , m_session(
          {[this]() -> const Project & { return m_project; }, [this] { return m_projectFile; }},
          [context = sessionContext(request, m_settings, m_settingsFile, &m_ui, &m_log)] {
              // The context is built once, and each call hands out a copy of it; the copies hold
              // the addresses of m_ui and m_log.
              return context;
          })
    , m_progress(m_session.transfers(), request.quiet
                                            ? TerminalProgress::Writer([](const QString &) {})
                                            : TerminalProgress::Writer())
    , m_json(streams.out ? streams.out : TerminalLogLines::LineWriter(writeStandardOutputLine))
    , m_out(logWriter(request, loggedStreams(streams, &m_logFile), &m_codes, &m_messageTexts,
                      &m_progress))
    , m_err(errorWriter(loggedStreams(streams, &m_logFile), &m_codes, &m_messageTexts, &m_progress))
    , m_log(logLinesWriter(request, m_out))
    , m_ui(request.assumeYes, &m_log.lines(), m_err, streams.answers)
    , m_failureReports(m_ui)
{
    // Ctrl+C stops a module command at once: a read or a wait for the module's reply ends, and
    // no image goes out after it; an image already going out is finished. A series and a
    // measurement end in their own way (see series() and measure()).
    // What the commands hand back goes into the command line's project.
    QObject::connect(&m_session, &ModuleSession::moduleRead,
                     [this](const Project &module) { m_project = module; });
    // Together with moduleRead above, this keeps m_project at what the module last gave or was
    // sent.
    QObject::connect(&m_session, &ModuleSession::tableSent,
                     [this](const SwitchingTable &table) { m_project.setTable(table); });
    // Never cleared; write() checks it to print the report and to add the differences to its JSON.
    QObject::connect(&m_session, &ModuleSession::comparisonReady,
                     [this] { m_comparisonShown = true; });
    // Other commands get no stop through the transfer monitor.
    if (isModuleCommand(m_request.command)) {
        QObject::connect(&m_interrupts, &InterruptNotifier::interrupted,
                         [this] { m_session.transfers().stopCommand(); });
        // A Ctrl+C whose event has not come yet still stops the command before its next image.
        m_session.transfers().setStopSource(interruptRequested);
    }
    // Frames are kept only for -v or a log file: each goes to the log file (kept only if it
    // opened), and only with -v to standard error after the progress line is cleared.
    if (request.verbose || !request.logFile.isEmpty()) {
        const TerminalUserInterface::TextWriter err =
            streams.err ? streams.err : TerminalUserInterface::TextWriter(writeStandardError);
        m_frames.emplace([this, err](const QString &frame) {
            m_logFile.write(frame + QLatin1Char('\n'));
            if (m_request.verbose) {
                m_progress.clear();
                err(frame + QLatin1Char('\n'));
            }
        });
    }
}

CliSession::~CliSession()
{
    // Writes out any log lines still held back, also when run() returned early.
    m_log.lines().flushAll();
}

QCoro::Task<int> CliSession::run()
{
    // Stays Failure only if the switch meets no case.
    int status = CliExit::Failure;
    // The log file is opened before any command, so a log file that cannot be opened fails every
    // command, help included.
    if (QString failure; !m_logFile.open(&failure)) {
        warn(failure);
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure;
    }
    switch (m_request.command) {
    // Help prints no JSON object, even with --json.
    case CliCommand::Help:
        print(cliHelpText(m_request.helpCommand));
        co_return CliExit::Success;
    case CliCommand::Version:
        if (jsonOutput()) {
            QJsonObject object = jsonResultObject(QStringLiteral("version"), CliExit::Success, {});
            object.insert(QStringLiteral("version"), cliVersion());
            object.insert(QStringLiteral("text"), cliVersionText().trimmed());
            printJson(object);
        } else {
            print(cliVersionText());
        }
        co_return CliExit::Success;
    case CliCommand::Show:
        // show and diff are synchronous; every other command is awaited.
        status = show();
        break;
    case CliCommand::Info:
        status = co_await info();
        break;
    case CliCommand::Read:
        status = co_await read();
        break;
    case CliCommand::Verify:
        status = co_await verify();
        break;
    case CliCommand::Write:
        status = co_await write();
        break;
    case CliCommand::Compare:
        status = co_await compare();
        break;
    case CliCommand::Calibrate:
        status = co_await calibrate();
        break;
    case CliCommand::Measure:
        status = co_await measure();
        break;
    case CliCommand::Diff:
        status = diff();
        break;
    case CliCommand::Sheet:
        status = co_await sheet();
        break;
    case CliCommand::Series:
        status = co_await series();
        break;
    case CliCommand::Records:
        status = co_await records();
        break;
    case CliCommand::Ports:
        status = co_await ports();
        break;
    }
    // Held log lines are written before the status is settled.
    m_log.lines().flushAll();
    // A module command stopped by Ctrl+C has ended in order: the shell learns why it ended. A
    // command that completed all the same (a write the module acknowledged) gives its result.
    if (isModuleCommand(m_request.command) && interruptRequested() && !m_completed)
        co_return CliExit::Interrupted;
    co_return status;
}

std::optional<DeviceInfoTexts> CliSession::identityTexts() const
{
    // Empty until the session has read an identity, so such a JSON result carries no identity
    // fields.
    if (!m_session.identity())
        return std::nullopt;
    return deviceInfoFrameTexts(*m_session.identity());
}

void CliSession::print(const QString &line)
{
    // Held-back log lines go out first, so printed lines stay in order with the log.
    m_log.lines().flushAll();
    m_out(line);
}

void CliSession::warn(const QString &text)
{
    // Only the lines due before this message are flushed. The message's codes reach m_codes
    // through m_err. A text with no code is kept once for the JSON messages, so the same warning
    // repeated adds one entry.
    m_log.lines().flushBeforeOtherOutput();
    m_err(text + QLatin1Char('\n'));
    QStringList codes;
    collectMessageCodes(text, codes);
    if (codes.isEmpty() && !m_uncodedMessages.contains(text))
        m_uncodedMessages.append(text);
}

void CliSession::printReport()
{
    // The report's lines end in CR LF; the terminal's in LF.
    QString text = m_session.report().text();
    // Example: "A\r\nB\r\n" loses its last CR LF and prints as the two lines A and B; an empty
    // report prints nothing.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    if (text.isEmpty())
        return;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        print(line);
}

void CliSession::printJson(QJsonObject object)
{
    // The messages cover every code in the object that has a text gathered so far, plus all
    // uncoded warnings up to now.
    m_log.lines().flushAll();
    addJsonMessages(object, m_messageTexts, m_uncodedMessages);
    m_json(jsonLine(object));
}

QJsonObject CliSession::jsonResult(int status, const std::optional<DeviceInfoTexts> &identity) const
{
    // m_codes holds every code seen so far in the session's output, each once, in order of first
    // appearance.
    QJsonObject object = jsonResultObject(cliCommandName(m_request.command), status, m_codes);
    if (!m_request.file.isEmpty())
        object.insert(QStringLiteral("file"), m_request.file);
    if (identity)
        addJsonIdentity(object, *identity);
    return object;
}

LoadResult CliSession::readCurrentProject(bool *failed)
{
    // m_repairs keeps what reading repaired; series() refuses a repaired project on it.
    const LoadResult code = readProjectFile(m_request.file, m_project, failed, &m_repairs);
    // A file that is not a project does not become the session's project file.
    if (code != LoadResult::NotAProject)
        m_projectFile = m_request.file;
    return code;
}

bool CliSession::loadProject()
{
    bool failed = false;
    const LoadResult code = readCurrentProject(&failed);
    return reportLoad(code, failed);
}

bool CliSession::reportLoad(LoadResult code, bool failed)
{
    // True for a project loaded as is or repaired; false, after saying why, when it is not a
    // project or reading failed.
    if (code == LoadResult::NotAProject) {
        m_ui.msgBox(ProjectFileText::notAProject(m_request.file), MsgButtons::Ok, MsgIcon::Error,
                    AppTitle);
        return false;
    }
    // A repair is a warning, not a refusal: the repaired project is used.
    if (code == LoadResult::Repaired)
        warn(ProjectFileText::E011 + QLatin1Char('\n') + ProjectFileText::E011Continued);
    if (failed)
        warn(ProjectFileText::LoadFailed);
    return !failed;
}

int CliSession::show()
{
    bool failed = false;
    const LoadResult code = readCurrentProject(&failed);
    const Project &project = m_project;
    // The numeric load result is printed first, before anything else the load leads to.
    print(QStringLiteral("výsledek načtení: %1").arg(static_cast<int>(code)));
    // Every way out of show goes through here, so --json gets the project fields for a failure
    // too; a non-project gets only loadResult.
    const auto reportJson = [&](int status) {
        if (!jsonOutput())
            return status;
        QJsonObject object = jsonResult(status);
        addJsonProject(object, code, project);
        printJson(object);
        return status;
    };
    if (code == LoadResult::NotAProject) {
        m_ui.msgBox(ProjectFileText::notAProject(m_request.file), MsgButtons::Ok, MsgIcon::Error,
                    AppTitle);
        return reportJson(CliExit::Failure);
    }
    // Printed on the output with the listing, not warned.
    if (code == LoadResult::Repaired) {
        print(ProjectFileText::E011);
        print(ProjectFileText::E011Continued);
    }
    // The project is listed even when reading failed, and the failure is warned after it.
    for (const QString &line : projectLines(project))
        print(line);
    if (failed) {
        warn(ProjectFileText::LoadFailed);
        return reportJson(CliExit::Failure);
    }
    return reportJson(CliExit::Success);
}

QCoro::Task<int> CliSession::info()
{
    const ReadOutcome outcome = co_await m_session.readIdentity();
    // Both are needed: a Read outcome without a stored identity counts as a failure.
    const bool read = outcome == ReadOutcome::Read && identityTexts();
    if (read) {
        for (const QString &line : deviceInfoLines(*identityTexts()))
            print(line);
    }
    const int status = read ? CliExit::Success : CliExit::Failure;
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status);
        if (read)
            addJsonIdentity(object, *identityTexts());
        printJson(object);
    }
    co_return status;
}

QCoro::Task<int> CliSession::read()
{
    const int status = co_await readToFile();
    if (jsonOutput())
        printJson(jsonResult(status, identityTexts()));
    co_return status;
}

QCoro::Task<int> CliSession::readToFile()
{
    const QString &file = m_request.file;
    // Any answer other than Yes ends with Refused before the module is contacted.
    if (QFileInfo::exists(file) &&
        m_ui.msgBox(QStringLiteral("Soubor %1 již existuje. Přepsat?").arg(file), MsgButtons::YesNo,
                    MsgIcon::Question, AppTitle) != MsgAnswer::Yes)
        co_return CliExit::Refused;
    // m_project is changed here only by the moduleRead connection in the constructor, and that is
    // what gets written below.
    if (co_await m_session.read() != ReadOutcome::Read)
        co_return CliExit::Failure;
    // Stopped after the module had answered: no file is written either.
    if (interruptRequested())
        co_return CliExit::Interrupted;
    // A file that cannot be written gives Failure although the module was read.
    if (!writeProjectFile(file, m_project)) {
        m_ui.msgBox(ProjectFileText::E064, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        co_return CliExit::Failure;
    }
    co_return CliExit::Success;
}

QCoro::Task<int> CliSession::verify()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure;
    }
    const VerifyOutcome answer = co_await m_session.verify();
    // verdictOf sorts the outcome into Done, Refused or Failed, and exitStatusOf turns that into
    // the exit status.
    const int status = exitStatusOf(verdictOf(answer));
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status, identityTexts());
        object.insert(QStringLiteral("result"), verifyResultName(answer));
        printJson(object);
    }
    co_return status;
}

QCoro::Task<int> CliSession::write()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure;
    }
    const WriteOutcome outcome = co_await m_session.write();
    const int status = exitStatusOf(verdictOf(outcome));
    // Set before anything is printed, so run() keeps this status if Ctrl+C came after the module
    // acknowledged the image.
    m_completed = writeCompleted(outcome);
    // m_comparisonShown is set by the session's comparisonReady signal during the write.
    if (m_comparisonShown)
        printReport();
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status, identityTexts());
        object.insert(QStringLiteral("result"), writeOutcomeName(outcome));
        if (m_comparisonShown)
            object.insert(QStringLiteral("differences"),
                          jsonDifferences(m_session.report().differences(),
                                          QStringLiteral("project"), QStringLiteral("module")));
        printJson(object);
    }
    co_return status;
}

QCoro::Task<int> CliSession::compare()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure;
    }
    const Comparison answer = co_await m_session.compare();
    const QString output = m_request.value(QStringLiteral("output"));
    int status = exitStatusOf(verdictOf(answer));
    // Without an output file the report goes to the terminal. With one, it is saved only for Agree
    // or Differ, and any other outcome neither saves nor prints it.
    if (output.isEmpty()) {
        printReport();
    } else if (answer == Comparison::Agree || answer == Comparison::Differ) {
        FileWriteError failure;
        // The report is saved in code page 1250 with its own CR LF line ends.
        if (!saveReportFile(output, m_session.report().text(), ReportEncoding::CodePage1250,
                            &failure)) {
            warn(QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(output, failure.text));
            // A report that cannot be saved makes even an agreeing comparison fail.
            status = CliExit::Failure;
        }
    }
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status);
        object.insert(QStringLiteral("result"), answer == Comparison::Agree    ? "agree"
                                                : answer == Comparison::Differ ? "differ"
                                                                               : "notCompared");
        // Differences and report lines are given for every outcome, also when the report went to a
        // file.
        object.insert(QStringLiteral("differences"),
                      jsonDifferences(m_session.report().differences(), QStringLiteral("project"),
                                      QStringLiteral("module")));
        // The report as the comparison window shows it, line by line.
        object.insert(QStringLiteral("report"), jsonReportLines(m_session.report().text()));
        printJson(object);
    }
    co_return status;
}

QCoro::Task<int> CliSession::calibrate()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure;
    }
    const CalibrationWriteOutcome outcome =
        co_await m_session.writeCalibration(CalibrationValues::of(m_project));
    const int status = exitStatusOf(verdictOf(outcome));
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status, identityTexts());
        object.insert(QStringLiteral("result"), calibrationOutcomeName(outcome));
        printJson(object);
    }
    co_return status;
}

int CliSession::diff()
{
    // Both files are read, so that both report what is wrong with them.
    const QString &secondFile = m_request.arguments.at(1);
    Project first;
    Project second;
    bool firstFailed = false;
    bool secondFailed = false;
    // diff works on two local projects and leaves m_project, m_projectFile and m_repairs as they
    // were.
    const LoadResult firstCode = readProjectFile(m_request.file, first, &firstFailed);
    const bool firstLoaded = reportLoad(firstCode, firstFailed);
    const LoadResult secondCode = readProjectFile(secondFile, second, &secondFailed);
    const bool secondLoaded = reportLoad(secondCode, secondFailed);
    // The second file stands where the module stands in a comparison with the module.
    const auto result = [&](int status) {
        QJsonObject object = jsonResult(status);
        object.insert(QStringLiteral("second"), secondFile);
        return object;
    };
    if (!firstLoaded || !secondLoaded) {
        if (jsonOutput())
            printJson(result(CliExit::Failure));
        return CliExit::Failure;
    }
    ComparisonReport &report = m_session.report();
    // logClear is called on the same report that printReport reads before the comparison is
    // written into it.
    report.logClear();
    const bool agree = writeFileComparison(report, first, m_request.file, second, secondFile,
                                           QDateTime::currentDateTime());
    printReport();
    // Differing files give Refused, distinct from the Failure of a file that did not load.
    const int status = agree ? CliExit::Success : CliExit::Refused;
    if (jsonOutput()) {
        QJsonObject object = result(status);
        object.insert(QStringLiteral("result"), agree ? "agree" : "differ");
        object.insert(QStringLiteral("differences"),
                      jsonDifferences(report.differences(), QStringLiteral("first"),
                                      QStringLiteral("second")));
        object.insert(QStringLiteral("report"), jsonReportLines(report.text()));
        printJson(object);
    }
    return status;
}

QCoro::Task<int> CliSession::sheet()
{
    // Loaded here first: what the loading says, and the refusal of a file the window refuses,
    // are the command's own; vorlix-print draws what it loads.
    Project project;
    bool failed = false;
    const LoadResult code = readProjectFile(m_request.file, project, &failed);
    if (!reportLoad(code, failed)) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure;
    }
    // The second argument is the PDF path; the helper gets the command word, the project file and
    // the PDF, with no input data.
    const QString pdf = m_request.arguments.at(1);
    // Named first: g++ 12 cannot hold a braced list across co_await.
    const QStringList arguments{QStringLiteral("sheet"), m_request.file, pdf};
    co_return co_await printDocument(arguments, QByteArray(), pdf);
}

QCoro::Task<int> CliSession::printDocument(QStringList arguments, QByteArray input, QString pdf)
{
    const PrintOutcome outcome = co_await runPrintHelper(arguments, input);
    // A missing helper and a failed one are each warned about; the status is the helper outcome's
    // either way.
    if (!outcome.found)
        warn(printHelperMissingText(cliCommandName(m_request.command)));
    else if (outcome.status != CliExit::Success)
        warn(QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(pdf, outcome.failure));
    if (jsonOutput()) {
        QJsonObject object = jsonResult(outcome.status);
        object.insert(QStringLiteral("output"), pdf);
        printJson(object);
    }
    co_return outcome.status;
}

QCoro::Task<int> CliSession::series()
{
    // Nothing is written: the series ends before its first module.
    const auto refuse = [this] {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    };
    if (!loadProject()) {
        co_return refuse();
    }
    // What no module can change is refused once, before the first module.
    Project merged = m_project;
    // Checked on a copy with equal columns merged, so m_project itself goes to runSeries unmerged.
    mergeEqualColumns(merged);
    if (!hasSwitchingTable(merged) || !encodeConfiguration(merged).ok() ||
        !encodeCalibration(merged).ok()) {
        // E060 when a table exists but an encoding fails, E030 when there is no table.
        co_await showError(m_session.context(),
                           hasSwitchingTable(merged) ? FlowText::E060 : FlowText::E030);
        co_return refuse();
    }
    // A series is production: a project that needed repairs when it was read is programmed only
    // when the operator says so, and then every module's entry says it was.
    const bool repaired = bool(m_repairs);
    if (repaired && !m_request.has(QStringLiteral("allow-repaired"))) {
        warn(QStringLiteral("Série nezačala: projekt byl při načtení opraven (%1). Opravte a "
                            "uložte ho, nebo ho zapište tak, jak byl načten, s volbou "
                            "--allow-repaired.")
                 .arg(projectRepairsText(m_repairs)));
        co_return refuse();
    }
    SeriesOptions options;
    options.recordFile = m_request.value(QStringLiteral("record"));
    options.spoolFile = recordSpoolFileFor(m_settingsFile);
    options.projectFile = m_request.file;
    options.count = m_request.count;
    // Every module's entry then carries E011.
    if (repaired)
        options.projectCodes = {QStringLiteral("E011")};
    SeriesOutput output;
    // The lines for people: standard output, or standard error beside the JSON.
    output.print = [this](const QString &line) {
        // Without --json the series' lines go to m_json, plain standard output, which skips the
        // log file and code collection.
        m_log.lines().flushAll();
        if (jsonOutput())
            m_err(line + QLatin1Char('\n'));
        else
            m_json(line);
    };
    output.notice = [this](const QString &text) {
        m_log.lines().flushAll();
        m_err(text);
    };
    if (jsonOutput())
        output.json = [this](QJsonObject object) {
            object.insert(QStringLiteral("file"), m_request.file);
            printJson(object);
        };
    output.bell = ringTerminalBell;
    // Each call hands back the codes gathered since the previous call and empties the list, so
    // each module's result carries only its own codes.
    output.takeCodes = [this]() { return std::exchange(m_codes, QStringList()); };
    output.warn = [this](const QString &text) { warn(text); };
    // One port: the session's own boxes, log and progress line. Several: each port its own,
    // every line of it starting with the port.
    QList<SeriesPort> ports;
    std::vector<std::unique_ptr<SeriesPortTerminal>> terminals;
    // With one port or none given, the session's own context is used.
    if (m_request.ports.size() <= 1) {
        ports.append({m_session.context(), output.takeCodes});
    } else {
        for (const QString &port : std::as_const(m_request.ports)) {
            terminals.push_back(std::make_unique<SeriesPortTerminal>(port, m_err, &m_messageTexts));
            ModuleContext context = m_session.context();
            context.portName = port;
            // Each port's copy has no transfers or measurement, so it shares neither with the
            // session. Its ui and log are that port's terminal, which the terminals vector keeps
            // alive until runSeries returns.
            context.transfers = nullptr;
            context.measurement = nullptr;
            context.ui = &terminals.back()->ui;
            context.log = &terminals.back()->log;
            SeriesPortTerminal *terminal = terminals.back().get();
            // Each port's codes come from its own terminal and are emptied on each call, like
            // takeCodes.
            ports.append({context, [terminal] { return std::exchange(terminal->codes, {}); }});
        }
    }
    // The series itself is the confirmation: nothing is asked. Ctrl+C ends it between modules,
    // never a module's transfers half-way.
    co_return co_await runSeries(m_project, ports, options, output);
}

QCoro::Task<int> CliSession::records()
{
    RecordsOptions options;
    options.target = m_request.file;
    options.spoolFile = recordSpoolFileFor(m_settingsFile);
    options.flush = m_request.has(QStringLiteral("flush"));
    RecordFilter &filter = options.filter;
    // A date that does not parse leaves the bound as an empty QDateTime.
    if (m_request.has(QStringLiteral("since")))
        filter.since =
            parseSinceDate(m_request.value(QStringLiteral("since"))).value_or(QDateTime());
    if (m_request.has(QStringLiteral("until")))
        filter.until =
            parseUntilDate(m_request.value(QStringLiteral("until"))).value_or(QDateTime());
    filter.bench = m_request.value(QStringLiteral("bench"));
    filter.port = m_request.port;
    filter.result = m_request.value(QStringLiteral("result"));
    // When parseRecordsFormat returns nothing, Table is used.
    options.format = parseRecordsFormat(m_request.value(QStringLiteral("format")))
                         .value_or(RecordsFormat::Table);
    RecordsOutput output;
    output.print = [this](const QString &line) {
        if (jsonOutput())
            m_err(line + QLatin1Char('\n'));
        else
            print(line);
    };
    output.notice = [this](const QString &text) { m_err(text); };
    if (jsonOutput())
        output.json = [this](const QJsonObject &object) { printJson(object); };
    // Without --report, or with --flush, runRecords does all the output. Otherwise the filtered
    // entries become a PDF through the print helper, which gets them as CSV on its input.
    if (!m_request.has(QStringLiteral("report")) || options.flush)
        co_return runRecords(options, output);
    const QString pdf = m_request.value(QStringLiteral("report"));
    const std::optional<QList<RecordEntry>> entries = readRecords(options, output);
    // No entries means Failure without starting the helper.
    if (!entries)
        co_return CliExit::Failure;
    const QStringList arguments{QStringLiteral("records"), pdf, options.target,
                                recordFilterText(filter)};
    co_return co_await printDocument(arguments, recordCsv(*entries), pdf);
}

QCoro::Task<int> CliSession::ports()
{
    if (m_request.has(QStringLiteral("probe")))
        co_return co_await probePorts();
    const QList<FoundPort> found = SystemPortInfoSource().ports();
    QStringList devices;
    for (const FoundPort &port : found)
        devices.append(port.device);
    // portUsages gets the devices in the order found, so usages is read by the same index as
    // found.
    const QList<PortUsage> usages = portUsages(devices);
    if (jsonOutput()) {
        QJsonObject object = jsonResult(CliExit::Success);
        addJsonPorts(object, found, usages, m_settings);
        printJson(object);
    } else {
        for (const QString &line :
             portsListing(found, usages, m_settings).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            print(line);
    }
    co_return CliExit::Success;
}

QCoro::Task<int> CliSession::probePorts()
{
    // The ports given with --port (COM names through settings.ini), else every free one found;
    // a port in use, one this user may not open and the console are left alone.
    QStringList asked;
    QList<SkippedPort> skipped;
    if (!m_request.ports.isEmpty()) {
        // A COM name given with --port is turned into its device through the settings.
        for (const QString &port : std::as_const(m_request.ports))
            asked.append(deviceForPortName(port, m_settings));
    } else {
        const QList<FoundPort> found = SystemPortInfoSource().ports();
        QStringList devices;
        for (const FoundPort &port : found)
            devices.append(port.device);
        const QList<PortUsage> usages = portUsages(devices);
        for (qsizetype i = 0; i < found.size(); ++i) {
            // Only free ports are probed; the rest are listed as skipped with the reason text.
            if (usages.at(i).free())
                asked.append(found.at(i).path());
            else
                skipped.append({found.at(i).path(), portUsageText(usages.at(i))});
        }
    }
    PortProber prober(ProbeTimeoutMs);
    // Both the flag and the interrupt event stop the prober, so a Ctrl+C before or during probing
    // ends it.
    prober.setStopSource(interruptRequested);
    const auto interrupted = QObject::connect(&m_interrupts, &InterruptNotifier::interrupted,
                                              [&prober] { prober.stop(); });
    const QList<PortProbe> answers = co_await prober.probe(asked);
    // Disconnected before the prober goes out of scope, as the lambda holds its address.
    QObject::disconnect(interrupted);
    const bool answered = std::any_of(answers.cbegin(), answers.cend(), [](const PortProbe &probe) {
        return probe.result == ProbeResult::Module;
    });
    // One port answering as a module is enough for Success, and none gives Refused. Example: three
    // ports with one module give Success, but a Ctrl+C turns either into Interrupted.
    int status = answered ? CliExit::Success : CliExit::Refused;
    if (interruptRequested())
        status = CliExit::Interrupted;
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status);
        object.insert(QStringLiteral("probes"), jsonProbes(answers, skipped));
        printJson(object);
    } else {
        for (const QString &line :
             probeListing(answers, skipped).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            print(line);
    }
    co_return status;
}

QCoro::Task<int> CliSession::measure()
{
    LiveMeasurement &measurement = m_session.measurement();
    // Ends the measuring: the count reached, the module silent (E033), or Ctrl+C. The timer
    // leaves the handler that decided it; the coroutine waits for a signal of ours (QTimer's
    // timeout carries a private argument that QCoro's signal awaiter cannot hold).
    QTimer done;
    // Single-shot at 0 ms: whichever of count, module stop or Ctrl+C comes first schedules the end
    // for after the current handler has returned.
    done.setSingleShot(true);
    MeasuringEnd end;
    QObject::connect(&done, &QTimer::timeout, &end, &MeasuringEnd::reached);
    int shown = 0;
    bool stoppedByModule = false;
    const auto values = QObject::connect(
        &measurement, &LiveMeasurement::valueMeasured, [&](double volts, int counts) {
            // Values that arrive while measuring is off are neither printed nor counted.
            if (!measurement.isOn())
                return;
            const MeasurementTexts texts = measurementTexts(m_project, counts);
            print(texts.technical + QLatin1Char(' ') + texts.counts);
            if (jsonOutput()) {
                QJsonObject object = jsonResult(CliExit::Success);
                const QDateTime now = QDateTime::currentDateTime();
                // Local time with its UTC offset and milliseconds.
                object.insert(QStringLiteral("time"),
                              now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs));
                // NaN volts become JSON null; counts are always given.
                object.insert(QStringLiteral("volts"), std::isnan(volts) ? QJsonValue() : volts);
                object.insert(QStringLiteral("counts"), counts);
                printJson(object);
            }
            // The end comes on exactly the count'th value; a count that ++shown never equals, such
            // as 0, leaves only a module stop or Ctrl+C to end it.
            if (++shown == m_request.count)
                done.start(0);
        });
    const auto stopped =
        QObject::connect(&measurement, &LiveMeasurement::runningChanged, [&](bool on) {
            // A stop the measurement reports on its own counts as the module's, and the command
            // fails.
            if (!on) {
                stoppedByModule = true;
                done.start(0);
            }
        });

    measurement.setRunning(true);
    // Switching on failed; both connections are undone before returning.
    if (!measurement.isOn()) {
        QObject::disconnect(values);
        QObject::disconnect(stopped);
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        co_return CliExit::Failure; // the port message has been shown
    }
    // Ctrl+C is how measuring ends: the measurement stops and the port is closed in order.
    resetInterrupt();
    // Ctrl+C only schedules the end, so the port is closed by setRunning(false) below.
    const auto interrupted =
        QObject::connect(&m_interrupts, &InterruptNotifier::interrupted, [&] { done.start(0); });
    co_await qCoro(&end, &MeasuringEnd::reached);
    QObject::disconnect(interrupted);
    // Cleared again so the Ctrl+C that ended measuring is not left flagged.
    resetInterrupt();

    // Disconnected before switching off, so setRunning(false) cannot mark the end as a module
    // stop.
    QObject::disconnect(values);
    QObject::disconnect(stopped);
    measurement.setRunning(false);
    // A module stop adds one failure object after the value lines; a normal end adds no closing
    // object.
    if (stoppedByModule && jsonOutput())
        printJson(jsonResult(CliExit::Failure));
    co_return stoppedByModule ? CliExit::Failure : CliExit::Success;
}

} // namespace Vorlix

#include "clisession.moc"
