#pragma once

// The system's reason for a failed file operation, in Czech where the user can act on it (a full
// disk, a file-size limit, a read-only filesystem, no permission), otherwise the system's text.

#include <QString>

namespace Vorlix {

QString SystemErrorText(int errorNumber);

} // namespace Vorlix
