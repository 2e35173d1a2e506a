#pragma once

#include <cstdint>
#include <optional>

// Date-times are stored as 64-bit floats counting days since 30 December 1899, with the
// time of day as the fraction. Before that day the integer part counts back and the
// fraction still adds the time of day: -1.25 is 29 December 1899, 06:00.

struct CivilDateTime {
    int year = 1899;
    int month = 12; // 1-12
    int day = 30;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const CivilDateTime&) const = default;
};

double dateTimeFromCivil(const CivilDateTime& civil);

// The dates a date-time can show: 1 January of year 1 to 31 December 9999, the days
// -693,593 to 2,958,465.
inline constexpr double FirstDateTime = -693'593;
inline constexpr double LastDateTime = 2'958'465;
inline constexpr int LastYear = 9999;

// The stored value rounded to the nearest millisecond; nothing for a value outside the
// dates a date-time can show (NaN and infinities among them), as a foreign file may hold.
std::optional<CivilDateTime> civilFromDateTime(double dateTime);

// The current local date and time.
double currentDateTime();
