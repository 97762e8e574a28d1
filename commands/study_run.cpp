#include "commands/study_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/cost_command.h"
#include "commands/energy_command.h"
#include "commands/pipe_command.h"
#include "commands/turbine_command.h"
#include "engineering/cost_model.h"
#include "engineering/energy_model.h"
#include "engineering/input_error.h"
#include "engineering/pipe_design.h"
#include "engineering/turbine_design.h"
#include "engineering/units.h"
#include "hydro/cells.h"
#include "hydro/entry.h"

namespace commands {

using engineering::InputError;
using Json = nlohmann::ordered_json;

namespace {

// The design flows the sweep tries: the record's flows exceeded 5 %, 10 %, ... 95 % of the
// time, the whole flow-duration curve but its two ends (a plant sized for the flood peak or
// for the lowest flow is no candidate worth a row).
constexpr double kSweepFirstPercent = 5.0;
constexpr double kSweepLastPercent = 95.0;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string NumberText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The sheet takes an entry as typed into its grid: at most 8 characters of digits, "-" and
// ".". The most decimals that fit, trailing zeros dropped.
std::string EntryNumber(double value) {
  for (int decimals = 7; decimals >= 0; --decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    if (shown.find('.') != std::string::npos) {
      shown.erase(shown.find_last_not_of('0') + 1);
      if (shown.back() == '.') shown.pop_back();
    }
    if (shown.size() <= 8) return shown;
  }
  return NumberText(value);  // too large for the sheet: its own message says so
}

std::string Entry(int cell, double value) {
  return std::to_string(cell) + "=" + EntryNumber(value);
}

// A design flow as the sheet holds it, so that every step works with the same number.
double AsEntered(double flow_m3_s) {
  return std::stod(EntryNumber(flow_m3_s));
}

double Number(const Json& value) {
  return value.is_number() ? value.get<double>() : kNaN;
}

// One run of the four commands at one design flow.
struct Point {
  double design_flow_m3_s = 0.0;
  std::vector<std::string> pipe_arguments, turbine_arguments, energy_arguments, cost_arguments;
  Json pipe, turbine, energy, cost;  // null where the step could not run (said in `why`)
  std::string why;
};

class Study {
 public:
  explicit Study(const StudySite& site)
      : site_(site), pipe_(site.pipe), turbine_(site.turbine), economics_(site.economics) {
    // What the study gives the commands itself, named as the site file's fields.
    pipe_.fields.insert(pipe_.fields.end(),
                        {{"--gross-head", "gross_head"}, {"--flow", "the design flow"}});
    turbine_.fields.emplace_back("--flow", "the design flow");
    economics_.fields.emplace_back("--head", "gross_head");
    try {
      head_m_ = engineering::Parse<engineering::Length>("gross_head", site.gross_head, "m").si();
      if (site.design_flow) {
        design_flow_m3_s_ = AsEntered(
            engineering::Parse<engineering::Flow>("design_flow", *site.design_flow, "m3/s").si());
      }
    } catch (const InputError& error) {
      Fail(error.message());
    }
    // The energy step types both into the sheet, which holds no more than its entry maximum.
    if (!(head_m_ > 0.0) || head_m_ > hydro::kEntryMaximum) {
      Fail("gross_head must be above 0 m and at most 99999.99 m");
    }
    if (design_flow_m3_s_ &&
        (!(*design_flow_m3_s_ > 0.0) || *design_flow_m3_s_ > hydro::kEntryMaximum)) {
      Fail("design_flow must be above 0 m3/s and at most 99999.99 m3/s");
    }
  }

  [[noreturn]] void Fail(const std::string& message) const {
    throw InputError(site_.file.string() + ": " + message);
  }

  using StepEntry = Json (*)(std::span<const std::string>, const engineering::WarningSink&);

  // A command's result (its in-process entry point: the object --json prints), its messages in
  // the site file's terms. A warning the object does not carry (the energy command's, printed
  // on standard error) is added to its "warnings".
  Json Run(const char* step_name, StepEntry run, const std::vector<std::string>& arguments,
           const StepArguments& step) const {
    std::vector<std::string> printed;
    Json result;
    try {
      result = run(arguments, [&](std::string_view line) {
        std::string text(line);
        if (text.starts_with("warning: ")) text.erase(0, 9);
        printed.push_back(std::move(text));
      });
    } catch (const InputError& error) {
      Fail(std::string(step_name) + ": " + InFieldTerms(error.message(), step));
    }
    if (!printed.empty() && result.is_object()) {
      Json& warnings = result["warnings"];
      if (!warnings.is_array()) warnings = Json::array();
      for (const std::string& text : printed) {
        if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) {
          warnings.push_back(text);
        }
      }
    }
    return result;
  }

  // The record's flow-duration curve, in m3/s, from the energy command at any design flow.
  std::vector<double> CandidateFlows() const {
    std::vector<std::string> arguments = site_.flows.arguments;
    arguments.push_back(Entry(hydro::cell::kHeadM, head_m_));
    arguments.push_back(Entry(hydro::cell::kFlowM3s, 1.0));
    const Json energy = Run("flows", EnergyJson, arguments, site_.flows);
    const std::string unit = energy.value("flow_unit", "m3s");
    std::vector<double> flows;
    for (const Json& point : energy.at("flow_duration")) {
      const double percent = Number(point.at("exceedance_percent"));
      const double flow = engineering::ToSi(Number(point.at("value")), unit);
      if (percent < kSweepFirstPercent || percent > kSweepLastPercent || !(flow > 0.0)) continue;
      const double entered = AsEntered(flow);
      if (!(entered > 0.0) || (!flows.empty() && entered == flows.back())) continue;
      flows.push_back(entered);
    }
    if (flows.empty()) Fail("flows: the record's flows are all 0: there is nothing to design for");
    return {flows.rbegin(), flows.rend()};
  }

  Point At(double design_flow_m3_s) const {
    Point point;
    point.design_flow_m3_s = design_flow_m3_s;
    const std::string flow = NumberText(design_flow_m3_s) + "m3/s";

    point.pipe_arguments = site_.pipe.arguments;
    point.pipe_arguments.insert(point.pipe_arguments.begin(),
                                {"--flow", flow, "--gross-head", site_.gross_head});
    if (!HasOption(site_.pipe, "--diameter")) {
      point.pipe_arguments.insert(point.pipe_arguments.end(), {"--diameter", "auto"});
    }
    point.pipe = Run("pipe", PipeJson, point.pipe_arguments, pipe_);
    const double net_head_m = Number(point.pipe.at("net_head_m"));
    if (!(net_head_m > 0.0)) {
      point.why = "the pipe's losses take the whole head";
      return point;
    }
    const double loss_m = head_m_ - net_head_m;

    point.turbine_arguments = {"--head", NumberText(net_head_m) + "m", "--flow",
                               NumberText(design_flow_m3_s / site_.units) + "m3/s"};
    AppendTurbineOptions(point.turbine_arguments);
    point.turbine = Run("turbine", TurbineJson, point.turbine_arguments, turbine_);
    const double efficiency = Number(point.turbine.at("design_efficiency"));
    if (!(efficiency > 0.0)) {
      point.why = "the turbine's curve gives no efficiency here";
      return point;
    }

    point.energy_arguments = site_.flows.arguments;
    for (const std::string& entry :
         {Entry(hydro::cell::kHeadM, head_m_), Entry(hydro::cell::kFlowM3s, design_flow_m3_s),
          Entry(hydro::cell::kHeadLossM, loss_m)}) {
      point.energy_arguments.push_back(entry);
    }
    AppendEnergyTurbine(point.energy_arguments, point.turbine);
    point.energy = Run("energy", EnergyJson, point.energy_arguments, site_.flows);
    const double energy_mwh = Number(point.energy.at("annual_energy_mwh"));
    const double power_kw = Number(point.energy.at("rated_power_kw"));
    if (!(energy_mwh > 0.0) || !(power_kw > 0.0)) {
      point.why = "the plant gives no energy from this record at this design flow";
      return point;
    }

    point.cost_arguments = {"--capacity",      NumberText(power_kw) + "kW",
                            "--head",          NumberText(head_m_) + "m",
                            "--annual-energy", NumberText(energy_mwh) + "MWh"};
    point.cost_arguments.insert(point.cost_arguments.end(), site_.economics.arguments.begin(),
                                site_.economics.arguments.end());
    point.cost = Run("cost", CostJson, point.cost_arguments, economics_);
    return point;
  }

  Json Result() const {
    std::vector<Point> sweep;
    for (double flow : CandidateFlows()) sweep.push_back(At(flow));
    const Point* cheapest = nullptr;
    const Point* most = nullptr;
    for (const Point& point : sweep) {
      if (point.cost.is_null()) continue;
      const double lcoe = Number(point.cost.at("lcoe_usd_per_kwh"));
      if (std::isfinite(lcoe) &&
          (cheapest == nullptr || lcoe < Number(cheapest->cost.at("lcoe_usd_per_kwh")))) {
        cheapest = &point;
      }
      if (most == nullptr || Number(point.energy.at("annual_energy_mwh")) >
                                 Number(most->energy.at("annual_energy_mwh"))) {
        most = &point;
      }
    }
    Point chosen;
    std::string basis;
    if (design_flow_m3_s_) {
      chosen = At(*design_flow_m3_s_);
      basis = "given";
    } else if (cheapest != nullptr) {
      chosen = *cheapest;
      basis = "lowest cost of energy";
    } else {
      Fail("no design flow of the sweep gives a plant: " +
           (sweep.empty() ? std::string("no flows") : sweep.front().why));
    }
    if (chosen.cost.is_null()) Fail("design_flow: " + chosen.why);

    Json json = Json::object();
    json["name"] = site_.name;
    json["location"] = site_.location;
    json["site_file"] = site_.file.string();
    json["gross_head_m"] = head_m_;
    json["design_flow_m3_s"] = chosen.design_flow_m3_s;
    json["design_flow_basis"] = basis;
    json["lowest_lcoe_design_flow_m3_s"] =
        cheapest != nullptr ? Json(cheapest->design_flow_m3_s) : Json();
    json["most_energy_design_flow_m3_s"] = most != nullptr ? Json(most->design_flow_m3_s) : Json();
    json["inputs"] = site_.inputs;
    json["commands"] = {{"pipe", chosen.pipe_arguments},
                        {"turbine", chosen.turbine_arguments},
                        {"energy", chosen.energy_arguments},
                        {"cost", chosen.cost_arguments}};
    json["pipe"] = chosen.pipe;
    json["turbine"] = chosen.turbine;
    json["energy"] = chosen.energy;
    json["cost"] = chosen.cost;
    json["turbine_curves"] = CandidateCurves(chosen);
    json["design_sweep"] = SweepRows(sweep);
    json["checks"] = Checks(chosen);
    json["warnings"] = Warnings(chosen);
    if (!design_flow_m3_s_ && cheapest == &sweep.front()) {
      json["warnings"].push_back(
          "study: the lowest cost of energy is at the smallest design flow tried (the flow "
          "reached 95 % of the time); a smaller plant may cost less per kWh: give design_flow "
          "to study one");
    } else if (!design_flow_m3_s_ && cheapest == &sweep.back()) {
      json["warnings"].push_back(
          "study: the lowest cost of energy is at the largest design flow tried (the flow "
          "reached 5 % of the time); a larger plant may cost less per kWh: give design_flow "
          "to study one");
    }
    json["sources"] = Sources();
    return json;
  }

 private:
  static bool HasOption(const StepArguments& step, const std::string& option) {
    for (const auto& [name, field] : step.fields) {
      if (name == option) return true;
    }
    return false;
  }

  void AppendTurbineOptions(std::vector<std::string>& arguments) const {
    arguments.insert(arguments.end(), site_.turbine.arguments.begin(),
                     site_.turbine.arguments.end());
  }

  // The energy command runs the chosen type's own curve at each step (in place of the sheet's
  // turbine efficiency), with its minimum flow unless the site file gives one, shared by the
  // site's units as the turbine step shares the design flow.
  void AppendEnergyTurbine(std::vector<std::string>& arguments, const Json& turbine) const {
    arguments.push_back("--turbine=" + turbine.value("type", ""));
    if (site_.units > 1) arguments.push_back("--units=" + std::to_string(site_.units));
    if (turbine.at("jets").is_number()) {
      arguments.push_back("--jets=" + NumberText(Number(turbine.at("jets"))));
    }
  }

  // The efficiency curve of each type whose range holds the site (and of the chosen one), each
  // from the turbine command with that type.
  Json CandidateCurves(const Point& chosen) const {
    Json curves = Json::array();
    const std::string type = chosen.turbine.at("type").get<std::string>();
    std::vector<std::string> types = {type};
    for (const Json& candidate : chosen.turbine.at("candidates")) {
      if (candidate.at("type") != type) types.push_back(candidate.at("type").get<std::string>());
    }
    for (const std::string& candidate : types) {
      std::vector<std::string> arguments;
      for (const std::string& argument : chosen.turbine_arguments) {
        if (!argument.starts_with("--type=")) arguments.push_back(argument);
      }
      arguments.push_back("--type=" + candidate);
      const Json result = Run("turbine", TurbineJson, arguments, site_.turbine);
      curves.push_back(
          {{"type", candidate}, {"chosen", candidate == type}, {"curve", result.at("curve")}});
    }
    return curves;
  }

  static Json SweepRows(const std::vector<Point>& sweep) {
    Json rows = Json::array();
    for (const Point& point : sweep) {
      const auto key = [](const Json& object, const char* name) {
        return object.is_object() && object.contains(name) ? object.at(name) : Json();
      };
      rows.push_back({{"design_flow_m3_s", point.design_flow_m3_s},
                      {"diameter_m", key(point.pipe, "diameter_m")},
                      {"net_head_m", key(point.pipe, "net_head_m")},
                      {"type", key(point.turbine, "type")},
                      {"rated_power_kw", key(point.energy, "rated_power_kw")},
                      {"annual_energy_mwh", key(point.energy, "annual_energy_mwh")},
                      {"capacity_factor", key(point.energy, "capacity_factor")},
                      {"initial_cost_usd", key(point.cost, "initial_cost_usd")},
                      {"lcoe_usd_per_kwh", key(point.cost, "lcoe_usd_per_kwh")},
                      {"npv_usd", key(point.cost, "npv_usd")},
                      {"note", point.why}});
    }
    return rows;
  }

  Json Checks(const Point& chosen) const {
    Json checks = Json::array();
    // `ok` null: the check could not be made.
    const auto add = [&](const std::string& name, Json ok, const std::string& detail) {
      checks.push_back({{"check", name}, {"ok", ok}, {"detail", detail}});
    };
    const double losses =
        Number(chosen.pipe.at("friction_loss_m")) + Number(chosen.pipe.at("minor_loss_m"));
    const double share = losses / head_m_;
    char text[256];
    std::snprintf(text, sizeof text, "pipe losses %.3g m, %.3g %% of the gross head", losses,
                  share * 100.0);
    add("pipe losses", share <= MaxLoss(), text);
    if (chosen.pipe.contains("thickness_ok")) {
      add("wall thickness", chosen.pipe.at("thickness_ok").get<bool>(),
          "the wall given stands the maximum head");
    } else {
      const double wall_m = std::fmax(Number(chosen.pipe.at("required_thickness_m")),
                                      Number(chosen.pipe.at("handling_thickness_m")));
      if (std::isfinite(wall_m)) {
        std::snprintf(text, sizeof text,
                      "no wall given: at least %.3g mm (the larger of the required and the "
                      "handling thickness)",
                      wall_m * 1000.0);
        add("wall thickness", true, text);
      } else {
        add("wall thickness", nullptr,
            "not checked: no wall thickness could be worked out (the pipe's warnings say what "
            "is missing)");
      }
    }
    bool in_range = false;
    const std::string type = chosen.turbine.at("type").get<std::string>();
    for (const Json& candidate : chosen.turbine.at("candidates")) {
      in_range = in_range || candidate.at("type") == type;
    }
    add("turbine range", in_range,
        type + (in_range ? " is within its published range of head and flow"
                         : " is outside its published range of head and flow"));
    const Json& npv = chosen.cost.at("npv_usd");
    if (npv.is_number()) {
      add("net present value", Number(npv) >= 0.0,
          Number(npv) >= 0.0 ? "the plant pays back within its life at the price given"
                             : "the plant does not pay back within its life at the price given");
    }
    return checks;
  }

  double MaxLoss() const {
    for (const std::string& argument : site_.pipe.arguments) {
      if (argument.starts_with("--max-loss=")) {
        try {
          return engineering::ParseShare("--max-loss", argument.substr(11));
        } catch (const InputError&) {
          break;  // the pipe command has refused it already
        }
      }
    }
    return 0.1;  // the pipe command's own default
  }

  static Json Warnings(const Point& chosen) {
    Json warnings = Json::array();
    for (const auto& [name, step] : {std::pair<const char*, const Json*>{"pipe", &chosen.pipe},
                                     {"turbine", &chosen.turbine},
                                     {"energy", &chosen.energy},
                                     {"cost", &chosen.cost}}) {
      if (!step->contains("warnings")) continue;
      for (const Json& warning : step->at("warnings")) {
        warnings.push_back(std::string(name) + ": " + warning.get<std::string>());
      }
    }
    return warnings;
  }

  static Json Sources() {
    Json sources = Json::array();
    const auto add = [&](const char* step, auto table) {
      for (const engineering::Source& row : table) {
        sources.push_back({{"step", step},
                           {"what", std::string(row.what)},
                           {"formula", std::string(row.formula)},
                           {"citation", std::string(row.citation)}});
      }
    };
    add("pipe", engineering::PipeSources());
    add("turbine", engineering::TurbineSources());
    add("energy", engineering::EnergySources());
    add("energy", engineering::FlowFormatSources());
    add("cost", engineering::CostSources());
    return sources;
  }

  const StudySite& site_;
  StepArguments pipe_, turbine_, economics_;  // the site's, and what the study adds
  double head_m_ = 0.0;
  std::optional<double> design_flow_m3_s_;
};

}  // namespace

Json RunStudy(const StudySite& site) {
  return Study(site).Result();
}

}  // namespace commands
