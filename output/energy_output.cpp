#include "output/energy_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engineering/turbine_type.h"
#include "output/plot.h"

namespace output {

using namespace engineering;
namespace {

std::string UnitSuffix(FlowUnit unit) {
  return "_" + std::string(FlowUnitName(unit));
}

RecordColumn Column(const std::string& name) {
  return RecordColumn{.key = name, .header = name, .json_array = "", .json_attributes = ""};
}

RecordColumn ArrayElement(const std::string& array, const std::string& attributes,
                          const std::string& header) {
  return RecordColumn{
      .key = header, .header = header, .json_array = array, .json_attributes = attributes};
}

std::string Attribute(const std::string& name, double number) {
  std::string text;
  AppendJsonString(text, name);
  text += ": ";
  AppendNumber(text, number);
  return text;
}

std::string Attribute(const std::string& name, const std::string& value) {
  std::string text;
  AppendJsonString(text, name);
  text += ": ";
  AppendJsonString(text, value);
  return text;
}

// The year's figures, in the order the summary prints them.
struct Figure {
  std::string name;
  double value;
};

std::vector<Figure> SummaryFigures(const EnergyReport& report) {
  const FlowRecord& record = *report.record;
  const std::string unit = UnitSuffix(record.unit);
  const EnergyResult& result = report.result;
  return {
      {"annual_energy_mwh", result.annual_energy_mwh},
      {"capacity_factor", result.capacity_factor},
      {"running_share", result.running_share},
      {"rated_power_kw", result.rated_power_kw},
      {"mean_power_kw", result.mean_power_kw},
      {"design_flow" + unit, record.InUnit(report.plant.design_flow.si())},
      {"design_flow_exceedance_percent", result.design_flow_exceedance_percent},
      {"residual_flow" + unit, record.InUnit(report.plant.environmental.fixed.si())},
      {"minimum_flow" + unit, record.InUnit(report.plant.minimum_flow.si())},
      {"record_hours", result.record_hours},
      {"record_energy_mwh", result.record_energy_mwh},
  };
}

bool WriteTable(std::FILE* out, RecordFormat format, const std::vector<std::string>& names,
                const std::vector<std::vector<RecordValue>>& rows) {
  std::vector<RecordColumn> columns;
  for (const std::string& name : names) columns.push_back(Column(name));
  RecordWriter writer(out, format, columns, false);
  writer.WriteHeader();
  for (const std::vector<RecordValue>& row : rows) writer.WriteRecord(row);
  writer.Flush();
  return writer.Good();
}

// TSV and CSV: three tables, each with its header line, a blank line between them.
bool WriteTables(std::FILE* out, RecordFormat format, const EnergyReport& report) {
  const FlowRecord& record = *report.record;
  const std::string unit = UnitSuffix(record.unit);
  std::vector<std::string> names;
  std::vector<RecordValue> summary;
  for (const Figure& figure : SummaryFigures(report)) {
    names.push_back(figure.name);
    summary.emplace_back(figure.value);
  }
  bool good = WriteTable(out, format, names, {summary});

  std::vector<std::vector<RecordValue>> curve;
  for (const DurationPoint& point : report.curve) {
    curve.push_back({point.exceedance_percent, record.InUnit(point.flow.si()),
                     record.InUnit(point.turbine_flow.si()), point.power_kw});
  }
  good = std::fputc('\n', out) != EOF && good;
  good =
      WriteTable(out, format,
                 {"exceedance_percent", "flow" + unit, "turbine_flow" + unit, "power_kw"}, curve) &&
      good;

  if (report.result.monthly.empty()) return good;
  std::vector<std::vector<RecordValue>> months;
  for (const MonthEnergy& month : report.result.monthly) {
    months.push_back({MonthKeyText(month.month_key), month.energy_mwh,
                      record.InUnit(month.mean_flow_m3s),
                      month.running_hours / month.covered_hours});
  }
  good = std::fputc('\n', out) != EOF && good;
  good = WriteTable(out, format, {"month", "energy_mwh", "mean_flow" + unit, "running_share"},
                    months) &&
         good;
  // Years, when the record spans more than one or a water year was asked for.
  if (report.result.years.size() < 2) return good;
  std::vector<std::vector<RecordValue>> years;
  for (const YearEnergy& year : report.result.years) {
    years.push_back({static_cast<double>(year.year), year.energy_mwh, year.capacity_factor,
                     year.running_share, year.covered_hours / year.hours,
                     std::string(year.whole ? "true" : "false")});
  }
  good = std::fputc('\n', out) != EOF && good;
  // A part year's energy is scaled to a year like the others: `whole` tells them apart.
  return WriteTable(
             out, format,
             {"year", "energy_mwh", "capacity_factor", "running_share", "covered_share", "whole"},
             years) &&
         good;
}

// The warnings as a JSON member.
std::string WarningsMember(const std::vector<std::string>& warnings) {
  std::string text = ", \"warnings\": [";
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    text +=
        (i ? ", " : "") +
        nlohmann::json(warnings[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return text + "]";
}

// The record writer's one JSON object, closed after `tail` (members it does not write).
bool WriteJsonWithTail(std::FILE* out, const std::vector<RecordColumn>& columns,
                       const std::vector<RecordValue>& values, const std::string& tail) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return false;
  {
    RecordWriter writer(memory, RecordFormat::kJson, columns, false);
    writer.WriteRecord(values);
    writer.Flush();
  }
  std::fclose(memory);
  std::string object(buffer, size);
  std::free(buffer);
  if (object.size() < 2 || !object.ends_with("}\n")) return false;
  object.resize(object.size() - 2);
  object += tail + "}\n";
  return std::fwrite(object.data(), 1, object.size(), out) == object.size();
}

std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  std::string text;
  AppendNumber(text, value);
  return text;
}

std::string Number(const std::optional<double>& value) {
  return value ? Number(*value) : "null";
}

// The members after the figures, curve and months: the years, their P50 and P90, the cover,
// the quality flags, the plant's availability and the warnings.
std::string JsonTail(const EnergyReport& report) {
  const EnergyResult& result = report.result;
  const FlowRecord& record = *report.record;
  std::string text = ", \"covered_share\": " + Number(result.covered_share);
  text += ", \"flow_duration_each_percent\": [";
  for (std::size_t i = 0; i < report.each_percent.size(); ++i) {
    text += (i ? ", " : "") + std::string("{\"exceedance_percent\": ") + std::to_string(i) +
            ", \"value\": " + Number(record.InUnit(report.each_percent[i].si())) + "}";
  }
  text += "]";
  text += ", \"years\": [";
  for (std::size_t i = 0; i < result.years.size(); ++i) {
    const YearEnergy& year = result.years[i];
    text += (i ? ", " : "") + std::string("{\"year\": ") + std::to_string(year.year) +
            ", \"energy_mwh\": " + Number(year.energy_mwh) +
            ", \"capacity_factor\": " + Number(year.capacity_factor) +
            ", \"running_share\": " + Number(year.running_share) + ", \"covered_share\": " +
            Number(year.hours > 0 ? year.covered_hours / year.hours : 0.0) +
            ", \"whole\": " + (year.whole ? "true" : "false") + "}";
  }
  text += "], \"p50_energy_mwh\": " + Number(result.p50_energy_mwh);
  text += ", \"p90_energy_mwh\": " + Number(result.p90_energy_mwh);
  const auto year_of = [&](const std::optional<std::size_t>& index) {
    return index ? std::to_string(result.years[*index].year) : std::string("null");
  };
  text += ", \"driest_year\": " + year_of(result.driest_year);
  text += ", \"wettest_year\": " + year_of(result.wettest_year);
  text += ", \"flagged_steps\": {";
  for (std::size_t i = 0; i < kQualityFlagNames.size(); ++i) {
    text += (i ? ", " : "") + nlohmann::json(std::string(kQualityFlagNames[i])).dump() + ": " +
            std::to_string(record.flagged_steps[i]);
  }
  text += "}, \"filled_steps\": " + std::to_string(record.filled_steps);
  text += ", \"missing_steps\": " + std::to_string(record.missing_steps);
  text += ", \"availability\": " + Number(report.plant.availability);
  if (report.plant.turbine) {
    const TurbinePlant& turbine = *report.plant.turbine;
    text += ", \"turbine\": {\"type\": " +
            nlohmann::json(std::string(TypeName(turbine.unit.spec().type))).dump() +
            ", \"jets\": " + std::to_string(turbine.unit.spec().jets) +
            ", \"units\": " + std::to_string(turbine.units) + "}";
  } else {
    text += ", \"turbine\": null";
  }
  text += ", \"environmental_flow\": " + nlohmann::json(report.plant.environmental.rule.empty()
                                                            ? std::string("residual")
                                                            : report.plant.environmental.rule)
                                             .dump();
  text +=
      ", \"record_format\": " + nlohmann::json(std::string(FlowFormatName(record.format))).dump();
  return text + WarningsMember(result.warnings);
}

// JSON: one object; the curve and the months as arrays of {attributes, "value"}.
bool WriteJsonObject(std::FILE* out, const EnergyReport& report) {
  std::vector<RecordColumn> columns;
  std::vector<RecordValue> values;
  for (const Figure& figure : SummaryFigures(report)) {
    columns.push_back(Column(figure.name));
    values.emplace_back(figure.value);
  }
  const FlowRecord& record = *report.record;
  columns.push_back(Column("flow_unit"));
  values.emplace_back(std::string(FlowUnitName(record.unit)));
  const auto add_curve = [&](const std::string& array, auto field) {
    for (const DurationPoint& point : report.curve) {
      columns.push_back(
          ArrayElement(array, Attribute("exceedance_percent", point.exceedance_percent), array));
      values.emplace_back(field(point));
    }
  };
  add_curve("flow_duration", [&](const DurationPoint& p) { return record.InUnit(p.flow.si()); });
  add_curve("turbine_flow_duration",
            [&](const DurationPoint& p) { return record.InUnit(p.turbine_flow.si()); });
  add_curve("power_duration_kw", [](const DurationPoint& p) { return p.power_kw; });
  for (const MonthEnergy& month : report.result.monthly) {
    columns.push_back(ArrayElement("monthly_energy_mwh",
                                   Attribute("month", MonthKeyText(month.month_key)),
                                   "monthly_energy_mwh"));
    values.emplace_back(month.energy_mwh);
  }
  return WriteJsonWithTail(out, columns, values, JsonTail(report));
}

PlotCurve Curve(const std::string& label, bool right_axis) {
  PlotCurve curve;
  curve.label = label;
  curve.right_axis = right_axis;
  return curve;
}

}  // namespace

std::vector<double> PrintedPercents() {
  std::vector<double> percents;
  for (int percent = 0; percent <= 100; percent += 5) percents.push_back(percent);
  return percents;
}

std::vector<double> PlottedPercents() {
  std::vector<double> percents;
  for (int tenth = 0; tenth <= 1000; tenth += 5) percents.push_back(tenth / 10.0);
  return percents;
}

bool WriteEnergyReport(std::FILE* out, RecordFormat format, const EnergyReport& report) {
  return format == RecordFormat::kJson ? WriteJsonObject(out, report)
                                       : WriteTables(out, format, report);
}

bool WriteSweep(std::FILE* out, RecordFormat format, const FlowRecord& record,
                const std::vector<DesignSweepPoint>& sweep) {
  const std::string suffix = UnitSuffix(record.unit);
  std::vector<std::vector<RecordValue>> rows;
  for (const DesignSweepPoint& point : sweep) {
    rows.push_back({record.InUnit(point.plant.design_flow.si()), point.result.annual_energy_mwh,
                    point.result.capacity_factor, point.result.running_share,
                    point.result.rated_power_kw, point.result.design_flow_exceedance_percent,
                    record.InUnit(point.plant.minimum_flow.si())});
  }
  const std::vector<std::string> names = {"design_flow" + suffix, "annual_energy_mwh",
                                          "capacity_factor",      "running_share",
                                          "rated_power_kw",       "design_flow_exceedance_percent",
                                          "minimum_flow" + suffix};
  if (format != RecordFormat::kJson) return WriteTable(out, format, names, rows);
  // JSON: one object a design flow, with the warnings of that design flow.
  std::vector<RecordColumn> columns;
  for (const std::string& name : names) columns.push_back(Column(name));
  bool good = true;
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    good =
        WriteJsonWithTail(out, columns, rows[i], WarningsMember(sweep[i].result.warnings)) && good;
  }
  return good;
}

std::string PlotEnergyReport(const EnergyReport& report, const std::string& path) {
  const FlowRecord& record = *report.record;
  const std::string unit(FlowUnitLabel(record.unit));
  PlotCurve river = Curve("river flow", false), turbine = Curve("turbine flow", false),
            design = Curve("design flow", false), minimum = Curve("minimum flow", false),
            environmental = Curve("env. flow", false), power = Curve("power", true);
  for (const DurationPoint& point : report.curve) {
    river.x.push_back(point.exceedance_percent);
    river.y.push_back(record.InUnit(point.flow.si()));
    turbine.x.push_back(point.exceedance_percent);
    turbine.y.push_back(record.InUnit(point.turbine_flow.si()));
    power.x.push_back(point.exceedance_percent);
    power.y.push_back(point.power_kw);
    environmental.x.push_back(point.exceedance_percent);
    environmental.y.push_back(
        record.InUnit(EnvironmentalAt(report.plant.environmental, 1, point.flow).si()));
  }
  design.x = {0.0, 100.0};
  const double design_flow = record.InUnit(report.plant.design_flow.si());
  design.y = {design_flow, design_flow};
  // The turbine's band: from its minimum flow to its design flow.
  const double minimum_flow = record.InUnit(report.plant.minimum_flow.si());
  minimum.x = {0.0, 100.0};
  minimum.y = {minimum_flow, minimum_flow};
  std::vector<PlotCurve> curves = {river, turbine, design, minimum};
  const bool has_environmental = std::any_of(environmental.y.begin(), environmental.y.end(),
                                             [](double flow) { return flow > 0.0; });
  if (has_environmental) curves.push_back(environmental);
  curves.push_back(power);
  PlotSpec spec{.title = "Flow-duration curve and the power it gives",
                .x_label = "percent of time the flow is equalled or exceeded",
                .y_label = "flow (" + unit + ")",
                .y2_label = "power (kW)",
                .curves = curves};
  return WritePlot(spec, path);
}

std::string PlotYears(const EnergyReport& report, const std::string& path) {
  PlotCurve energy = Curve("energy of the year", false), p50 = Curve("P50", false),
            p90 = Curve("P90", false);
  const EnergyResult& result = report.result;
  for (const YearEnergy& year : result.years) {
    energy.x.push_back(year.year);
    energy.y.push_back(year.whole ? year.energy_mwh : std::nan(""));  // part years left out
  }
  if (!result.years.empty() && result.p50_energy_mwh && result.p90_energy_mwh) {
    const double first = result.years.front().year, last = result.years.back().year;
    p50.x = p90.x = {first, last};
    p50.y = {*result.p50_energy_mwh, *result.p50_energy_mwh};
    p90.y = {*result.p90_energy_mwh, *result.p90_energy_mwh};
  }
  PlotSpec spec{.title = "Energy of each whole year of the record",
                .x_label = "year",
                .y_label = "energy (MWh)",
                .y2_label = "",
                .curves = {energy, p50, p90},
                .whole_x = true};
  return WritePlot(spec, path);
}

std::string PlotSweep(const FlowRecord& record, const std::vector<DesignSweepPoint>& sweep,
                      const std::string& path) {
  PlotCurve energy = Curve("annual energy", false), factor = Curve("capacity factor", true);
  for (const DesignSweepPoint& point : sweep) {
    energy.x.push_back(record.InUnit(point.plant.design_flow.si()));
    energy.y.push_back(point.result.annual_energy_mwh);
    factor.x.push_back(record.InUnit(point.plant.design_flow.si()));
    factor.y.push_back(point.result.capacity_factor);
  }
  PlotSpec spec{.title = "Annual energy against design flow",
                .x_label = "design flow (" + std::string(FlowUnitLabel(record.unit)) + ")",
                .y_label = "annual energy (MWh)",
                .y2_label = "capacity factor",
                .curves = {energy, factor}};
  return WritePlot(spec, path);
}

}  // namespace output
