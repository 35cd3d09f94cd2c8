/*
 * Turns vorlix-modsim's command line into a SimConfig and builds simulated modules from it.
 * ParseSimArguments checks every option value and hands over the config only when all of them
 * pass. ConfigureSimulator copies the plain settings onto a simulator, and LoadSimProject adds a
 * project's table and calibration. SetUpSimulator combines both on a fresh module and replaces the
 * caller's module only on success, which lets the control FIFO's "plug" swap in numbered modules.
 */
#include "sim/simoptions.h"

#include "model/project.h"
#include "model/projectfile.h"

#include <QCommandLineParser>

namespace Vorlix {

namespace {

// Accepts a decimal integer from 0 to 255, with surrounding whitespace allowed. "256" and "-1" are
// rejected, and value is only written on success.
bool parseByte(const QString &text, quint8 &value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0 || number > 255)
        return false;
    value = static_cast<quint8>(number);
    return true;
}

// Works the same way for a delay in milliseconds from 0 to 60000. "60001" fails and leaves value
// as it was.
bool parseMs(const QString &text, int &value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0 || number > 60000)
        return false;
    value = number;
    return true;
}

} // namespace

// Needs exactly one dot. "1.62" gives 1 and 62, and "1.062" gives the same because each part is
// read as a decimal number. "162" and "1.62.0" fail. Both outputs are written only after both
// parts parse, so the caller's defaults survive a failure.
bool ParseFirmware(const QString &text, quint8 &version, quint8 &subversion)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 2)
        return false;
    quint8 major = 0;
    quint8 minor = 0;
    if (!parseByte(parts.at(0), major) || !parseByte(parts.at(1), minor))
        return false;
    version = major;
    subversion = minor;
    return true;
}

bool ParseSimArguments(const QStringList &arguments, SimConfig &config, QString &error,
                       bool *wantsHelp, QString *helpText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates a switching module on a pseudo-terminal. Prints the device path on the first "
        "line of standard output and answers the commands C, I, S and M until terminated."));
    parser.addHelpOption();
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version (default 1.62)."),
                                      QStringLiteral("V.SUB"));
    const QCommandLineOption moduleCode(QStringLiteral("module-code"),
                                        QStringLiteral("Module type code, 0-255 (default 2)."),
                                        QStringLiteral("CODE"));
    const QCommandLineOption rangeCode(QStringLiteral("range-code"),
                                       QStringLiteral("Range code, 0-255 (default 1)."),
                                       QStringLiteral("CODE"));
    const QCommandLineOption input(QStringLiteral("input"),
                                   QStringLiteral("Input value in counts, 0-255 (default 128)."),
                                   QStringLiteral("COUNTS"));
    const QCommandLineOption project(
        QStringLiteral("project"),
        QStringLiteral("Project file whose table and calibration the module holds."),
        QStringLiteral("FILE"));
    const QCommandLineOption pace(
        QStringLiteral("pace"),
        QStringLiteral("Take the real character time of 1200 bit/s 8E1 (9.167 ms a byte)."));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Misbehave; repeatable: ") +
                                       SimFaultNames().join(QStringLiteral(", ")) +
                                       QLatin1Char('.'),
                                   QStringLiteral("NAME"));
    const QCommandLineOption slowStart(
        QStringLiteral("slow-start-ms"),
        QStringLiteral("Delay before a reply with the fault slow-start (default 600)."),
        QStringLiteral("MS"));
    const QCommandLineOption splitPause(
        QStringLiteral("split-pause-ms"),
        QStringLiteral("Pause inside a split measurement reply or acknowledgement (default 100)."),
        QStringLiteral("MS"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Create a symbolic link to the device."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption frameLog(
        QStringLiteral("frame-log"),
        QStringLiteral("Log every command received, in hex, one per line."),
        QStringLiteral("FILE"));
    const QCommandLineOption control(
        QStringLiteral("control"),
        QStringLiteral("A FIFO (made when missing) taking the lines \"unplug\" (the module falls "
                       "silent), \"plug\" (a new module answers), \"fault NAME\" and "
                       "\"clear NAME\"; the frame log then marks each module."),
        QStringLiteral("FIFO"));
    const QCommandLineOption unplugged(
        QStringLiteral("unplugged"),
        QStringLiteral("Start without a module: nothing answers until \"plug\" on --control."));
    parser.addOptions({firmware, moduleCode, rangeCode, input, project, pace, fault, slowStart,
                       splitPause, link, frameLog, control, unplugged});

    // An unknown option or a missing option value ends here with the parser's own message, and
    // config is left untouched.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Help is checked before any value, so "--help --input 999" still succeeds. Config stays as it
    // was, and the caller must look at wantsHelp to tell this apart from a real parse. Either
    // pointer may be null.
    if (parser.isSet(QStringLiteral("help"))) {
        if (wantsHelp)
            *wantsHelp = true;
        if (helpText)
            *helpText = parser.helpText();
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return false;
    }
    // Starts from SimConfig's defaults and is copied into config only at the very end. Any
    // rejected value therefore leaves the caller's config unchanged.
    SimConfig parsed;
    // Builds a message from the option's first name and its raw text, for example "Bad value for
    // --input: 300".
    const auto bad = [&](const QCommandLineOption &option) {
        error = QStringLiteral("Bad value for --") + option.names().first() + QStringLiteral(": ") +
                parser.value(option);
        return false;
    };
    if (parser.isSet(firmware) &&
        !ParseFirmware(parser.value(firmware), parsed.version, parsed.subversion))
        return bad(firmware);
    if (parser.isSet(moduleCode) && !parseByte(parser.value(moduleCode), parsed.moduleCode))
        return bad(moduleCode);
    if (parser.isSet(rangeCode) && !parseByte(parser.value(rangeCode), parsed.rangeCode))
        return bad(rangeCode);
    if (parser.isSet(input) && !parseByte(parser.value(input), parsed.input))
        return bad(input);
    if (parser.isSet(slowStart) && !parseMs(parser.value(slowStart), parsed.slowStartMs))
        return bad(slowStart);
    if (parser.isSet(splitPause) && !parseMs(parser.value(splitPause), parsed.splitPauseMs))
        return bad(splitPause);
    // Each repetition of --fault is checked separately, and the first unknown name fails the whole
    // parse with the list of known names. A name given twice is appended twice.
    for (const QString &name : parser.values(fault)) {
        const std::optional<SimFault> known = SimFaultFromName(name);
        if (!known) {
            error = QStringLiteral("Unknown fault: ") + name + QStringLiteral(" (known: ") +
                    SimFaultNames().join(QStringLiteral(", ")) + QLatin1Char(')');
            return false;
        }
        parsed.faults.append(*known);
    }
    parsed.projectPath = parser.value(project);
    parsed.pace = parser.isSet(pace);
    parsed.linkPath = parser.value(link);
    parsed.frameLogPath = parser.value(frameLog);
    parsed.controlPath = parser.value(control);
    parsed.unplugged = parser.isSet(unplugged);
    // Only a "plug" line on the control FIFO can bring a module onto the line, so starting
    // unplugged without a FIFO would leave the line silent for good.
    if (parsed.unplugged && parsed.controlPath.isEmpty()) {
        error = QStringLiteral("--unplugged needs --control");
        return false;
    }
    config = parsed;
    return true;
}

// Adds the config's faults and never clears any, so on a simulator that already holds faults those
// faults stay. SetUpSimulator avoids this by calling it on a fresh module.
void ConfigureSimulator(ModuleSimulator &simulator, const SimConfig &config)
{
    simulator.setFirmware(config.version, config.subversion);
    simulator.setModuleCode(config.moduleCode);
    simulator.setRangeCode(config.rangeCode);
    simulator.setInput(config.input);
    simulator.setSlowStartMs(config.slowStartMs);
    simulator.setSplitPauseMs(config.splitPauseMs);
    for (const SimFault fault : config.faults)
        simulator.setFault(fault);
}

} // namespace Vorlix

namespace Vorlix {

bool LoadSimProject(ModuleSimulator &simulator, const QString &path, QString &error)
{
    Project project;
    // Only NotAProject counts as a failure here. Any other LoadResult goes on to loadProject with
    // whatever was read.
    if (readProjectFile(path, project) == LoadResult::NotAProject) {
        error = QStringLiteral("Not a project file: ") + path;
        return false;
    }
    // Any status other than Ok leaves the simulator's images as they were.
    if (simulator.loadProject(project) != ImageStatus::Ok) {
        error = QStringLiteral("The project does not fit the module's images: ") + path;
        return false;
    }
    return true;
}

} // namespace Vorlix

namespace Vorlix {

bool SetUpSimulator(ModuleSimulator &simulator, const SimConfig &config, int number, QString &error)
{
    // Builds on a fresh module, so a failing project load keeps the caller's simulator untouched.
    // On "plug", the old module then goes on answering.
    ModuleSimulator fresh;
    ConfigureSimulator(fresh, config);
    if (!config.controlPath.isEmpty()) {
        // Stores number high byte first: module 2 gives 0 and 2, module 300 gives 1 and 44.
        fresh.setImageAt(3, static_cast<quint8>(number >> 8));
        fresh.setImageAt(4, static_cast<quint8>(number & 0xFF));
    }
    if (!config.projectPath.isEmpty() && !LoadSimProject(fresh, config.projectPath, error))
        return false;
    // Replacing the whole module also drops any half-received command and every fault set through
    // the FIFO. Only the config's faults come back.
    simulator = fresh;
    return true;
}

} // namespace Vorlix
