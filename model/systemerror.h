#pragma once

// The operating system's reason for a failed file operation, said in Czech, and the failure
// number that names it in a failure report.

#include <QString>

namespace Vorlix {

// The reason behind the system's error code (errno) in Czech, a sentence without its full stop
// ("Disk je plný"); the system's own text for a code the program does not know.
QString systemReasonText(int code);

} // namespace Vorlix
