#include "cli/clisession.h"

#include "cli/clisettings.h"
#include "cli/portscommand.h"
#include "cli/projecttext.h"
#include "device/calibrationcommand.h"
#include "device/comparison.h"
#include "device/compatibility.h"
#include "device/portdiscovery.h"
#include "model/programsettings.h"
#include "model/projectfile.h"
#include "model/projectfiletexts.h"
#include "model/settingslocation.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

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

int statusOfVerify(qint16 answer)
{
    switch (answer) {
    case Compatibility::Compatible:
        return CliExit::Success;
    case Compatibility::Incompatible:
    case Compatibility::Inconsistent:
        return CliExit::Refused;
    default: // not verified, or nothing done (no switching table)
        return CliExit::Failure;
    }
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
        return CliExit::Failure;
    }
    return CliExit::Failure;
}

int statusOfCompare(qint16 answer)
{
    switch (answer) {
    case Comparison::Agree:
        return CliExit::Success;
    case Comparison::Differ:
        return CliExit::Refused;
    default:
        return CliExit::Failure;
    }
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
        return CliExit::Failure;
    }
    return CliExit::Failure;
}

// Ctrl+C during measure: the measurement stops and the port is closed in order.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

CliSession::CliSession(const CliRequest &request, Streams streams)
    : m_request(request)
    , m_settingsFile(loadSettings(request))
    , m_out(streams.out ? streams.out : TerminalLogLines::LineWriter(WriteStandardOutputLine))
    , m_err(streams.err ? streams.err : TerminalUserInterface::TextWriter(WriteStandardError))
    , m_log(m_out)
    , m_ui(request.assumeYes, &m_log.lines(), m_err, streams.answers)
    , m_host(BackupFolderFor(m_settingsFile),
             request.compareAfterWrite || ProgramSettingsRecord().compareAfterWrite != 0)
    , m_previousUi(SetUserInterface(&m_ui))
    , m_previousLog(SetMessageLog(&m_log))
{}

CliSession::~CliSession()
{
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
    case CliCommand::Ports:
        for (const QString &line : portsListing(SystemPortInfoSource(), ProgramSettingsRecord())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            print(line);
        status = CliExit::Success;
        break;
    }
    m_log.lines().flushAll();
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

LoadResult CliSession::readCurrentProject()
{
    const LoadResult code = readProjectFile(m_request.file, m_host.current());
    if (code != LoadResult::NotAProject)
        m_host.setProjectFileName(m_request.file);
    return code;
}

bool CliSession::loadProject()
{
    const LoadResult code = readCurrentProject();
    if (code == LoadResult::NotAProject) {
        Ui().MsgBox(ProjectFileText::E063, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return false;
    }
    if (code == LoadResult::Repaired)
        warn(ProjectFileText::E011 + QLatin1Char('\n') + ProjectFileText::E011Continued);
    return true;
}

int CliSession::show()
{
    const LoadResult code = readCurrentProject();
    const Project &project = m_host.current();
    print(QStringLiteral("výsledek načtení: %1").arg(static_cast<int>(code)));
    if (code == LoadResult::NotAProject) {
        Ui().MsgBox(ProjectFileText::E063, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return CliExit::Failure;
    }
    if (code == LoadResult::Repaired) {
        print(ProjectFileText::E011);
        print(ProjectFileText::E011Continued);
    }
    for (const QString &line : ProjectLines(project))
        print(line);
    return CliExit::Success;
}

int CliSession::info()
{
    if (!readIdentity(m_host) || !m_host.deviceInfo())
        return CliExit::Failure;
    for (const QString &line : DeviceInfoLines(*m_host.deviceInfo()))
        print(line);
    return CliExit::Success;
}

int CliSession::read()
{
    const QString &file = m_request.file;
    if (QFileInfo::exists(file) &&
        Ui().MsgBox(QStringLiteral("Soubor %1 již existuje. Přepsat?").arg(file), MsgButtons::YesNo,
                    MsgIcon::Question, AppTitle) != MsgAnswer::Yes)
        return CliExit::Refused;
    if (readModule(m_host) != ReadOutcome::Read)
        return CliExit::Failure;
    if (!writeProjectFile(file, m_host.current())) {
        Ui().MsgBox(ProjectFileText::E064, MsgButtons::Ok, MsgIcon::Error, AppTitle);
        return CliExit::Failure;
    }
    return CliExit::Success;
}

int CliSession::verify()
{
    if (!loadProject())
        return CliExit::Failure;
    return statusOfVerify(verifyProject(m_host));
}

int CliSession::write()
{
    if (!loadProject())
        return CliExit::Failure;
    const int status = statusOfWrite(writeProject(m_host));
    if (m_host.comparisonShown())
        printReport();
    return status;
}

int CliSession::compare()
{
    if (!loadProject())
        return CliExit::Failure;
    const qint16 answer = compareWithModule(m_host);
    printReport();
    return statusOfCompare(answer);
}

int CliSession::calibrate()
{
    if (!loadProject())
        return CliExit::Failure;
    return statusOfCalibration(writeCalibration(m_host, CalibrationValues::of(m_host.current())));
}

int CliSession::measure()
{
    LiveMeasurement &measurement = m_host.Measurement();
    QEventLoop loop;
    int shown = 0;
    bool stoppedByModule = false;
    const auto values = QObject::connect(&measurement, &LiveMeasurement::valuesChanged,
                                         [&](const QString &technical, const QString &counts) {
                                             if (!measurement.isOn())
                                                 return;
                                             print(technical + QLatin1Char(' ') + counts);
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
        return CliExit::Failure; // the port message has been shown
    }
    g_interrupted = 0;
    const auto previousHandler = std::signal(SIGINT, onInterrupt);
    QTimer interruptWatch;
    interruptWatch.setInterval(100);
    QObject::connect(&interruptWatch, &QTimer::timeout, [&]() {
        if (g_interrupted)
            loop.quit();
    });
    interruptWatch.start();
    loop.exec();
    interruptWatch.stop();
    std::signal(SIGINT, previousHandler);

    QObject::disconnect(values);
    QObject::disconnect(stopped);
    measurement.setRunning(false);
    return stoppedByModule ? CliExit::Failure : CliExit::Success;
}

} // namespace Vorlix
