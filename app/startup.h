#pragma once

// The start-up routine: shows the main window and runs the application until it is closed.

namespace Vorlix {

class VorlixApplication;

int RunVorlix(VorlixApplication &app);

} // namespace Vorlix
