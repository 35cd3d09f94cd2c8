#pragma once

// The local clock the program reads (time of saving a project, time of a comparison report).
// Tests set a fixed clock so that what depends on the time can be checked exactly.

#include <QDateTime>

#include <functional>

namespace Vorlix {

QDateTime currentDateTime();
// The same moment as the local date and time of day. Cheaper than currentDateTime(), which asks
// the system for its time zone file on every call; this one reads the zone once per process (the
// C library's own), so a zone changed while the program runs is seen by the next start.
struct LocalDateTime
{
    QDate date;
    QTime time;
};
LocalDateTime currentLocalDateTime();
// Read the time from `clock` from now on; an empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

} // namespace Vorlix
