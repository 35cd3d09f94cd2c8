#pragma once

// The port messages E037 to E046: what the user sees of a LinkError. The commands hand
// showLinkError to the link they open, so every failure of the link appears as its box, in the
// order the failures happen.

#include "device/link/link.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

struct ModuleContext;

// The message text, the operating system's error code directly after it ("E037: Port
// COM3:není dostupný! Chyba:2"); empty for an unexpected failure (its report has been shown).
QString linkErrorText(const LinkError &error);
// The title the box passes: the application's title, or none (the platform's default).
QString linkErrorTitle(const LinkError &error);
// The box: error icon, OK, the title above, awaited. A port that cannot be opened gets a second
// paragraph saying why (portdiagnosis.h), which also goes to the log as a line of its own.
// Nothing for a stop or an unexpected failure.
QCoro::Task<void> showLinkError(const ModuleContext &context, LinkError error);

} // namespace Vorlix
