#pragma once
// The calendar tables of the clock greeting and the weekday they give.

#include <array>
#include <string_view>

namespace startup {

inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

inline constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days before the month in a common year, months 1 to 12.
inline constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                         181, 212, 243, 273, 304, 334};

// Weekday of 1 January (0 = Sunday) by year mod 28: the 28-year cycle of the calendar, right
// for the years 1901 to 2099 (every fourth year a leap year, no century rule).
inline constexpr std::array<int, 28> kNewYearWeekday = {5, 0, 1, 2, 3, 5, 6, 0, 1, 3, 4, 5, 6, 1,
                                                        2, 3, 4, 6, 0, 1, 2, 4, 5, 6, 0, 2, 3, 4};

// 0 = Sunday; month 1 to 12.
constexpr int Weekday(int year, int month, int day) {
  const int leap_day_passed = (month > 2 && year % 4 == 0) ? 1 : 0;
  const int day_of_year = kDaysBeforeMonth[month - 1] + day - 1 + leap_day_passed;
  return (kNewYearWeekday[((year % 28) + 28) % 28] + day_of_year) % 7;
}

static_assert(Weekday(2000, 1, 1) == 6);
static_assert(Weekday(2000, 2, 29) == 2);
static_assert(Weekday(2000, 3, 1) == 3);
static_assert(Weekday(2001, 1, 1) == 1);

}  // namespace startup
