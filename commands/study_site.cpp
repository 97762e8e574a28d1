#include "commands/study_site.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>
#include <system_error>

#include "engineering/input_error.h"

namespace commands {

using engineering::InputError;
using engineering::Quoted;
using Json = nlohmann::ordered_json;

namespace {

enum class Kind {
  kValue,  // a number (in the option's unit) or a text ("190mm", "auto", "7%")
  kText,   // a text only
  kFlag,   // true or false
  kList,   // an array of texts, each an option of its own (--fitting)
};

enum class Step { kSite, kPipe, kTurbine, kFlows, kEconomics };

struct FieldRow {
  Step section;
  std::string_view key;
  Kind kind;
};

// The sections and their fields; a field's option is "--" and its key with "_" for "-".
constexpr FieldRow kFields[] = {
    {Step::kSite, "name", Kind::kText},
    {Step::kSite, "location", Kind::kText},
    {Step::kSite, "gross_head", Kind::kValue},
    {Step::kSite, "frequency", Kind::kValue},
    {Step::kSite, "design_flow", Kind::kValue},
    {Step::kPipe, "length", Kind::kValue},
    {Step::kPipe, "material", Kind::kText},
    {Step::kPipe, "diameter", Kind::kValue},
    {Step::kPipe, "fittings", Kind::kList},
    {Step::kPipe, "roughness", Kind::kValue},
    {Step::kPipe, "thickness", Kind::kValue},
    {Step::kPipe, "water_temperature", Kind::kValue},
    {Step::kPipe, "viscosity", Kind::kValue},
    {Step::kPipe, "minor_k", Kind::kValue},
    {Step::kPipe, "friction", Kind::kText},
    {Step::kPipe, "hazen_williams_c", Kind::kValue},
    {Step::kPipe, "manning_n", Kind::kValue},
    {Step::kPipe, "closure_time", Kind::kValue},
    {Step::kPipe, "closure_fraction", Kind::kValue},
    {Step::kPipe, "slow_closure", Kind::kText},
    {Step::kPipe, "restraint_factor", Kind::kValue},
    {Step::kPipe, "elastic_modulus", Kind::kValue},
    {Step::kPipe, "tensile_strength", Kind::kValue},
    {Step::kPipe, "safety_factor", Kind::kValue},
    {Step::kPipe, "joint_efficiency", Kind::kValue},
    {Step::kPipe, "corrosion", Kind::kValue},
    {Step::kPipe, "max_loss", Kind::kValue},
    {Step::kPipe, "continuous", Kind::kFlag},
    {Step::kFlows, "path", Kind::kText},
    {Step::kFlows, "format", Kind::kText},
    {Step::kFlows, "flow_unit", Kind::kText},
    {Step::kFlows, "gaps", Kind::kText},
    {Step::kFlows, "env_flow", Kind::kValue},
    {Step::kFlows, "residual_flow", Kind::kValue},
    {Step::kFlows, "min_flow", Kind::kValue},
    {Step::kFlows, "min_fraction", Kind::kValue},
    {Step::kFlows, "year_start", Kind::kValue},
    {Step::kFlows, "availability", Kind::kValue},
    {Step::kTurbine, "type", Kind::kText},
    {Step::kTurbine, "jets", Kind::kValue},
    {Step::kTurbine, "units", Kind::kValue},
    {Step::kTurbine, "drive", Kind::kText},
    {Step::kTurbine, "design_coefficient", Kind::kValue},
    {Step::kEconomics, "class", Kind::kText},
    {Step::kEconomics, "discount_rate", Kind::kValue},
    {Step::kEconomics, "life", Kind::kValue},
    {Step::kEconomics, "price", Kind::kValue},
    {Step::kEconomics, "price_escalation", Kind::kValue},
    {Step::kEconomics, "om_escalation", Kind::kValue},
    {Step::kEconomics, "cost_year", Kind::kValue},
    {Step::kEconomics, "cost", Kind::kValue},
};

constexpr std::pair<Step, std::string_view> kSections[] = {
    {Step::kPipe, "pipe"},
    {Step::kFlows, "flows"},
    {Step::kTurbine, "turbine"},
    {Step::kEconomics, "economics"},
};

constexpr int kMostUnits = 100;  // the energy command's limit

std::string Option(std::string_view key) {
  std::string option = "--" + std::string(key);
  for (char& c : option) c = c == '_' ? '-' : c;
  return option;
}

std::string KindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// The shortest text that reads back as the same number.
std::string NumberText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

class SiteReader {
 public:
  explicit SiteReader(const std::filesystem::path& file) : file_(file.string()) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& message) const {
    throw InputError(file_ + ": " + field + ": " + message);
  }

  // A value as the option's text.
  std::string ValueText(const std::string& field, const Json& value, Kind kind) const {
    if (kind == Kind::kValue && value.is_number()) {
      const double number = value.get<double>();
      if (!std::isfinite(number)) Fail(field, "not a finite number");
      return NumberText(number);
    }
    if (value.is_string()) return value.get<std::string>();
    Fail(field, std::string(kind == Kind::kValue ? "takes a number or a text with a unit"
                                                 : "takes a text") +
                    ", not " + KindName(value));
  }

  void Read(StudySite& site, StepArguments& step, const std::string& field, const FieldRow& row,
            const Json& value) const {
    const std::string option = Option(row.key);
    switch (row.kind) {
      case Kind::kFlag:
        if (!value.is_boolean()) Fail(field, "takes true or false, not " + KindName(value));
        if (value.get<bool>()) step.AddFlag(option, field);
        return;
      case Kind::kList:
        if (!value.is_array()) Fail(field, "takes an array of texts, not " + KindName(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
          const std::string item = field + "[" + std::to_string(i) + "]";
          if (!value[i].is_string()) Fail(item, "takes a text, not " + KindName(value[i]));
          step.Add("--fitting", value[i].get<std::string>(), field);
        }
        return;
      default:
        break;
    }
    const std::string text = ValueText(field, value, row.kind);
    constexpr std::string_view kMonthly = "monthly:";
    if (row.section == Step::kFlows && row.key == "path") {
      if (text.empty()) Fail(field, "names no file");
      step.Add("--flows", BesideTheSiteFile(site, text), field);
    } else if (row.section == Step::kFlows && row.key == "env_flow" && text.starts_with(kMonthly) &&
               text.size() > kMonthly.size()) {
      // The monthly table is a file of the site, as its record is: found beside the site file
      // wherever the study runs from, never a table of that name in the current directory.
      step.Add(option,
               std::string(kMonthly) + BesideTheSiteFile(site, text.substr(kMonthly.size())),
               field);
    } else if (row.section == Step::kTurbine && row.key == "units") {
      long units = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), units);
      if (error != std::errc() || end != text.data() + text.size() || units < 1 ||
          units > kMostUnits) {
        Fail(field,
             "takes a whole number 1 to " + std::to_string(kMostUnits) + ", not " + Quoted(text));
      }
      site.units = static_cast<int>(units);
    } else {
      step.Add(option, text, field);
    }
  }

  // A file the site file names: relative to the site file's directory unless absolute.
  static std::string BesideTheSiteFile(const StudySite& site, const std::string& name) {
    const std::filesystem::path file(name);
    return (file.is_absolute() ? file : site.file.parent_path() / file).string();
  }

  void ReadSection(StudySite& site, Step section, std::string_view name, const Json& object,
                   StepArguments& step) const {
    if (!object.is_object()) {
      Fail(std::string(name), "takes an object, not " + KindName(object));
    }
    for (const auto& [key, value] : object.items()) {
      const FieldRow* row = Find(section, key);
      if (row == nullptr) {
        Fail(std::string(name) + "." + key,
             "unknown field; " + std::string(name) + " takes " + Names(section));
      }
      Read(site, step, std::string(name) + "." + key, *row, value);
    }
  }

  void ReadSite(StudySite& site, const Json& top) const {
    for (const auto& [key, value] : top.items()) {
      bool section_found = false;
      for (const auto& [section, name] : kSections) {
        if (key != name) continue;
        section_found = true;
        ReadSection(site, section, name, value, StepOf(site, section));
      }
      if (section_found) continue;
      const FieldRow* row = Find(Step::kSite, key);
      if (row == nullptr) {
        std::string names = Names(Step::kSite);
        for (const auto& section : kSections) names += ", " + std::string(section.second);
        Fail(key, "unknown field; a site takes " + names);
      }
      const std::string text = ValueText(key, value, row->kind);
      if (key == "name") site.name = text;
      if (key == "location") site.location = text;
      if (key == "gross_head") site.gross_head = text;
      if (key == "frequency") site.turbine.Add("--frequency", text, key);
      if (key == "design_flow" && text != "auto") site.design_flow = text;
    }
    if (site.gross_head.empty()) Fail("gross_head", "is needed");
    if (!top.contains("pipe") || !top["pipe"].contains("length")) Fail("pipe.length", "is needed");
    if (!top.contains("flows") || !top["flows"].contains("path")) Fail("flows.path", "is needed");
  }

 private:
  static const FieldRow* Find(Step section, std::string_view key) {
    for (const FieldRow& row : kFields) {
      if (row.section == section && row.key == key) return &row;
    }
    return nullptr;
  }
  static std::string Names(Step section) {
    std::string names;
    for (const FieldRow& row : kFields) {
      if (row.section == section) names += (names.empty() ? "" : ", ") + std::string(row.key);
    }
    return names;
  }
  static StepArguments& StepOf(StudySite& site, Step section) {
    switch (section) {
      case Step::kPipe:
        return site.pipe;
      case Step::kTurbine:
        return site.turbine;
      case Step::kFlows:
        return site.flows;
      default:
        return site.economics;
    }
  }

  std::string file_;
};

// Line and column (from 1) of the byte at `offset` (from 0).
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

Json ParseSiteText(const std::string& file, const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    // nlohmann's byte is the 1-based place of the last byte read: the one that was wrong.
    const auto [line, column] = LineAndColumn(text, error.byte == 0 ? 0 : error.byte - 1);
    std::string what = error.what();
    if (const std::size_t colon = what.find(": ", what.find("parse error"));
        colon != std::string::npos) {
      what.erase(0, colon + 2);
    }
    throw InputError(file + ":" + std::to_string(line) + ":" + std::to_string(column) +
                     ": not JSON: " + what);
  } catch (const Json::out_of_range& error) {
    // A number too large for a double ("1e400"): where its text is.
    std::string what = error.what();
    if (const std::size_t bracket = what.find("] "); bracket != std::string::npos) {
      what.erase(0, bracket + 2);
    }
    std::string place;
    const std::size_t open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
      if (const std::size_t at = text.find(what.substr(open + 1, close - open - 1));
          at != std::string::npos) {
        const auto [line, column] = LineAndColumn(text, at);
        place = ":" + std::to_string(line) + ":" + std::to_string(column);
      }
    }
    throw InputError(file + place + ": not JSON: " + what);
  }
}

}  // namespace

void StepArguments::Add(const std::string& option, const std::string& value,
                        const std::string& field) {
  arguments.push_back(option + "=" + value);  // a value may begin with "-"
  fields.emplace_back(option, field);
}

void StepArguments::AddFlag(const std::string& option, const std::string& field) {
  arguments.push_back(option);
  fields.emplace_back(option, field);
}

StudySite ParseStudySite(const std::string& text, const std::filesystem::path& path) {
  const std::string file = path.string();
  StudySite site;
  site.file = path;
  site.inputs = ParseSiteText(file, text);
  if (!site.inputs.is_object()) {
    throw InputError(file + ": a site file is one JSON object, not " + KindName(site.inputs));
  }
  SiteReader(path).ReadSite(site, site.inputs);
  return site;
}

StudySite ReadStudySite(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  if (!in || std::filesystem::is_directory(path, error)) {
    throw InputError(path.string() + ": cannot read the site file");
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(path.string() + ": cannot read the site file");
  return ParseStudySite(text, path);
}

std::string InFieldTerms(std::string message, const StepArguments& step) {
  const auto is_name_char = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
  for (const auto& [option, field] : step.fields) {
    for (std::size_t at = message.find(option); at != std::string::npos;
         at = message.find(option, at + 1)) {
      const std::size_t end = at + option.size();
      if (end < message.size() && is_name_char(message[end])) continue;
      if (at > 0 && is_name_char(message[at - 1])) continue;
      message.replace(at, option.size(), field);
    }
  }
  return message;
}

}  // namespace commands
