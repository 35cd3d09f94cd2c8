#pragma once

// Whether the current project fits the connected module: supported firmware, the same A/D
// resolution, input range and unit, and a switching table that reaches the module with strictly
// rising limits. ProjIsDeviceCompatible makes the check (a Write runs it first); Verify is the
// user's command "Ověřit kompatibilitu".

#include "model/project.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace Vorlix {

struct ModuleContext;

// Answers of ProjIsDeviceCompatible.
enum class Compatibility {
    NotVerified,  // the module could not be read (E034, E035 or a port message)
    Incompatible, // firmware (E013), resolution (E014), range or unit (E017)
    Compatible,   // W015 or W016 may have been logged
    Inconsistent, // the table cannot reach the module as it is (E018)
    Cancelled     // the user stopped the read ("Přerušeno uživatelem." logged)
};

// Reads the module and checks the project against it, logging the findings 10 blanks in; leaves
// the log indent at 5. A table is inconsistent when its limits do not rise strictly in device
// units, a limit falls on device value 0, a limit lies outside what a byte holds, or it has more
// than 48 columns. With moduleContents (a fresh record that outlives the check), the whole module
// image is decoded into it whenever the module answered with one, so a caller can keep what the
// module held. The caller has stepped aside for live measurement.
QCoro::Task<Compatibility> checkCompatibility(Project project, const ModuleContext &context,
                                              Project *moduleContents = nullptr);

// How the user's check "Ověřit kompatibilitu" ended.
enum class VerifyOutcome {
    Ignored,      // another module command is running: nothing done
    NoProject,    // no switching table: E030 shown, nothing done
    NotVerified,  // E024 logged
    Incompatible, // E023 shown and logged
    Compatible,   // "Projekt lze zapsat do připojeného modulu."
    Inconsistent, // E060 logged
    Cancelled,    // the user stopped the read
    Failed        // an unexpected failure (its report shown)
};

struct VerifyResult
{
    VerifyOutcome outcome = VerifyOutcome::Failed;
    // The module's contents as its reply carried them, whenever it answered with an image
    // (Compatible, Incompatible, Inconsistent): a caller may report its identity.
    std::optional<Project> module;
};

// The user's check "Ověřit kompatibilitu": logs its heading, the step line with its result and a
// closing sentence; Incompatible also shows E023.
QCoro::Task<VerifyResult> verifyProject(Project project, const ModuleContext &context);

} // namespace Vorlix
