#include "model/clock.h"

namespace Vorlix {

namespace {

std::function<QDateTime()> &chosenClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime currentDateTime()
{
    const auto &clock = chosenClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock)
{
    chosenClock() = std::move(clock);
}

} // namespace Vorlix
