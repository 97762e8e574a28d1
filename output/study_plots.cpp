#include "output/study_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engineering/units.h"

namespace output {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMonthsInYear = 12;

double Number(const Json& value) {
  return value.is_number() ? value.get<double>() : kNaN;
}

const Json& Member(const Json& object, const char* key) {
  static const Json kNull;
  return object.is_object() && object.contains(key) ? object.at(key) : kNull;
}

// A duration array of the energy command: (exceedance percent, value) pairs.
std::vector<std::pair<double, double>> Duration(const Json& energy, const char* key, double scale) {
  std::vector<std::pair<double, double>> points;
  const Json& array = Member(energy, key);
  if (!array.is_array()) return points;
  for (const Json& point : array) {
    points.emplace_back(Number(Member(point, "exceedance_percent")),
                        Number(Member(point, "value")) * scale);
  }
  return points;
}

PlotSpec Spec(std::string title, std::string x_label, std::string y_label,
              std::string y2_label = "") {
  PlotSpec spec;
  spec.title = std::move(title);
  spec.x_label = std::move(x_label);
  spec.y_label = std::move(y_label);
  spec.y2_label = std::move(y2_label);
  // Drawn small with large text, so that the page can scale it down to a phone's width and
  // the labels stay readable.
  spec.width_px = 720;
  spec.height_px = 480;
  spec.text_scale = 1.15;
  return spec;
}

}  // namespace

std::vector<std::pair<int, double>> EnergyByYear(const Json& energy) {
  std::vector<std::pair<int, double>> years;
  if (const Json& given = Member(energy, "years"); given.is_array()) {
    for (const Json& year : given) {
      if (Member(year, "whole") == false) continue;  // a part year would look like a dry one
      years.emplace_back(static_cast<int>(Number(Member(year, "year"))),
                         Number(Member(year, "energy_mwh")));
    }
    return years;
  }
  std::map<int, std::pair<int, double>> sums;  // year: months, MWh
  const Json& months = Member(energy, "monthly_energy_mwh");
  if (!months.is_array()) return years;
  for (const Json& month : months) {
    const Json& name = Member(month, "month");
    if (!name.is_string() || name.get<std::string>().size() < 4) continue;
    auto& sum = sums[std::atoi(name.get<std::string>().substr(0, 4).c_str())];
    sum.first += 1;
    sum.second += Number(Member(month, "value"));
  }
  for (const auto& [year, sum] : sums) {
    if (sum.first == kMonthsInYear) years.emplace_back(year, sum.second);
  }
  return years;
}

std::vector<StudyPlot> StudyPlots(const Json& study) {
  std::vector<StudyPlot> plots;
  const Json& energy = Member(study, "energy");
  const std::string unit = Member(energy, "flow_unit").is_string()
                               ? Member(energy, "flow_unit").get<std::string>()
                               : "m3s";
  const double to_m3_s = engineering::ToSi(1.0, unit);
  const double design = Number(Member(study, "design_flow_m3_s"));

  {
    StudyPlot plot{.id = "flow-duration",
                   .caption = "",
                   .spec = Spec("Flow-duration curve", "time the flow is equalled or exceeded (%)",
                                "flow (m3/s)")};
    char caption[160];
    std::snprintf(caption, sizeof caption,
                  "The river's flow against the share of time it is reached, and what the "
                  "turbine takes at the design flow of %.4g m3/s.",
                  design);
    plot.caption = caption;
    PlotCurve river{.label = "river flow", .x = {}, .y = {}};
    PlotCurve turbine{.label = "turbine flow", .x = {}, .y = {}};
    for (const auto& [percent, flow] : Duration(energy, "flow_duration", to_m3_s)) {
      river.x.push_back(percent);
      river.y.push_back(flow);
    }
    for (const auto& [percent, flow] : Duration(energy, "turbine_flow_duration", to_m3_s)) {
      turbine.x.push_back(percent);
      turbine.y.push_back(flow);
    }
    plot.spec.curves = {river, turbine};
    plots.push_back(std::move(plot));
  }
  {
    StudyPlot plot{.id = "power-flow",
                   .caption =
                       "The plant's electrical power at each river flow of the record's "
                       "flow-duration curve.",
                   .spec = Spec("Power against river flow", "river flow (m3/s)", "power (kW)")};
    const auto flows = Duration(energy, "flow_duration", to_m3_s);
    const auto powers = Duration(energy, "power_duration_kw", 1.0);
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < flows.size() && i < powers.size(); ++i) {
      points.emplace_back(flows[i].second, powers[i].second);
    }
    std::sort(points.begin(), points.end());
    PlotCurve power{.label = "electrical power", .x = {}, .y = {}};
    for (const auto& [flow, kw] : points) {
      power.x.push_back(flow);
      power.y.push_back(kw);
    }
    plot.spec.curves = {power};
    plots.push_back(std::move(plot));
  }
  if (const auto years = EnergyByYear(energy); !years.empty()) {
    StudyPlot plot{.id = "energy-years",
                   .caption = "The energy of each year of the record at the design flow.",
                   .spec = Spec("Energy by year", "year", "energy (MWh)")};
    plot.spec.whole_x = true;
    PlotCurve line{.label = "energy", .x = {}, .y = {}};
    for (const auto& [year, mwh] : years) {
      line.x.push_back(year);
      line.y.push_back(mwh);
    }
    plot.spec.curves = {line};
    plots.push_back(std::move(plot));
  }
  {
    StudyPlot plot{.id = "cost-design-flow",
                   .caption =
                       "The levelized cost of energy and the annual energy of each design "
                       "flow the study tried.",
                   .spec = Spec("Cost of energy against design flow", "design flow (m3/s)",
                                "levelized cost of energy ($/kWh)", "annual energy (MWh)")};
    PlotCurve lcoe{.label = "cost of energy", .x = {}, .y = {}};
    PlotCurve mwh{.label = "annual energy", .x = {}, .y = {}, .right_axis = true};
    for (const Json& row : Member(study, "design_sweep")) {
      const double flow = Number(Member(row, "design_flow_m3_s"));
      lcoe.x.push_back(flow);
      lcoe.y.push_back(Number(Member(row, "lcoe_usd_per_kwh")));
      mwh.x.push_back(flow);
      mwh.y.push_back(Number(Member(row, "annual_energy_mwh")));
    }
    plot.spec.curves = {lcoe, mwh};
    plots.push_back(std::move(plot));
  }
  {
    const Json& turbine = Member(study, "turbine");
    const std::string type =
        Member(turbine, "type").is_string() ? Member(turbine, "type").get<std::string>() : "";
    StudyPlot plot{
        .id = "turbine-curve",
        .caption = "The efficiency of the chosen " + type +
                   " turbine and of the other types whose ranges hold the site, from 5 % to "
                   "100 % of the design flow.",
        .spec =
            Spec("Turbine efficiency curves", "share of the design flow", "turbine efficiency")};
    for (const Json& candidate : Member(study, "turbine_curves")) {
      PlotCurve curve{.label = Member(candidate, "type").get<std::string>(), .x = {}, .y = {}};
      if (Member(candidate, "chosen") == true) curve.label += " (chosen)";
      for (const Json& point : Member(candidate, "curve")) {
        curve.x.push_back(Number(Member(point, "flow_fraction")));
        curve.y.push_back(Number(Member(point, "efficiency")));
      }
      plot.spec.curves.push_back(std::move(curve));
    }
    plots.push_back(std::move(plot));
  }
  return plots;
}

}  // namespace output
