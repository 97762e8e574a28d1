#include "console/headless/virtual_clock.h"

#include <cctype>

namespace console {

namespace {

using namespace std::chrono;

constexpr std::int64_t kHalfSecond_ms = 500;

// Reads `width` decimal digits at `at`; nothing if any of them is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<ClockReading> ParseClockText(std::string_view text) {
  //                    0123456789012345678
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != 'd' && text[i] != kShape[i]) return std::nullopt;
  }
  auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const year_month_day date{std::chrono::year{*year}, std::chrono::month(*month),
                            std::chrono::day(*day)};
  if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  return ClockReading{*year, *month, *day, *hour, *minute, *second, 0};
}

void VirtualClock::Set(const ClockReading& reading) {
  const sys_days date =
      year_month_day{std::chrono::year{reading.year}, std::chrono::month(reading.month),
                     std::chrono::day(reading.day)};
  now_ = date + hours(reading.hour) + minutes(reading.minute) + seconds(reading.second) +
         milliseconds(reading.millisecond);
}

ClockReading VirtualClock::Reading() const {
  const sys_days date = floor<days>(now_);
  const year_month_day ymd{date};
  const hh_mm_ss time{now_ - date};
  return ClockReading{static_cast<int>(ymd.year()),
                      static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day())),
                      static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()),
                      static_cast<int>(time.seconds().count()),
                      static_cast<int>(time.subseconds().count())};
}

void VirtualClock::Advance(std::int64_t milliseconds_to_add) {
  if (milliseconds_to_add > 0) now_ += milliseconds(milliseconds_to_add);
}

std::int64_t VirtualClock::MillisecondsToNextHalfSecond() const {
  const std::int64_t into_half = now_.time_since_epoch().count() % kHalfSecond_ms;
  return kHalfSecond_ms - (into_half < 0 ? into_half + kHalfSecond_ms : into_half);
}

}  // namespace console
