#pragma once

// The command line of vorlix-cli: vorlix-cli [--port PORT] [--yes] [--settings FILE] [-v | -q]
// [--log-file FILE] COMMAND [ARGS]
// The commands, their arguments and their own options are one table (clicommands.cpp); adding a
// command is one entry there and one function that runs it.

#include <QHash>
#include <QString>
#include <QStringList>

namespace Vorlix {

enum class CliCommand {
    Help,
    Show,
    Info,
    Read,
    Verify,
    Write,
    Compare,
    Calibrate,
    Measure,
    Diff,
    Sheet,
    Ports,
    Series,
    Records,
    Version
};

struct CliRequest
{
    CliCommand command = CliCommand::Help;
    // Help: the command whose own help was asked for (`vorlix-cli write --help`); empty: all.
    QString helpCommand;
    // COM1 to COM4 or a device path; empty: the port chosen in settings.ini. A USB serial number
    // or a name in /dev/serial/by-id as given until resolveCliPorts has made it a path.
    QString port;
    // Every --port in its order: series and ports take several, every other command one.
    QStringList ports;
    // Questions are answered yes without asking.
    bool assumeYes = false;
    // settings.ini to read; empty: the one the program finds itself.
    QString settingsFile;
    // -v: the link's frames on standard error too; -q: only failures and the command's result.
    bool verbose = false;
    bool quiet = false;
    // Messages and frames of the run, appended with their time; empty: none kept.
    QString logFile;
    // The command's arguments in order; `file` is the first of them (the project file of show,
    // verify, write, compare and calibrate; the file read writes).
    QStringList arguments;
    QString file;
    // The command's own options that were given, by their long name; a flag has an empty value.
    QHash<QString, QString> options;
    // write: compare the module with the project afterwards, whatever settings.ini says.
    bool compareAfterWrite = false;
    // write: no copy of the module's contents is kept (also none is asked for).
    bool noBackup = false;
    // measure: how many values; series: how many modules; 0 until interrupted.
    int count = 0;

    bool has(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option); }
};

struct CliParseResult
{
    bool ok = false;
    CliRequest request;
    QString error; // why the command line is wrong
    // Also for a wrong command line: --json was asked for, and the command word when there is one
    // (for the JSON answer to the wrong usage).
    bool json = false;
    QString command;
};

// arguments without the program name.
CliParseResult parseCliArguments(const QStringList &arguments);

// The short usage text shown with wrong usage, and the full description of --help; with a
// command's name, that command's own description (`vorlix-cli write --help`).
QString cliUsageText();
QString cliHelpText(const QString &command = {});
// --version: "vorlix-cli <version>".
QString cliVersionText();
// The version alone: "1.01".
QString cliVersion();

// Exit statuses.
namespace CliExit {
constexpr int Success = 0;
constexpr int Refused = 1; // the module disagrees or refuses, or the user said no
constexpr int Failure = 2; // a communication or file failure
constexpr int WrongUsage = 64;
} // namespace CliExit

} // namespace Vorlix
