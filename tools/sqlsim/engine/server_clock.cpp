#include "server_clock.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace sqlsim {

ServerClock ServerClock::fixedAtLocal(const std::string& wallClock)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    char sep = 0;
    int n = std::sscanf(wallClock.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d.%3d", &year, &month, &day, &sep, &hour, &minute, &second, &ms);
    if (n < 7 || (sep != ' ' && sep != 'T') || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59)
        throw std::invalid_argument("a clock moment is written YYYY-MM-DD hh:mm:ss, not " + wallClock);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // the zone's own rule for that day
    std::time_t t = std::mktime(&local);
    if (t == std::time_t(-1)) throw std::invalid_argument("no such local moment: " + wallClock);
    return fixedAt(std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(ms));
}

} // namespace sqlsim
