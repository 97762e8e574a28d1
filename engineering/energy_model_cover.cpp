#include "engineering/energy_model_cover.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engineering {
namespace {

constexpr double kHoursPerYear = 8760.0;
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Mean days of each calendar month over the Gregorian cycle (February 28.2425).
constexpr std::array<double, 12> kMeanDays = {31, 28.2425, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Months covered more often than others by more than this share of a month.
constexpr double kUnevenMonths = 0.1;

std::string Figure(double value, int digits) {
  char text[32];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
  return std::string(text, end);
}

// "2 times", "1.5 times", but "1 time".
std::string Times(double times) {
  const std::string figure = Figure(times, 3);
  return figure + (figure == "1" ? " time" : " times");
}

// "91 days (3 months)" of covered hours.
std::string CoverText(double hours) {
  return Figure(hours / 24.0, 6) + " days (" + Figure(hours / (kHoursPerYear / 12.0), 3) +
         " months)";
}

}  // namespace

std::vector<std::string> CoverWarnings(const FlowRecord& record, const EnergyResult& result) {
  std::vector<std::string> warnings;
  const double covered = result.record_hours * result.covered_share;
  const std::string own = "the record's own energy is " + Figure(result.record_energy_mwh, 6) +
                          " MWh over " + Figure(covered, 6) + " h";
  if (record.missing_steps > 0) {
    warnings.push_back(std::to_string(record.missing_steps) + " of the record's " +
                       std::to_string(record.size()) +
                       " steps have no flow (--gaps skip): the energy is that of the covered "
                       "steps (a share of " +
                       Figure(result.covered_share, 4) + "), scaled to a year; " + own);
  }
  if (record.filled_steps > 0) {
    warnings.push_back(std::to_string(record.filled_steps) +
                       " steps without a flow were filled by straight lines between their "
                       "neighbours (--gaps fill)");
  }
  if (covered < kHoursPerYear * (1.0 - 1e-9)) {
    warnings.push_back("the record covers " + CoverText(covered) +
                       ", less than a year: the annual energy is its mean power over 8760 h; " +
                       own);
    return warnings;
  }
  std::array<double, 12> times{};
  for (const MonthEnergy& month : result.monthly) {
    times[static_cast<std::size_t>(month.month_key % 12)] +=
        month.covered_hours / (24.0 * kMeanDays[static_cast<std::size_t>(month.month_key % 12)]);
  }
  const auto most = std::max_element(times.begin(), times.end());
  const auto least = std::min_element(times.begin(), times.end());
  if (*most - *least > kUnevenMonths) {
    warnings.push_back(
        std::string("the record covers some months more than others (") +
        kMonthNames[static_cast<std::size_t>(most - times.begin())] + " " + Times(*most) + ", " +
        kMonthNames[static_cast<std::size_t>(least - times.begin())] + " " + Times(*least) +
        "): the annual energy leans to the months covered most; " + own);
  }
  return warnings;
}

}  // namespace engineering
