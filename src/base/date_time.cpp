/*
 * Converts between the stored day-count date-times and calendar fields, using std::chrono's
 * proleptic Gregorian day counts shifted by the gap between the two epochs. dateTimeFromCivil adds
 * the time of day as a fraction, or subtracts it for days before the base day. civilFromDateTime
 * undoes this, rounding to the millisecond and rejecting values outside the years it can show.
 * currentDateTime passes the local clock through dateTimeFromCivil.
 */
#include "base/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr std::int64_t millisecondsPerDay = 86'400'000;

// Days between 1899-12-30 and 1970-01-01.
constexpr std::int64_t epochOffsetDays = 25'569;

std::int64_t daysSinceEpochBase(int year, int month, int day) {
    using namespace std::chrono;
    sys_days date = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                    std::chrono::day(static_cast<unsigned>(day));
    // sys_days counts from 1970-01-01, so 1970-01-01 gives 0 + 25,569.
    return date.time_since_epoch().count() + epochOffsetDays;
}

} // namespace

double dateTimeFromCivil(const CivilDateTime& civil) {
    std::int64_t days = daysSinceEpochBase(civil.year, civil.month, civil.day);
    std::int64_t milliseconds =
        ((civil.hour * 60LL + civil.minute) * 60 + civil.second) * 1000 + civil.millisecond;
    double fraction = static_cast<double>(milliseconds) / millisecondsPerDay;
    // Below the base day the integer part counts back and the time is still added by subtracting:
    // day -1 at 06:00 gives -1.25.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<CivilDateTime> civilFromDateTime(double dateTime) {
    // Checked before any conversion: NaN, infinities and huge values have no whole days.
    if (!(dateTime > FirstDateTime - 1 && dateTime < LastDateTime + 1))
        return std::nullopt;
    // trunc rounds toward zero, so -1.25 splits into -1 whole days and a time of |−0.25| = 0.25 of
    // a day.
    double wholeDays = std::trunc(dateTime);
    auto days = static_cast<std::int64_t>(wholeDays);
    auto milliseconds = static_cast<std::int64_t>(
        std::llround(std::fabs(dateTime - wholeDays) * millisecondsPerDay));
    // Example: a fraction of 0.999999999 times 86,400,000 rounds to 86,400,000, so it becomes
    // 00:00 of the next day.
    if (milliseconds >= millisecondsPerDay) { // rounding reached the next midnight
        milliseconds -= millisecondsPerDay;
        days += 1;
    }
    using namespace std::chrono;
    year_month_day date{sys_days{std::chrono::days{days - epochOffsetDays}}};
    if (static_cast<int>(date.year()) > LastYear)
        return std::nullopt; // the last millisecond of the range rounded past it
    CivilDateTime civil;
    civil.year = static_cast<int>(date.year());
    civil.month = static_cast<int>(static_cast<unsigned>(date.month()));
    civil.day = static_cast<int>(static_cast<unsigned>(date.day()));
    civil.millisecond = static_cast<int>(milliseconds % 1000);
    civil.second = static_cast<int>(milliseconds / 1000 % 60);
    civil.minute = static_cast<int>(milliseconds / 60'000 % 60);
    // The hour needs no modulo, because milliseconds is now below one day.
    civil.hour = static_cast<int>(milliseconds / 3'600'000);
    return civil;
}

double currentDateTime() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto milliseconds =
        duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return dateTimeFromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec, static_cast<int>(milliseconds)});
}
