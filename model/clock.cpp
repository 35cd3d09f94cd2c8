/*
 * One process-wide replaceable clock function is kept; both readers call it while it is set and
 * fall back to the system time only while it is empty.
 */
#include "model/clock.h"

#include <algorithm>
#include <ctime>

namespace Vorlix {

namespace {

std::function<QDateTime()> &chosenClock()
{
    // A function-local static, so it exists on first use whatever the order of static
    // initialisation.
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime currentDateTime()
{
    const auto &clock = chosenClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

LocalDateTime currentLocalDateTime()
{
    if (const auto &clock = chosenClock()) {
        const QDateTime moment = clock();
        return {moment.date(), moment.time()};
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local); // unlike localtime(), no new look at the zone file
    // tm_sec can be 60 in a leap second, which QTime rejects, so it is capped at 59; nanoseconds
    // become milliseconds.
    return {
        QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
        QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(now.tv_nsec / 1000000))};
}

void setClock(std::function<QDateTime()> clock)
{
    chosenClock() = std::move(clock);
}

} // namespace Vorlix
