#include "console/print_using.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace console {
namespace {

struct Picture {
  int width = 0;         // columns the picture takes
  int whole_digits = 0;  // '#' before the point
  int decimals = 0;      // '#' after the point
  bool point = false;
};

Picture ParsePicture(std::string_view text) {
  Picture picture;
  picture.width = static_cast<int>(text.size());
  std::size_t i = 0;
  while (i < text.size() && text[i] == '#') ++i;
  picture.whole_digits = static_cast<int>(i);
  if (i < text.size() && text[i] == '.') {
    picture.point = true;
    ++i;
    while (i < text.size() && text[i] == '#') ++i;
    picture.decimals = static_cast<int>(i) - picture.whole_digits - 1;
  }
  if (i != text.size() || picture.whole_digits + picture.decimals == 0) {
    throw std::invalid_argument("unsupported number picture \"" + std::string(text) + "\"");
  }
  return picture;
}

// The exact decimal expansion of |value| with at least `decimals` + 1 fraction digits, so that
// rounding looks at the true digits of the binary value rather than at a rounded rendering of
// it. A double m x 2^(exponent - 53) has at most 53 - exponent binary fraction digits, and each
// of them takes one decimal digit.
std::string ExactDigits(double magnitude, int decimals) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int fraction_digits = std::max(decimals + 1, 53 - exponent);
  std::string text(static_cast<std::size_t>(320 + fraction_digits), '\0');
  const int length = std::snprintf(text.data(), text.size(), "%.*f", fraction_digits, magnitude);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void IncrementDecimal(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// |value| rounded half away from zero to `decimals` places, as whole digits (no leading
// zeros, possibly empty) and exactly `decimals` fraction digits.
std::pair<std::string, std::string> RoundedMagnitude(double value, int decimals) {
  const std::string exact = ExactDigits(std::fabs(value), decimals);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
  if (exact[point + 1 + decimals] >= '5') IncrementDecimal(digits);
  std::string whole = digits.substr(0, digits.size() - decimals);
  std::string fraction = digits.substr(digits.size() - decimals);
  whole.erase(0, whole.find_first_not_of('0'));
  if (whole.find_first_not_of('0') == std::string::npos) whole.clear();
  return {whole, fraction};
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "%NAN";
  return value < 0 ? "%-INF" : "%INF";
}

}  // namespace

std::string FormatUsing(std::string_view picture_text, double value) {
  const Picture picture = ParsePicture(picture_text);
  if (!std::isfinite(value)) return NonFinite(value);
  const bool negative = value < 0;  // a negative zero compares equal to zero: no minus
  auto [whole, fraction] = RoundedMagnitude(value, picture.decimals);
  const std::string sign = negative ? "-" : "";
  const std::string tail = picture.point ? "." + fraction : "";

  // A zero whole part shows as "0" where the picture has a column for it.
  const int columns_for_whole = picture.whole_digits - static_cast<int>(sign.size());
  std::string shown_whole = whole;
  if (whole.empty() && columns_for_whole >= 1) shown_whole = "0";
  std::string body = sign + shown_whole + tail;
  if (static_cast<int>(body.size()) > picture.width) {
    return "%" + sign + (whole.empty() ? "0" : whole) + tail;
  }
  return std::string(picture.width - body.size(), ' ') + body;
}

std::string FormatNumber(double value) {
  const std::string sign = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(value);
  char text[64];
  if (std::isfinite(value) && magnitude == std::floor(magnitude) && magnitude < 1e16) {
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    return sign + text + " ";
  }
  // Not a whole number: seven significant digits, the leading zero of a fraction dropped.
  std::snprintf(text, sizeof text, "%.7G", magnitude);
  std::string digits = text;
  if (digits.starts_with("0.")) digits.erase(0, 1);
  return sign + digits + " ";
}

}  // namespace console
