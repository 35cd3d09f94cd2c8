#pragma once

// The start-up routine: shows the main window (opening the project file named on the command
// line, or handing it to the instance that already runs) and runs the application until it is
// closed.

namespace Vorlix {

class VorlixApplication;

int RunVorlix(VorlixApplication &app);

} // namespace Vorlix
