#pragma once

// The start-up routine: shows the main window (opening the project file named on the command
// line, or handing it to the instance that already runs) and runs the application until it is
// closed. What the first paint does not need, the hand-over socket and Qt's translations of its
// own dialogs, is set up right after the window's first paint.

#include <QString>

#include <memory>

namespace Vorlix {

class VorlixApplication;
class MainWindow;

// What a start made: the main window and what lives as long as it.
struct VorlixSession;
struct VorlixSessionDeleter
{
    void operator()(VorlixSession *session) const;
};
using VorlixSessionPointer = std::unique_ptr<VorlixSession, VorlixSessionDeleter>;

// Starts the program up to its shown main window (with its settings in `settingsFile`, or where
// the program keeps them). Null when the start ends there (the file was handed to the running
// instance, or setUpContents refused), with the exit status in *exitCode.
VorlixSessionPointer startVorlix(VorlixApplication &app, int *exitCode,
                                 const QString &settingsFile = QString());
MainWindow &mainWindowOf(VorlixSession &session);

int runVorlix(VorlixApplication &app);

} // namespace Vorlix
