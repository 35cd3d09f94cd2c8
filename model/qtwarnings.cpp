#include "model/qtwarnings.h"

#include <QLoggingCategory>

namespace Vorlix {

void SilenceQtOwnWarnings()
{
    // "default" is the category of a plain qWarning(), which Qt itself uses (QStandardPaths);
    // Vorlix writes its own warnings in its own categories.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\n"
                                                    "qt.*.warning=false\n"
                                                    "qt.*.info=false\n"));
}

} // namespace Vorlix
