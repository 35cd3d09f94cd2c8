#pragma once

// The local clock the program reads (time of saving a project, time of a comparison report).
// Tests set a fixed clock so that what depends on the time can be checked exactly.

#include <QDateTime>

#include <functional>

namespace Vorlix {

QDateTime currentDateTime();
// Read the time from `clock` from now on; an empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

} // namespace Vorlix
