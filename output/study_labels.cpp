#include "output/study_labels.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace output {
namespace {

struct Suffix {
  std::string_view suffix;  // of the key
  std::string_view unit;    // shown
  double per_unit;          // the key's unit per the shown one
  bool dollars = false;
};

// Longest first where one suffix ends another ("_m3_s" before "_s").
constexpr Suffix kSuffixes[] = {
    {"_usd_per_kwh", "$/kWh", 1.0},
    {"_usd", "", 1.0, true},
    {"_m3_s", "m3/s", 1.0},
    {"_m3s", "m3/s", 1.0},
    {"_cusecs", "cusecs", 1.0},  // the energy command's flows in a record's own unit
    {"_cfm", "cfm", 1.0},
    {"_gpm", "gpm", 1.0},
    {"_m_s", "m/s", 1.0},
    {"_mwh", "MWh", 1.0},
    {"_kw", "kW", 1.0},
    {"_rpm", "rpm", 1.0},
    {"_years", "years", 1.0},
    {"_percent", "%", 1.0},
    {"_hours", "h", 1.0},
    {"_thickness_m", "mm", 1e-3},
    {"_m", "m", 1.0},
    {"_s", "s", 1.0},
    {"_w", "kW", 1e3},
    {"_j", "MWh", 3.6e9},
};

// Keys whose words alone do not say it.
constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
    {"lcoe_usd_per_kwh", "levelized cost of energy"},
    {"npv_usd", "net present value"},
    {"irr", "internal rate of return"},
    {"annual_om_usd", "O&M a year"},
    {"reynolds", "Reynolds number"},
    {"specific_speed", "specific speed n_q"},
    {"specific_speed_dimensionless", "specific speed n_QE"},
    {"capacity_w", "capacity"},
    {"p50_energy_mwh", "annual energy P50"},
    {"p90_energy_mwh", "annual energy P90"},
    {"annual_energy_j", "energy a year"},
};

const Suffix* SuffixOf(const std::string& key) {
  for (const Suffix& row : kSuffixes) {
    if (key.size() > row.suffix.size() && key.ends_with(row.suffix)) return &row;
  }
  return nullptr;
}

std::string Dollars(double value) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(value));
  std::string text(digits);
  for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(at, ",");
  return (value < 0 ? "-$" : "$") + text;
}

}  // namespace

std::string StudyLabel(const std::string& key) {
  for (const auto& [known, label] : kLabels) {
    if (key == known) return std::string(label);
  }
  std::string label = key;
  if (const Suffix* suffix = SuffixOf(key)) label.resize(key.size() - suffix->suffix.size());
  for (char& c : label) c = c == '_' ? ' ' : c;
  return label;
}

std::string StudyValue(const std::string& key, const nlohmann::ordered_json& value) {
  if (value.is_null()) return "-";
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_number()) return value.dump();
  const double number = value.get<double>();
  const Suffix* suffix = SuffixOf(key);
  if (suffix != nullptr && suffix->dollars) return Dollars(number);
  const double shown_number = suffix != nullptr ? number / suffix->per_unit : number;
  char text[64];
  // Four figures, but a large number whole rather than with an exponent.
  std::snprintf(text, sizeof text, std::fabs(shown_number) >= 1e4 ? "%.0f" : "%.4g", shown_number);
  std::string shown = text;
  if (suffix != nullptr && !suffix->unit.empty()) shown += " " + std::string(suffix->unit);
  return shown;
}

// An argument as a POSIX shell reads it back: quoted unless it is plain.
std::string ShellQuoted(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789-_=./:%+,") == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const nlohmann::ordered_json& StudyMember(const nlohmann::ordered_json& object, const char* key) {
  static const nlohmann::ordered_json kNull;
  return object.is_object() && object.contains(key) ? object.at(key) : kNull;
}

std::string StudyPlainText(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
}

std::vector<std::pair<std::string, std::string>> StudySummaryRows(
    const nlohmann::ordered_json& study) {
  const nlohmann::ordered_json& pipe = StudyMember(study, "pipe");
  const nlohmann::ordered_json& turbine = StudyMember(study, "turbine");
  const nlohmann::ordered_json& energy = StudyMember(study, "energy");
  const nlohmann::ordered_json& cost = StudyMember(study, "cost");
  std::vector<std::pair<std::string, std::string>> rows = {
      {"gross head", StudyValue("gross_head_m", StudyMember(study, "gross_head_m"))},
      {"design flow (" + StudyPlainText(StudyMember(study, "design_flow_basis")) + ")",
       StudyValue("design_flow_m3_s", StudyMember(study, "design_flow_m3_s"))},
      {"design flow with the most energy",
       StudyValue("design_flow_m3_s", StudyMember(study, "most_energy_design_flow_m3_s"))},
      {"pipe diameter", StudyValue("diameter_m", StudyMember(pipe, "diameter_m"))},
      {"net head", StudyValue("net_head_m", StudyMember(pipe, "net_head_m"))},
      {"turbine", StudyPlainText(StudyMember(turbine, "type"))},
      {"turbine speed", StudyValue("speed_rpm", StudyMember(turbine, "speed_rpm"))},
      {"rated power", StudyValue("rated_power_kw", StudyMember(energy, "rated_power_kw"))},
      {"annual energy", StudyValue("annual_energy_mwh", StudyMember(energy, "annual_energy_mwh"))},
  };
  for (const char* key : {"p50_energy_mwh", "p90_energy_mwh"}) {
    if (!StudyMember(energy, key).is_null()) {
      rows.emplace_back(StudyLabel(key), StudyValue(key, StudyMember(energy, key)));
    }
  }
  rows.emplace_back("capacity factor",
                    StudyValue("capacity_factor", StudyMember(energy, "capacity_factor")));
  for (const char* key : {"initial_cost_usd", "annual_om_usd", "lcoe_usd_per_kwh", "npv_usd", "irr",
                          "simple_payback_years"}) {
    rows.emplace_back(StudyLabel(key), StudyValue(key, StudyMember(cost, key)));
  }
  return rows;
}

std::string StudyCheckResult(const nlohmann::ordered_json& check) {
  const nlohmann::ordered_json& ok = StudyMember(check, "ok");
  if (!ok.is_boolean()) return "not known";
  return ok.get<bool>() ? "passes" : "fails";
}

}  // namespace output
