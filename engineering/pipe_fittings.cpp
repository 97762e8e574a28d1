#include "engineering/pipe_fittings.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engineering/input_error.h"
#include "engineering/units.h"

namespace engineering {
namespace {

// Crane's fT: the friction factor of clean commercial steel pipe (0.045 mm) of this size at full
// turbulence, which Crane's valve coefficients are multiples of.
double CraneFt(double diameter_m) {
  const double term = std::log10(0.045e-3 / (3.7 * diameter_m));
  return 0.25 / (term * term);
}

// Weisbach's bend: K = (0.131 + 1.847 (D / 2R)^3.5) angle / 90.
double BendK(double angle_degrees, double radius_diameters) {
  return (0.131 + 1.847 * std::pow(0.5 / radius_diameters, 3.5)) * angle_degrees / 90.0;
}

// Kirschmer: K = Kt (t/b)^(4/3) sin(angle), rectangular bars Kt = 2.42.
double RackK(double thickness_over_spacing, double angle_degrees) {
  return 2.42 * std::pow(thickness_over_spacing, 4.0 / 3.0) *
         std::sin(angle_degrees * std::numbers::pi / 180.0);
}

double ButterflyK(double diameter_m) {
  const double multiple = diameter_m <= 0.2 ? 45.0 : diameter_m <= 0.35 ? 35.0 : 25.0;
  return multiple * CraneFt(diameter_m);
}

struct Named {
  std::string_view name;
  std::function<double(double diameter_m)> k;
};

const std::vector<Named>& NamedFittings() {
  static const std::vector<Named> fittings = {
      {"entrance-sharp", [](double) { return 0.5; }},
      {"entrance-bellmouth", [](double) { return 0.04; }},
      {"exit", [](double) { return 1.0; }},
      {"gate-valve", [](double d) { return 8.0 * CraneFt(d); }},
      {"butterfly-valve", ButterflyK},
      {"spherical-valve", [](double d) { return 3.0 * CraneFt(d); }},
      {"bend-90", [](double) { return BendK(90.0, 1.5); }},
      {"bend-45", [](double) { return BendK(45.0, 1.5); }},
      {"trash-rack", [](double) { return RackK(0.2, 90.0); }},
  };
  return fittings;
}

// The coefficients below were written down from Crane's TP-410, Weisbach and Kirschmer (via
// ESHA); no copy of them could be read since, so they stand unchecked (the manual says so),
// except the exit's 1.0, which a micro-hydro guide's worked example (read) uses too.
constexpr Source kSources[] = {
    {"minor loss", "h = K V^2 / (2 g), V the pipe's velocity; --minor-k adds its sum",
     "ESHA (2004), Guide on How to Develop a Small Hydropower Plant, ch. 2.1.2"},
    {"entrance, exit", "entrance-sharp K 0.5, entrance-bellmouth (r/d >= 0.15) 0.04, exit 1.0",
     "Crane Co., Flow of Fluids Through Valves, Fittings and Pipe, Technical Paper 410, A-29; "
     "exit 1.0 as in BPC Hydroconsult, Civil Works Guidelines for Micro-Hydropower in Nepal, "
     "example 4.3"},
    {"valves, fully open",
     "gate 8 fT, butterfly 45 fT (D <= 200 mm), 35 fT (to 350 mm), 25 fT (larger), spherical "
     "(full-bore ball) 3 fT; fT = 0.25 / log10(0.045 mm / 3.7 D)^2",
     "Crane Co., Technical Paper 410, A-27 to A-29"},
    {"contraction, expansion",
     "contraction K = 0.5 (1 - r^2), expansion K = (1 - r^2)^2, r = pipe D over the other's",
     "Crane Co., Technical Paper 410, A-26 (Borda-Carnot for the expansion)"},
    {"bends", "K = (0.131 + 1.847 (D/2R)^3.5) angle/90; bend-90 and bend-45 at R = 1.5 D",
     "Weisbach, Lehrbuch der Ingenieur- und Maschinen-Mechanik (1855), bend formula"},
    {"trash rack",
     "K = Kt (t/b)^(4/3) sin(angle), rectangular bars Kt = 2.42, at the pipe's velocity; "
     "trash-rack alone: t/b = 0.2, vertical",
     "Kirschmer (1926); ESHA (2004), ch. 2.1.2.1"},
};

std::vector<std::string_view> SplitColons(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) return parts;
    start = colon + 1;
  }
}

[[noreturn]] void Reject(std::string_view option, std::string_view text, std::string_view why) {
  throw InputError(std::string(option) + " " + Quoted(text) + ": " + std::string(why));
}

double PositiveNumber(std::string_view option, std::string_view whole, std::string_view part,
                      std::string_view what) {
  const double value = ParseNumber(option, part);
  if (!(value > 0.0)) Reject(option, whole, std::string(what) + " must be above 0");
  return value;
}

double ParametrisedK(std::string_view option, std::string_view text, double diameter_m) {
  const std::vector<std::string_view> parts = SplitColons(text);
  const std::string_view kind = parts[0];
  if (kind == "bend") {
    if (parts.size() != 3) Reject(option, text, "a bend is bend:ANGLE:R");
    const double angle = PositiveNumber(option, text, parts[1], "the angle");
    const double radius = PositiveNumber(option, text, parts[2], "the radius");
    if (angle > 180.0) Reject(option, text, "the angle must be at most 180 degrees");
    if (radius < 0.5) Reject(option, text, "the radius is at least half a diameter");
    return BendK(angle, radius);
  }
  if (kind == "contraction" || kind == "expansion") {
    if (parts.size() != 2) Reject(option, text, "takes one ratio: NAME:RATIO");
    const double ratio = PositiveNumber(option, text, parts[1], "the ratio");
    if (ratio >= 1.0)
      Reject(option, text, "the ratio (pipe diameter over the other's) must be below 1");
    const double area = ratio * ratio;
    return kind == "contraction" ? 0.5 * (1.0 - area) : (1.0 - area) * (1.0 - area);
  }
  if (kind == "trash-rack" && parts.size() > 1) {
    if (parts.size() != 4) Reject(option, text, "a rack is trash-rack:T:B:ANGLE");
    const double thickness = PositiveNumber(option, text, parts[1], "the bar thickness");
    const double spacing = PositiveNumber(option, text, parts[2], "the spacing");
    const double angle = PositiveNumber(option, text, parts[3], "the angle");
    if (angle > 90.0) Reject(option, text, "the angle from horizontal must be at most 90 degrees");
    return RackK(thickness / spacing, angle);
  }
  for (const Named& named : NamedFittings()) {
    if (named.name == text) return named.k(diameter_m);
  }
  throw InputError(std::string(option) + " takes a fitting (" + FittingNames() + "), not " +
                   Quoted(text));
}

}  // namespace

Fitting ParseFitting(std::string_view option, std::string_view text, double diameter_m) {
  Fitting fitting;
  std::string_view name = text;
  const std::size_t x = text.rfind('x');
  if (x != std::string_view::npos && x + 1 < text.size() &&
      text.find_first_not_of("0123456789", x + 1) == std::string_view::npos) {
    const double count = ParseNumber(option, text.substr(x + 1));
    if (count < 1 || count > 1000) Reject(option, text, "the count is 1 to 1000");
    fitting.count = static_cast<int>(count);
    name = text.substr(0, x);
  }
  fitting.name = std::string(name);
  fitting.k = ParametrisedK(option, name, diameter_m);
  return fitting;
}

std::string FittingNames() {
  std::string names;
  for (const Named& named : NamedFittings()) names += std::string(named.name) + ", ";
  return names + "bend:ANGLE:R, contraction:RATIO, expansion:RATIO, trash-rack:T:B:ANGLE";
}

std::span<const Source> FittingSources() {
  return kSources;
}

}  // namespace engineering
