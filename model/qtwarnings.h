#pragma once

#include <QString>

// Qt's own warnings (a missing runtime folder, the platform plugin's notes) are meant for Qt's
// developers, not for the users of Vorlix: they would only clutter standard error, which the
// command line keeps for the message texts. Vorlix's own categories ("vorlix.*") stay as they
// are, and QT_LOGGING_RULES still turns anything back on.

namespace Vorlix {

// Call before the application object is made: its construction already warns. `moreRules`
// (QLoggingCategory's rules, one a line) are added after Qt's own: "vorlix.link.debug=true".
void silenceQtOwnWarnings(const QString &moreRules = QString());

} // namespace Vorlix
