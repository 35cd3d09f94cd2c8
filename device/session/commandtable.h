#pragma once

// The module commands a user starts, one entry each: the window builds its toolbar buttons, the
// Modul menu and their keys from these entries, vorlix-cli takes its command words and exit
// statuses from them, and both run a command through its entry on a module session. Adding a
// command is one entry and its coroutine.

#include "device/flows/calibrationcommand.h"
#include "device/flows/comparison.h"
#include "device/flows/compatibility.h"
#include "device/flows/modulecommands.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoro/QCoroTask>

namespace Vorlix {

class ModuleSession;

// What an outcome means to whoever started the command: done, refused (the module disagrees, or
// the user said no) or failed (the line, a file, nothing to do). vorlix-cli exits with 0, 1, 2.
enum class CommandVerdict { Done, Refused, Failed };

CommandVerdict verdictOf(WriteOutcome outcome);
CommandVerdict verdictOf(ReadOutcome outcome);
CommandVerdict verdictOf(VerifyOutcome outcome);
CommandVerdict verdictOf(Comparison outcome);
CommandVerdict verdictOf(CalibrationWriteOutcome outcome);

enum class ModuleCommandId { Read, Write, Verify, Compare, Identity };

struct ModuleCommand
{
    ModuleCommandId id;
    // The name of its toolbar button: the direction as the module sees it ("Upload" writes).
    QString objectName;
    QString caption;  // in the Modul menu, with its access key
    QString toolTip;  // on the toolbar
    QString shortcut; // portable key text ("F6"); empty: none
    QString icon;     // the toolbar's picture
    QString cliName;  // vorlix-cli's command word
    // Runs the command on a session and tells what its outcome means.
    QCoro::Task<CommandVerdict> (*run)(ModuleSession &session);
};

// In the order of the Modul menu.
const QList<ModuleCommand> &moduleCommands();
const ModuleCommand &moduleCommand(ModuleCommandId id);
// The command with this command word; null when there is none.
const ModuleCommand *moduleCommandNamed(QStringView cliName);

} // namespace Vorlix
