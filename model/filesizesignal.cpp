/*
 * Ignores SIGXFSZ on platforms that define it.
 */
#include "model/filesizesignal.h"

#include <QtGlobal>

#include <csignal>

namespace Vorlix {

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace Vorlix
