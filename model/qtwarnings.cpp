#include "model/qtwarnings.h"

#include <QLoggingCategory>

namespace Vorlix {

void silenceQtOwnWarnings(const QString &moreRules)
{
    // "default" is the category of a plain qWarning(), which Qt itself uses (QStandardPaths);
    // Vorlix writes its own warnings in its own categories. Why no platform could be started
    // (no display to connect to) stays: it is the one that tells a user what to do.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\n"
                                                    "qt.*.warning=false\n"
                                                    "qt.*.info=false\n"
                                                    "qt.qpa.xcb.warning=true\n"
                                                    "qt.qpa.plugin.warning=true\n") +
                                     moreRules);
}

} // namespace Vorlix
