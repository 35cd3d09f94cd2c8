#include "cli/clisession.h"

#include "cli/interrupt.h"

#include "cli/clicommands.h"
#include "cli/clijson.h"
#include "cli/clisettings.h"
#include "cli/portscommand.h"
#include "cli/projecttext.h"
#include "cli/recordscommand.h"
#include "cli/seriescommand.h"
#include "device/calibrationcommand.h"
#include "device/codecs.h"
#include "device/comparison.h"
#include "device/comparisonreport.h"
#include "device/compatibility.h"
#include "device/flowsupport.h"
#include "device/measurementtext.h"
#include "device/portdiscovery.h"
#include "device/recordspool.h"
#include "device/reportfile.h"
#include "device/transfermonitor.h"
#include "model/programsettings.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/settingslocation.h"
#include "report/projectsheet.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>

#include <cmath>

namespace Vorlix {

namespace {

// Reads settings.ini into the program settings record and puts --port on top; the file read.
QString loadSettings(const CliRequest &request)
{
    const QString file = CliSettingsFile(request.settingsFile);
    ProgramSettings &settings = ProgramSettingsRecord();
    LoadCliSettings(file, settings);
    ApplyPortOption(request.port, settings);
    return file;
}

int statusOfVerify(std::optional<Compatibility> answer)
{
    if (!answer)
        return CliExit::Failure; // nothing done (no switching table)
    switch (*answer) {
    case Compatibility::Compatible:
        return CliExit::Success;
    case Compatibility::Incompatible:
    case Compatibility::Inconsistent:
        return CliExit::Refused;
    case Compatibility::NotVerified:
        return CliExit::Failure;
    }
    return CliExit::Failure;
}

int statusOfWrite(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Written:
    case WriteOutcome::Verified:
        return CliExit::Success;
    case WriteOutcome::Cancelled:
    case WriteOutcome::Incompatible:
    case WriteOutcome::Inconsistent:
    case WriteOutcome::NotAcknowledged:
    case WriteOutcome::Differs:
        return CliExit::Refused;
    case WriteOutcome::Ignored:
    case WriteOutcome::NoProject:
    case WriteOutcome::NotVerified:
    case WriteOutcome::VerifyFailed:
    case WriteOutcome::LineFailed:
        return CliExit::Failure;
    }
    return CliExit::Failure;
}

int statusOfCompare(Comparison answer)
{
    switch (answer) {
    case Comparison::Agree:
        return CliExit::Success;
    case Comparison::Differ:
        return CliExit::Refused;
    case Comparison::NotCompared:
        return CliExit::Failure;
    }
    return CliExit::Failure;
}

int statusOfCalibration(CalibrationWriteOutcome outcome)
{
    switch (outcome) {
    case CalibrationWriteOutcome::Written:
        return CliExit::Success;
    case CalibrationWriteOutcome::Cancelled:
    case CalibrationWriteOutcome::NotWritten:
        return CliExit::Refused;
    case CalibrationWriteOutcome::NotVerified:
    case CalibrationWriteOutcome::Ignored:
    case CalibrationWriteOutcome::LineFailed:
        return CliExit::Failure;
    }
    return CliExit::Failure;
}

TerminalUserInterface::TextWriter errorWriter(const CliSession::Streams &streams,
                                              QStringList *codes, QMap<QString, QString> *texts,
                                              TerminalProgress *progress)
{
    TerminalUserInterface::TextWriter err =
        streams.err ? streams.err : TerminalUserInterface::TextWriter(WriteStandardError);
    return [err, codes, texts, progress](const QString &text) {
        CollectMessageCodes(text, *codes, texts);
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
        streams.out ? streams.out : TerminalLogLines::LineWriter(WriteStandardOutputLine);
    if (request.has(QStringLiteral("json")) || request.command == CliCommand::Series) {
        const TerminalUserInterface::TextWriter err =
            streams.err ? streams.err : TerminalUserInterface::TextWriter(WriteStandardError);
        out = [err](const QString &line) { err(line + QLatin1Char('\n')); };
    }
    return [out, codes, texts, progress](const QString &line) {
        CollectMessageCodes(line, *codes, texts);
        progress->clear();
        out(line);
    };
}

// The commands that talk to the module through its transfers (measure has its own Ctrl+C).
bool isModuleCommand(CliCommand command)
{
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

QString verifyResultName(std::optional<Compatibility> answer)
{
    if (!answer)
        return QStringLiteral("nothingDone");
    switch (*answer) {
    case Compatibility::Compatible:
        return QStringLiteral("compatible");
    case Compatibility::Incompatible:
        return QStringLiteral("incompatible");
    case Compatibility::Inconsistent:
        return QStringLiteral("inconsistent");
    case Compatibility::NotVerified:
        return QStringLiteral("notVerified");
    }
    return QStringLiteral("nothingDone");
}

} // namespace

CliSession::CliSession(const CliRequest &request, Streams streams)
    : m_request(request)
    , m_settingsFile(loadSettings(request))
    , m_progress(Transfers())
    , m_json(streams.out ? streams.out : TerminalLogLines::LineWriter(WriteStandardOutputLine))
    , m_out(logWriter(request, streams, &m_codes, &m_messageTexts, &m_progress))
    , m_err(errorWriter(streams, &m_codes, &m_messageTexts, &m_progress))
    , m_log(m_out)
    , m_ui(request.assumeYes, &m_log.lines(), m_err, streams.answers)
    , m_host(BackupFolderFor(m_settingsFile),
             request.compareAfterWrite || ProgramSettingsRecord().compareAfterWrite != 0)
    , m_previousUi(SetUserInterface(&m_ui))
    , m_previousLog(SetMessageLog(&m_log))
{
    // Ctrl+C stops a read or a wait for the module's reply; an image going out is finished.
    Transfers().setCancelSource(InterruptRequested);
}

CliSession::~CliSession()
{
    Transfers().setCancelSource({});
    m_log.lines().flushAll();
    SetUserInterface(m_previousUi);
    SetMessageLog(m_previousLog);
}

int CliSession::run()
{
    int status = CliExit::Failure;
    switch (m_request.command) {
    case CliCommand::Help:
        print(CliHelpText(m_request.helpCommand));
        return CliExit::Success;
    case CliCommand::Version:
        print(CliVersionText());
        return CliExit::Success;
    case CliCommand::Show:
        status = show();
        break;
    case CliCommand::Info:
        status = info();
        break;
    case CliCommand::Read:
        status = read();
        break;
    case CliCommand::Verify:
        status = verify();
        break;
    case CliCommand::Write:
        status = write();
        break;
    case CliCommand::Compare:
        status = compare();
        break;
    case CliCommand::Calibrate:
        status = calibrate();
        break;
    case CliCommand::Measure:
        status = measure();
        break;
    case CliCommand::Diff:
        status = diff();
        break;
    case CliCommand::Sheet:
        status = sheet();
        break;
    case CliCommand::Series:
        status = series();
        break;
    case CliCommand::Records:
        status = records();
        break;
    case CliCommand::Ports:
        status = ports();
        break;
    }
    m_log.lines().flushAll();
    // A module command stopped by Ctrl+C has ended in order: the shell learns why it ended.
    if (isModuleCommand(m_request.command) && InterruptRequested())
        return CliExit::Interrupted;
    return status;
}

void CliSession::print(const QString &line)
{
    m_log.lines().flushAll();
    m_out(line);
}

void CliSession::warn(const QString &text)
{
    m_log.lines().flushBeforeOtherOutput();
    m_err(text + QLatin1Char('\n'));
    QStringList codes;
    CollectMessageCodes(text, codes);
    if (codes.isEmpty() && !m_uncodedMessages.contains(text))
        m_uncodedMessages.append(text);
}

void CliSession::printReport()
{
    // The report's lines end in CR LF; the terminal's in LF.
    QString text = m_host.CompareReport().text();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    if (text.isEmpty())
        return;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        print(line);
}

void CliSession::printJson(QJsonObject object)
{
    m_log.lines().flushAll();
    AddJsonMessages(object, m_messageTexts, m_uncodedMessages);
    m_json(JsonLine(object));
}

QJsonObject CliSession::jsonResult(int status, const std::optional<DeviceInfoTexts> &identity) const
{
    QJsonObject object = JsonResult(CliCommandName(m_request.command), status, m_codes);
    if (!m_request.file.isEmpty())
        object.insert(QStringLiteral("file"), m_request.file);
    if (identity)
        AddJsonIdentity(object, *identity);
    return object;
}

LoadResult CliSession::readCurrentProject(bool *failed)
{
    const LoadResult code = readProjectFile(m_request.file, m_host.current(), failed);
    if (code != LoadResult::NotAProject)
        m_host.setProjectFileName(m_request.file);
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
    if (code == LoadResult::NotAProject) {
        Ui().MsgBox(ProjectFileText::E063, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return false;
    }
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
    const Project &project = m_host.current();
    print(QStringLiteral("výsledek načtení: %1").arg(static_cast<int>(code)));
    const auto reportJson = [&](int status) {
        if (!jsonOutput())
            return status;
        QJsonObject object = jsonResult(status);
        AddJsonProject(object, code, project);
        printJson(object);
        return status;
    };
    if (code == LoadResult::NotAProject) {
        Ui().MsgBox(ProjectFileText::E063, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return reportJson(CliExit::Failure);
    }
    if (code == LoadResult::Repaired) {
        print(ProjectFileText::E011);
        print(ProjectFileText::E011Continued);
    }
    for (const QString &line : ProjectLines(project))
        print(line);
    if (failed) {
        warn(ProjectFileText::LoadFailed);
        return reportJson(CliExit::Failure);
    }
    return reportJson(CliExit::Success);
}

int CliSession::info()
{
    const bool read = readIdentity(m_host) && m_host.deviceInfo();
    if (read) {
        for (const QString &line : DeviceInfoLines(*m_host.deviceInfo()))
            print(line);
    }
    const int status = read ? CliExit::Success : CliExit::Failure;
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status);
        if (read)
            AddJsonIdentity(object, *m_host.deviceInfo());
        printJson(object);
    }
    return status;
}

int CliSession::read()
{
    const int status = readToFile();
    if (jsonOutput())
        printJson(jsonResult(status, m_host.deviceInfo()));
    return status;
}

int CliSession::readToFile()
{
    const QString &file = m_request.file;
    if (QFileInfo::exists(file) &&
        Ui().MsgBox(QStringLiteral("Soubor %1 již existuje. Přepsat?").arg(file), MsgButtons::YesNo,
                    MsgIcon::Question, AppTitle) != MsgAnswer::Yes)
        return CliExit::Refused;
    if (readModule(m_host) != ReadOutcome::Read)
        return CliExit::Failure;
    // Stopped after the module had answered: no file is written either.
    if (InterruptRequested())
        return CliExit::Interrupted;
    if (!writeProjectFile(file, m_host.current())) {
        Ui().MsgBox(ProjectFileText::E064, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return CliExit::Failure;
    }
    return CliExit::Success;
}

int CliSession::verify()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    }
    const std::optional<Compatibility> answer = verifyProject(m_host);
    const int status = statusOfVerify(answer);
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status, m_host.deviceInfo());
        object.insert(QStringLiteral("result"), verifyResultName(answer));
        printJson(object);
    }
    return status;
}

int CliSession::write()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    }
    const WriteOutcome outcome = writeProject(m_host);
    const int status = statusOfWrite(outcome);
    if (m_host.comparisonShown())
        printReport();
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status, m_host.deviceInfo());
        object.insert(QStringLiteral("result"), WriteOutcomeName(outcome));
        if (m_host.comparisonShown())
            object.insert(QStringLiteral("differences"),
                          JsonDifferences(m_host.CompareReport().differences(),
                                          QStringLiteral("project"), QStringLiteral("module")));
        printJson(object);
    }
    return status;
}

int CliSession::compare()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    }
    const Comparison answer = compareWithModule(m_host);
    const QString output = m_request.value(QStringLiteral("output"));
    int status = statusOfCompare(answer);
    if (output.isEmpty()) {
        printReport();
    } else if (answer != Comparison::NotCompared) {
        FileWriteError failure;
        if (!SaveReportFile(output, m_host.CompareReport().text(), ReportEncoding::CodePage1250,
                            &failure)) {
            warn(QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(output, failure.text));
            status = CliExit::Failure;
        }
    }
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status);
        object.insert(QStringLiteral("result"), answer == Comparison::Agree    ? "agree"
                                                : answer == Comparison::Differ ? "differ"
                                                                               : "notCompared");
        object.insert(QStringLiteral("differences"),
                      JsonDifferences(m_host.CompareReport().differences(),
                                      QStringLiteral("project"), QStringLiteral("module")));
        // The report as the comparison window shows it, line by line.
        object.insert(QStringLiteral("report"), JsonReportLines(m_host.CompareReport().text()));
        printJson(object);
    }
    return status;
}

int CliSession::calibrate()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    }
    const CalibrationWriteOutcome outcome =
        writeCalibration(m_host, CalibrationValues::of(m_host.current()));
    const int status = statusOfCalibration(outcome);
    if (jsonOutput()) {
        QJsonObject object = jsonResult(status, m_host.deviceInfo());
        object.insert(QStringLiteral("result"), CalibrationOutcomeName(outcome));
        printJson(object);
    }
    return status;
}

int CliSession::diff()
{
    // Both files are read, so that both report what is wrong with them.
    const QString &secondFile = m_request.arguments.at(1);
    Project first;
    Project second;
    bool firstFailed = false;
    bool secondFailed = false;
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
    ComparisonReport &report = m_host.CompareReport();
    report.LogClear();
    const bool agree = WriteFileComparison(report, first, m_request.file, second, secondFile,
                                           QDateTime::currentDateTime());
    printReport();
    const int status = agree ? CliExit::Success : CliExit::Refused;
    if (jsonOutput()) {
        QJsonObject object = result(status);
        object.insert(QStringLiteral("result"), agree ? "agree" : "differ");
        object.insert(QStringLiteral("differences"),
                      JsonDifferences(report.differences(), QStringLiteral("first"),
                                      QStringLiteral("second")));
        object.insert(QStringLiteral("report"), JsonReportLines(report.text()));
        printJson(object);
    }
    return status;
}

int CliSession::sheet()
{
    SheetContent content;
    bool failed = false;
    const LoadResult code = readProjectFile(m_request.file, content.project, &failed);
    if (!reportLoad(code, failed))
        return CliExit::Failure;
    content.fileName = m_request.file;
    content.printed = QDateTime::currentDateTime();
    const QString &pdf = m_request.arguments.at(1);
    QString failure;
    if (!WriteProjectSheetPdf(pdf, content, &failure)) {
        warn(QStringLiteral("Soubor %1 se nepodařilo uložit: %2").arg(pdf, failure));
        return CliExit::Failure;
    }
    return CliExit::Success;
}

int CliSession::series()
{
    if (!loadProject()) {
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    }
    // What no module can change is refused once, before the first module.
    Project merged = m_host.current();
    mergeEqualColumns(merged);
    if (!HasSwitchingTable(merged) || !encodeConfiguration(merged).ok() ||
        !encodeCalibration(merged).ok()) {
        ShowError(HasSwitchingTable(merged) ? FlowText::E060 : FlowText::E030);
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure;
    }
    SeriesOptions options;
    options.recordFile = m_request.value(QStringLiteral("record"));
    options.spoolFile = RecordSpoolFileFor(m_settingsFile);
    options.projectFile = m_request.file;
    options.count = m_request.count;
    options.backupFolder = m_host.BackupFolder();
    options.port = currentPortName();
    options.device = DeviceForPortName(options.port, ProgramSettingsRecord());
    SeriesOutput output;
    // The lines for people: standard output, or standard error beside the JSON.
    output.print = [this](const QString &line) {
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
    output.bell = RingTerminalBell;
    output.takeCodes = [this]() { return std::exchange(m_codes, QStringList()); };
    output.warn = [this](const QString &text) { warn(text); };
    // The series itself is the confirmation: nothing is asked.
    return RunSeries(m_host.current(), options, output);
}

int CliSession::records()
{
    RecordsOptions options;
    options.target = m_request.file;
    options.spoolFile = RecordSpoolFileFor(m_settingsFile);
    options.flush = m_request.has(QStringLiteral("flush"));
    if (m_request.has(QStringLiteral("since")))
        options.since =
            ParseSinceDate(m_request.value(QStringLiteral("since"))).value_or(QDateTime());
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
    return RunRecords(options, output);
}

int CliSession::ports()
{
    const SystemPortInfoSource source;
    const ProgramSettings &settings = ProgramSettingsRecord();
    if (jsonOutput()) {
        QJsonObject object = jsonResult(CliExit::Success);
        AddJsonPorts(object, source, settings);
        printJson(object);
    } else {
        for (const QString &line :
             portsListing(source, settings).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            print(line);
    }
    return CliExit::Success;
}

int CliSession::measure()
{
    LiveMeasurement &measurement = m_host.Measurement();
    QEventLoop loop;
    int shown = 0;
    bool stoppedByModule = false;
    const auto values = QObject::connect(
        &measurement, &LiveMeasurement::valueMeasured, [&](double volts, int counts) {
            if (!measurement.isOn())
                return;
            const MeasurementTexts texts = measurementTexts(m_host.current(), counts);
            print(texts.technical + QLatin1Char(' ') + texts.counts);
            if (jsonOutput()) {
                QJsonObject object = jsonResult(CliExit::Success);
                const QDateTime now = QDateTime::currentDateTime();
                object.insert(QStringLiteral("time"),
                              now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs));
                object.insert(QStringLiteral("volts"), std::isnan(volts) ? QJsonValue() : volts);
                object.insert(QStringLiteral("counts"), counts);
                printJson(object);
            }
            if (++shown == m_request.count)
                loop.quit();
        });
    const auto stopped =
        QObject::connect(&measurement, &LiveMeasurement::runningChanged, [&](bool on) {
            if (!on) {
                stoppedByModule = true;
                loop.quit();
            }
        });

    measurement.setRunning(true);
    if (!measurement.isOn()) {
        QObject::disconnect(values);
        QObject::disconnect(stopped);
        if (jsonOutput())
            printJson(jsonResult(CliExit::Failure));
        return CliExit::Failure; // the port message has been shown
    }
    // Ctrl+C is how measuring ends: the measurement stops and the port is closed in order.
    ResetInterrupt();
    QTimer interruptWatch;
    interruptWatch.setInterval(100);
    QObject::connect(&interruptWatch, &QTimer::timeout, [&]() {
        if (InterruptRequested())
            loop.quit();
    });
    interruptWatch.start();
    loop.exec();
    interruptWatch.stop();
    ResetInterrupt();

    QObject::disconnect(values);
    QObject::disconnect(stopped);
    measurement.setRunning(false);
    if (stoppedByModule && jsonOutput())
        printJson(jsonResult(CliExit::Failure));
    return stoppedByModule ? CliExit::Failure : CliExit::Success;
}

} // namespace Vorlix
