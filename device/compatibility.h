#pragma once

// Whether the current project fits the connected module: supported firmware, the same A/D
// resolution, input range and unit, and a switching table that reaches the module with strictly
// rising limits. ProjIsDeviceCompatible makes the check (a Write runs it first); Verify is the
// user's command "Ověřit kompatibilitu".

#include <optional>

namespace Vorlix {

class Project;
class IModuleHost;

// Answers of ProjIsDeviceCompatible.
enum class Compatibility {
    NotVerified,  // the module could not be read (E034, E035 or a port message)
    Incompatible, // firmware (E013), resolution (E014), range or unit (E017)
    Compatible,   // W015 or W016 may have been logged
    Inconsistent  // the table cannot reach the module as it is (E018)
};

// Reads the module and checks the project against it, logging the findings 10 blanks in; leaves
// the log indent at 5. A table is inconsistent when its limits do not rise strictly in device
// units, a limit falls on device value 0, a limit lies outside what a byte holds, or it has more
// than 48 columns. With moduleContents (a fresh record), the whole module image is decoded into
// it whenever the module answered with one, so a caller can keep what the module held.
// The caller has stepped aside for live measurement.
Compatibility checkCompatibility(const Project &project, Project *moduleContents = nullptr);

// The user's check "Ověřit kompatibilitu": logs its heading, the step line with its result and a
// closing sentence; Incompatible also shows E023. Returns the compatibility answer, or none when it
// did nothing (no switching table: E030 shown; or another module command is running).
std::optional<Compatibility> verifyProject(IModuleHost &host);

} // namespace Vorlix
