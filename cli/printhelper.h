#pragma once

// vorlix-print, the helper that draws vorlix-cli's PDF documents (the project sheet, the record's
// report): they need QtGui, which vorlix-cli does without so that a bench PC needs no graphics
// stack. It comes with the window's package and lies at a fixed path from vorlix-cli's own
// folder (libexec/vorlix beside bin, in the build folder too).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace Vorlix {

// Where vorlix-print should be.
QString printHelperPath();

struct PrintOutcome
{
    bool found = true; // false: vorlix-print is not installed
    int status = 0;    // its exit status
    QString failure;   // what it said on standard error, or why it did not end well
};

// Runs vorlix-print with the arguments and `input` on its standard input, waiting on the event
// loop.
QCoro::Task<PrintOutcome> runPrintHelper(QStringList arguments, QByteArray input = {});

// "Příkaz sheet potřebuje program vorlix-print z balíčku vorlix..."
QString printHelperMissingText(const QString &command);

} // namespace Vorlix
