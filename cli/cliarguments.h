#pragma once

// The command line of vorlix-cli: vorlix-cli [--port PORT] [--yes] [--settings FILE] COMMAND [ARGS]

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
    Version
};

struct CliRequest
{
    CliCommand command = CliCommand::Help;
    // COM1 to COM4 or a device path; empty: the port chosen in settings.ini.
    QString port;
    // Questions are answered yes without asking.
    bool assumeYes = false;
    // settings.ini to read; empty: the one the program finds itself.
    QString settingsFile;
    // The project file of show, verify, write, compare and calibrate; the file read writes.
    QString file;
    // diff: the second project file; sheet: the PDF to make.
    QString secondFile;
    // compare --output: the file the report goes to instead of standard output.
    QString outputFile;
    // write: compare the module with the project afterwards, whatever settings.ini says.
    bool compareAfterWrite = false;
    // measure: how many values; 0 until interrupted.
    int count = 0;
};

struct CliParseResult
{
    bool ok = false;
    CliRequest request;
    QString error; // why the command line is wrong
};

// arguments without the program name.
CliParseResult ParseCliArguments(const QStringList &arguments);

// The short usage text shown with wrong usage, and the full description of --help.
QString CliUsageText();
QString CliHelpText();
// --version: "vorlix-cli <version>".
QString CliVersionText();

// Exit statuses.
namespace CliExit {
constexpr int Success = 0;
constexpr int Refused = 1; // the module disagrees or refuses, or the user said no
constexpr int Failure = 2; // a communication or file failure
constexpr int WrongUsage = 64;
} // namespace CliExit

} // namespace Vorlix
