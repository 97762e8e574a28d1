#include "commands/energy_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_run.h"
#include "commands/option_spec.h"
#include "commands/site_input.h"
#include "engineering/energy_model.h"
#include "engineering/flow_record.h"
#include "engineering/turbine_design.h"
#include "engineering/turbine_type.h"
#include "hydro/entry.h"
#include "output/energy_output.h"
#include "output/record_writer.h"

namespace commands {

using namespace engineering;
using namespace output;
namespace {

constexpr std::string_view kSynopsis =
    "usage: weirwise energy [--gallons us|uk] [--load FILE] [--keep S|H|V]... [CELL=VALUE ...]\n"
    "                       --flows RECORD [options]\n"
    "Annual energy of the site (the start-up values or --load, then each CELL=VALUE committed\n"
    "as typed into the grid) from a flow record: a CSV with the header date,flow_UNIT (dated\n"
    "flows at a regular interval) or exceedance_percent,flow_UNIT (a flow-duration table), UNIT\n"
    "gpm, cfm, cusecs, m3s or another flow unit; or a gauging agency's file (USGS RDB or\n"
    "water-data JSON, HYDAT CSV, GRDC), recognised by its content. The sheet's flow is the\n"
    "design flow; bare flows on the command line are in the record's unit. The minimum turbine\n"
    "flow is 0.1 of the design flow unless given.\n";

constexpr OptionSpec kOptions[] = {
    {.name = "--gallons", .value = "us|uk", .help = "the sheet's gallon"},
    {.name = "--load", .value = "FILE", .help = "a value-set file to start from"},
    {.name = "--keep",
     .value = "S|H|V",
     .help = "answers to slope-lock questions",
     .repeats = true},
    {.name = "--flows", .value = "RECORD", .help = "the flow record (- for standard input)"},
    {.name = "--format",
     .value = "F",
     .help = "csv, usgs-rdb, usgs-json, hydat-csv or grdc (default: from the content)"},
    {.name = "--flow-unit", .value = "U", .help = "the unit of a record that states none"},
    {.name = "--gaps", .value = "refuse|skip|fill:N", .help = "steps without a flow (refuse)"},
    {.name = "--residual-flow", .value = "Q", .help = "a fixed flow left in the stream"},
    {.name = "--env-flow",
     .value = "RULE",
     .help = "environmental flow: Q, qNN, NN%mean, NN% or monthly:FILE"},
    {.name = "--min-flow", .value = "Q", .help = "the turbine's minimum flow"},
    {.name = "--min-fraction", .value = "F", .help = "the minimum flow as a share of the design"},
    {.name = "--efficiency", .value = "constant|impulse", .help = "part-flow efficiency"},
    {.name = "--jets", .value = "N", .help = "jets of the impulse turbine, 1 to 6"},
    {.name = "--turbine",
     .value = "T|auto",
     .help = "the type's efficiency curve in place of cell 34 (pelton, turgo, crossflow, "
             "francis, kaplan, propeller; auto: the best for the site)"},
    {.name = "--units", .value = "N", .help = "identical turbines sharing the design flow (1)"},
    {.name = "--year-start", .value = "MONTH", .help = "first month of the year (10: water year)"},
    {.name = "--availability", .value = "F", .help = "share of time the plant is available (1)"},
    {.name = "--sweep-design", .value = "FROM:TO:STEP", .help = "energy for each design flow"},
    {.name = "--csv", .help = "comma-separated tables"},
    {.name = "--json", .help = "one JSON object"},
    {.name = "--plot", .value = "FILE|-", .help = "the curve (or sweep) as PNG, SVG or PDF"},
    {.name = "--plot-years", .value = "FILE|-", .help = "the energy of each year, P50 and P90"},
    {.name = "--help", .help = "this text"},
    {.name = "-h", .help = "this text"},
};

// The first rows name the site, its record and its plant: what another command (`weirwise
// cost --flows`) passes on to this one.
constexpr std::size_t kSiteOptionCount = 17;
static_assert(kOptions[kSiteOptionCount - 1].name == "--availability" &&
              kOptions[kSiteOptionCount].name == "--sweep-design");

// More units than this on one site is a typing mistake.
constexpr long kMostUnits = 100;

// Sweeps longer than this are a typing mistake rather than a design question.
constexpr long kMaximumSweepPoints = 100000;

struct SweepRange {
  double from = 0.0, to = 0.0, step = 0.0;  // in the record's unit
};

double PlainNumber(std::string_view option, std::string_view text) {
  double number = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(number)) {
    throw UsageError(std::string(option) + " takes a number, not " + Quoted(text));
  }
  return number;
}

double PlainFlow(std::string_view option, std::string_view text) {
  const double flow = PlainNumber(option, text);
  if (flow < 0.0) {
    throw UsageError(std::string(option) + " takes a flow of 0 or more, not " + Quoted(text));
  }
  return flow;
}

SweepRange ParseSweep(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) {
    throw UsageError("--sweep-design takes FROM:TO:STEP, not " + Quoted(text));
  }
  const SweepRange range{
      .from = PlainFlow("--sweep-design", text.substr(0, first)),
      .to = PlainFlow("--sweep-design", text.substr(first + 1, second - first - 1)),
      .step = PlainNumber("--sweep-design", text.substr(second + 1))};
  if (range.step == 0.0 || (range.to - range.from) * range.step < 0.0) {
    throw UsageError("--sweep-design " + Quoted(text) +
                     ": the step must be nonzero and lead from FROM to TO");
  }
  if (std::abs((range.to - range.from) / range.step) > kMaximumSweepPoints) {
    throw UsageError("--sweep-design " + Quoted(text) + " has more than " +
                     std::to_string(kMaximumSweepPoints) + " design flows");
  }
  return range;
}

std::vector<double> SweepFlows(const SweepRange& range) {
  std::vector<double> flows;
  const long count = std::lround(std::floor((range.to - range.from) / range.step + 1e-9));
  for (long i = 0; i <= count; ++i) {
    const double flow = range.from + static_cast<double>(i) * range.step;
    if (flow <= 0.0) throw UsageError("--sweep-design: a design flow must be above 0");
    // The sheet holds a flow in single precision; a typed one is at most its entry maximum.
    if (flow > hydro::kEntryMaximum) {
      throw UsageError("--sweep-design: a design flow must be at most 99999.99");
    }
    flows.push_back(flow);
  }
  return flows;
}

// Everything the command line asks, read and checked before the record is.
struct Request {
  ParsedOptions options;
  std::vector<Entry> entries;
  std::deque<char> keep_answers;
  float gallon_factor = hydro::kUsGallonFactor;
  RecordOptions record;
  EfficiencyModel efficiency = EfficiencyModel::kConstant;
  int jets = 1;
  std::optional<double> minimum_fraction;
  std::optional<SweepRange> sweep;
  RecordFormat output = RecordFormat::kTsv;
  EnergyOptions energy;
  double availability = 1.0;
  // --turbine: a type, or none for auto; with --units.
  bool turbine = false;
  std::optional<TurbineType> turbine_type;
  int units = 1;
};

Request ReadRequest(int argc, char** argv) {
  Request request;
  request.options = ParseOptions(kOptions, argc, argv, engineering::IsEntryArgument);
  const ParsedOptions& o = request.options;
  for (const std::string& argument : o.positional()) {
    if (!IsEntryArgument(argument)) throw UsageError("unexpected argument " + Quoted(argument));
    request.entries.push_back(ParseEntry(argument));
  }
  if (const auto gallons = o.Value("--gallons")) request.gallon_factor = ParseGallons(*gallons);
  for (const std::string& keep : o.Values("--keep")) {
    request.keep_answers.push_back(ParseKeepAnswer(keep));
  }
  if (const auto format = o.Value("--format")) {
    const std::optional<FlowFormat> named = FlowFormatNamed(*format);
    if (!named) {
      throw UsageError("--format takes csv, usgs-rdb, usgs-json, hydat-csv or grdc, not " +
                       Quoted(*format));
    }
    request.record.format = *named;
  }
  request.record.flow_unit = o.Value("--flow-unit");
  if (const auto gaps = o.Value("--gaps")) request.record.gaps = ParseGapRule("--gaps", *gaps);
  if (o.Has("--min-flow") && o.Has("--min-fraction")) {
    throw UsageError("--min-flow and --min-fraction exclude each other");
  }
  if (o.Has("--residual-flow") && o.Has("--env-flow")) {
    throw UsageError("--residual-flow and --env-flow exclude each other");
  }
  if (const auto fraction = o.Value("--min-fraction")) {
    const double share = ParseShare("--min-fraction", *fraction);
    if (share < 0.0 || share > 1.0) {
      throw UsageError("--min-fraction takes a fraction 0 to 1, not " + Quoted(*fraction));
    }
    request.minimum_fraction = share;
  }
  static constexpr std::string_view kEfficiencies[] = {"constant", "impulse"};
  if (const auto efficiency = o.Choice("--efficiency", kEfficiencies)) {
    request.efficiency =
        *efficiency == "impulse" ? EfficiencyModel::kImpulse : EfficiencyModel::kConstant;
  }
  request.jets = static_cast<int>(o.Whole("--jets", 1, kMaximumJets).value_or(1));
  if (const auto turbine = o.Value("--turbine")) {
    if (o.Has("--efficiency")) throw UsageError("--turbine and --efficiency exclude each other");
    request.turbine = true;
    if (*turbine != "auto") {
      request.turbine_type = FindTurbineType(*turbine);
      if (!request.turbine_type || *request.turbine_type == TurbineType::kPumpAsTurbine) {
        throw UsageError(
            "--turbine takes auto, pelton, turgo, crossflow, francis, kaplan or "
            "propeller, not " +
            Quoted(*turbine));
      }
    }
  }
  request.units = static_cast<int>(o.Whole("--units", 1, kMostUnits).value_or(1));
  if (o.Has("--units") && !request.turbine) throw UsageError("--units needs --turbine");
  request.energy.year_start_month = static_cast<int>(o.Whole("--year-start", 1, 12).value_or(1));
  if (const auto availability = o.Value("--availability")) {
    request.availability = ParseShare("--availability", *availability);
    if (!(request.availability > 0.0) || request.availability > 1.0) {
      throw UsageError("--availability takes a share above 0 and at most 1, not " +
                       Quoted(*availability));
    }
  }
  if (const auto sweep = o.Value("--sweep-design")) request.sweep = ParseSweep(*sweep);
  if (request.sweep && o.Has("--plot-years")) {
    throw UsageError("--plot-years and --sweep-design exclude each other");
  }
  if (o.Has("--csv") && o.Has("--json")) throw UsageError("--csv and --json exclude each other");
  if (o.Has("--csv")) request.output = RecordFormat::kCsv;
  if (o.Has("--json")) request.output = RecordFormat::kJson;
  if (!o.Has("--help") && !o.Has("-h")) o.RequireGiven("--flows");
  return request;
}

// The plant's settings that come from the command line, at a design flow.
struct PlantOptions {
  EnvironmentalFlow environmental;
  std::optional<Flow> minimum_flow;
  std::optional<double> minimum_fraction;
  EfficiencyModel efficiency = EfficiencyModel::kConstant;
  int jets = 1;
  double availability = 1.0;
  bool turbine = false;
  std::optional<TurbineType> turbine_type;  // none: the best for the site
  int units = 1;

  PlantSettings At(Flow design_flow, const SiteModel& site,
                   std::vector<std::string>& warnings) const {
    PlantSettings plant;
    plant.design_flow = design_flow;
    plant.environmental = environmental;
    plant.minimum_flow = minimum_flow
                             ? *minimum_flow
                             : design_flow * minimum_fraction.value_or(kDefaultMinimumFlowFraction);
    plant.efficiency = efficiency;
    plant.jets = jets;
    plant.availability = availability;
    if (turbine) plant.turbine = Turbines(design_flow, site, warnings);
    if (plant.turbine) {
      plant.minimum_flow =
          design_flow / static_cast<double>(units) * plant.turbine->minimum_fraction;
    }
    return plant;
  }

  // The units' curve at the site's net head (the static head less the friction loss at the
  // design flow) and each unit's share of the design flow.
  std::optional<TurbinePlant> Turbines(Flow design_flow, const SiteModel& site,
                                       std::vector<std::string>& warnings) const {
    if (!(design_flow.si() > 0.0)) return std::nullopt;  // the plant never runs, as said
    const Length head = Length::Si(site.HeadM() - site.LossM(design_flow));
    if (!(head.si() > 0.0)) {
      throw UsageError(
          "--turbine: the friction loss at the design flow leaves no net head for "
          "a turbine curve");
    }
    const Flow unit_flow = design_flow / static_cast<double>(units);
    TurbineType type = TurbineType::kPelton;
    if (turbine_type) {
      type = *turbine_type;
    } else {
      TurbineSite turbine_site;
      turbine_site.net_head = head;
      turbine_site.design_flow = unit_flow;
      turbine_site.jets = jets;
      const TurbineSelection selection = SelectTurbine(turbine_site);
      type = selection.chosen;
      if (selection.outside_every_range) {
        warnings.push_back("no turbine type's published range holds the site (net head " +
                           Figure(head.si()) + " m, each unit's flow " + Figure(unit_flow.si()) +
                           " m3/s): the nearest, " + std::string(TypeName(type)) + ", is used");
      }
    }
    TurbineSpec spec;
    spec.type = type;
    spec.net_head = head;
    spec.design_flow = unit_flow;
    spec.jets = jets;
    TurbinePlant plant{.unit = TurbineCurve(spec), .units = units, .minimum_fraction = 0.0};
    plant.minimum_fraction = plant.unit.MinimumFlowFraction();
    if (minimum_flow) plant.minimum_fraction = *minimum_flow / unit_flow;
    if (minimum_fraction) plant.minimum_fraction = *minimum_fraction;
    if (plant.minimum_fraction > 1.0) {
      throw UsageError("--min-flow is above each unit's design flow (" + Figure(unit_flow.si()) +
                       " m3/s)");
    }
    return plant;
  }

  static std::string Figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
  }
};

PlantOptions ReadPlant(const Request& request, const FlowRecord& record,
                       const FlowDuration& duration) {
  const ParsedOptions& o = request.options;
  PlantOptions plant;
  plant.minimum_fraction = request.minimum_fraction;
  plant.efficiency = request.efficiency;
  plant.jets = request.jets;
  plant.availability = request.availability;
  plant.turbine = request.turbine;
  plant.turbine_type = request.turbine_type;
  plant.units = request.units;
  if (const auto residual = o.Value("--residual-flow")) {
    plant.environmental.fixed = ParseRecordFlow("--residual-flow", *residual, record);
    if (plant.environmental.fixed.si() < 0.0) {
      throw UsageError("--residual-flow takes a flow of 0 or more, not " + Quoted(*residual));
    }
  }
  if (const auto rule = o.Value("--env-flow")) {
    plant.environmental =
        ParseEnvironmentalFlow("--env-flow", *rule, record, duration, request.gallon_factor);
  }
  if (const auto minimum = o.Value("--min-flow")) {
    plant.minimum_flow = ParseRecordFlow("--min-flow", *minimum, record);
    if (plant.minimum_flow->si() < 0.0) {
      throw UsageError("--min-flow takes a flow of 0 or more, not " + Quoted(*minimum));
    }
  }
  return plant;
}

// The scaled impulse curve must stay a possible efficiency: its peak, the sheet's efficiency
// at the design flow divided by the curve's value there, may not pass 100 %.
void CheckImpulseEfficiency(const SiteModel& site, const PlantOptions& plant) {
  if (plant.efficiency != EfficiencyModel::kImpulse) return;
  const double at_design = ImpulseRelativeEfficiency(1.0, plant.jets);
  const double peak = site.TurbineEfficiencyPercent() / at_design;
  if (peak > 100.0) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "cell 34 (turbine efficiency %.4g %%) with --efficiency impulse and %d jet%s "
                  "puts the curve's peak at %.4g %%, above 100 %%: give cell 34 at most %.4g",
                  site.TurbineEfficiencyPercent(), plant.jets, plant.jets == 1 ? "" : "s", peak,
                  std::floor(at_design * 1000.0) / 10.0);
    throw UsageError(text);
  }
}

// The sheet's flow, the design flow unless a sweep gives others. A site with no flow is no
// mistake (the start-up values have none): its plant never runs, and the warning says why.
Flow SheetDesignFlow(const SiteModel& site, std::vector<std::string>& warnings) {
  const Flow flow = site.SheetFlow();
  if (flow.si() > 0.0 && std::isfinite(flow.si())) return flow;
  warnings.push_back(
      "the site's flow (cells 13-16) is not above 0, so the design flow is 0 and the friction "
      "loss keeps the sheet's value; give the flow as an entry, e.g. 16=0.05");
  return Flow::Si(0.0);
}

void PrintWarnings(const std::vector<std::string>& warnings, const WarningSink& warn) {
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    // A sweep meets the same warning at many design flows: it is said once.
    if (std::find(warnings.begin(), warnings.begin() + static_cast<std::ptrdiff_t>(i),
                  warnings[i]) != warnings.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    warn(warnings[i]);
  }
}

void Finish(std::FILE* out, bool written) {
  if (!written || std::fflush(out) != 0) throw WriteError("cannot write the output");
}

void Plot(const std::optional<std::string>& path, const std::string& error) {
  if (path && !error.empty()) throw WriteError("cannot plot to " + Quoted(*path) + ": " + error);
}

void RunSweep(const Request& request, const SiteModel& site, const FlowRecord& record,
              const PlantOptions& options, std::FILE* out, const WarningSink& warn) {
  std::vector<std::string> warnings = record.warnings;
  SheetDesignFlow(site, warnings);  // only for its warning: the friction loss's reference
  std::vector<DesignSweepPoint> sweep;
  EnergyOptions energy = request.energy;
  energy.monthly_mean_flows = false;
  const std::vector<double> design_flows = SweepFlows(*request.sweep);
  // The record's distinct flows, found once for every design flow of the sweep.
  std::optional<DistinctFlows> distinct;
  if (record.kind == RecordKind::kDated && design_flows.size() > 2) distinct.emplace(record);
  for (double design_flow : design_flows) {
    const PlantSettings plant =
        options.At(Flow::Si(design_flow * record.m3s_per_unit), site, warnings);
    sweep.push_back(DesignSweepPoint{
        .plant = plant,
        .result = ComputeEnergy(site, record, plant, energy, distinct ? &*distinct : nullptr)});
  }
  // Each design flow's own warnings follow; a long sweep says how many more there are.
  constexpr std::size_t kMostSweepWarnings = 20;
  std::size_t more = 0;
  for (const DesignSweepPoint& point : sweep) {
    for (const std::string& warning : point.result.warnings) {
      if (std::find(warnings.begin(), warnings.end(), warning) != warnings.end()) continue;
      if (warnings.size() < kMostSweepWarnings) {
        warnings.push_back(warning);
      } else {
        ++more;
      }
    }
  }
  if (more > 0) {
    warnings.push_back(std::to_string(more) +
                       " more warnings of single design flows (--json gives each design "
                       "flow's own)");
  }
  PrintWarnings(warnings, warn);
  const std::optional<std::string> plot = request.options.Value("--plot");
  if (plot) {
    Plot(plot, PlotSweep(record, sweep, *plot));
    if (*plot == "-") return;
  }
  Finish(out, WriteSweep(out, request.output, record, sweep));
}

// `percents` with the design flow's own point among them.
std::vector<double> WithDesignPoint(std::vector<double> percents, double design_percent) {
  const auto at = std::lower_bound(percents.begin(), percents.end(), design_percent);
  if (at == percents.end() || *at != design_percent) percents.insert(at, design_percent);
  return percents;
}

void RunOne(const Request& request, const SiteModel& site, const FlowRecord& record,
            const FlowDuration& duration, const PlantOptions& options, std::FILE* out,
            const WarningSink& warn) {
  std::vector<std::string> warnings = record.warnings;
  EnergyReport report;
  report.record = &record;
  report.plant = options.At(SheetDesignFlow(site, warnings), site, warnings);
  report.result = ComputeEnergy(site, record, report.plant, request.energy);
  warnings.insert(warnings.end(), report.result.warnings.begin(), report.result.warnings.end());
  report.result.warnings = warnings;
  PrintWarnings(warnings, warn);
  const double design_percent = report.result.design_flow_exceedance_percent;
  const std::optional<std::string> plot = request.options.Value("--plot");
  if (plot) {
    EnergyReport plotted = report;
    plotted.curve = DurationCurve(site, duration, report.plant,
                                  WithDesignPoint(PlottedPercents(), design_percent));
    Plot(plot, PlotEnergyReport(plotted, *plot));
    if (*plot == "-") return;
  }
  if (const std::optional<std::string> years = request.options.Value("--plot-years")) {
    Plot(years, PlotYears(report, *years));
    if (*years == "-") return;
  }
  report.curve = DurationCurve(site, duration, report.plant,
                               WithDesignPoint(PrintedPercents(), design_percent));
  if (request.output == RecordFormat::kJson) {
    std::vector<double> each(101);
    for (std::size_t p = 0; p < each.size(); ++p) each[p] = static_cast<double>(p);
    report.each_percent = duration.AtEach(each);
  }
  Finish(out, WriteEnergyReport(out, request.output, report));
}

// The record, the site and the plant that the options name, ready to run.
struct PreparedSite {
  FlowRecord record;
  std::optional<FlowDuration> duration;
  std::optional<PlantOptions> plant;
  std::optional<SiteModel> site;
};

void Prepare(const Request& request, PreparedSite& prepared) {
  std::deque<char> keep_answers = request.keep_answers;
  hydro::Values values = StartingValues(request.gallon_factor, request.options.Value("--load"));
  RunEntries(request.entries, values, keep_answers);
  RecordOptions record_options = request.record;
  record_options.gallon_factor = hydro::GallonFactor(values);
  prepared.record = LoadFlowRecord(*request.options.Value("--flows"), record_options);
  prepared.duration.emplace(prepared.record);
  prepared.plant = ReadPlant(request, prepared.record, *prepared.duration);
  prepared.site.emplace(values, prepared.record.unit, prepared.record.m3s_per_unit);
  CheckImpulseEfficiency(*prepared.site, *prepared.plant);
}

// The record, the site and the plant of `request`, run and written to `out`.
void RunRequest(const Request& request, std::FILE* out, const WarningSink& warn) {
  PreparedSite prepared;
  Prepare(request, prepared);
  const FlowRecord& record = prepared.record;
  if (record.kind == RecordKind::kDuration && request.options.Has("--plot-years")) {
    throw UsageError("--plot-years needs a dated record: a duration table has no years");
  }
  if (request.sweep) {
    RunSweep(request, *prepared.site, record, *prepared.plant, out, warn);
  } else {
    RunOne(request, *prepared.site, record, *prepared.duration, *prepared.plant, out, warn);
  }
}

void WarnOnStandardError(std::string_view warning) {
  std::cerr << "warning: " << warning << '\n';
}

int Run(int argc, char** argv) {
  const Request request = ReadRequest(argc, argv);
  if (request.options.Has("--help") || request.options.Has("-h")) {
    std::cout << kSynopsis << OptionHelp(kOptions) << SourcesHelp(EnergySources())
              << "Record formats:\n";
    for (const Source& source : FlowFormatSources()) {
      std::cout << "  " << source.what << ": " << source.formula << "\n    (" << source.citation
                << ")\n";
    }
    return 0;
  }
  RunRequest(request, stdout, WarnOnStandardError);
  return 0;
}

}  // namespace

std::span<const OptionSpec> EnergySiteOptions() {
  return std::span<const OptionSpec>(kOptions).first(kSiteOptionCount);
}

SiteEnergyRun EnergyOfSite(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"energy"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  const Request request = ReadRequest(static_cast<int>(argv.size()), argv.data());
  PreparedSite prepared;
  Prepare(request, prepared);
  const SiteModel& site = *prepared.site;
  SiteEnergyRun run;
  run.flow_unit = std::string(FlowUnitName(prepared.record.unit));
  run.warnings = prepared.record.warnings;
  std::vector<Flow> design_flows;
  if (request.sweep) {
    SheetDesignFlow(site, run.warnings);
    for (double flow : SweepFlows(*request.sweep)) {
      design_flows.push_back(Flow::Si(flow * prepared.record.m3s_per_unit));
    }
  } else {
    design_flows.push_back(SheetDesignFlow(site, run.warnings));
  }
  for (const Flow design_flow : design_flows) {
    const PlantSettings plant = prepared.plant->At(design_flow, site, run.warnings);
    const EnergyResult result = ComputeEnergy(site, prepared.record, plant, request.energy);
    for (const std::string& warning : result.warnings) {
      if (std::find(run.warnings.begin(), run.warnings.end(), warning) == run.warnings.end()) {
        run.warnings.push_back(warning);
      }
    }
    run.points.push_back(
        DesignFlowEnergy{.design_flow = design_flow.si() / prepared.record.m3s_per_unit,
                         .annual_energy_mwh = result.annual_energy_mwh,
                         .rated_power_kw = result.rated_power_kw});
  }
  return run;
}

int RunEnergyCommand(int argc, char** argv) {
  return RunCommand("energy", [&] { return Run(argc, argv); });
}

nlohmann::ordered_json EnergyJson(std::span<const std::string> arguments,
                                  const engineering::WarningSink& warn) {
  std::vector<std::string> words = {"energy"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.emplace_back("--json");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  const Request request = ReadRequest(static_cast<int>(argv.size()), argv.data());
  for (std::string_view refused : {"--help", "-h", "--csv", "--plot", "--plot-years"}) {
    if (request.options.Has(refused)) {
      throw UsageError(std::string(refused) + ": the figures only, as --json gives them");
    }
  }
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) throw std::bad_alloc();
  std::string text;
  // Each line as the command prints it on standard error, as the other commands pass theirs.
  const WarningSink printed = [&warn](std::string_view warning) {
    warn("warning: " + std::string(warning));
  };
  try {
    RunRequest(request, memory, printed);
    std::fclose(memory);
    text.assign(buffer, size);
    std::free(buffer);
  } catch (...) {
    std::fclose(memory);
    std::free(buffer);
    throw;
  }
  // One object, or one a line for a sweep of design flows.
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty()) records.push_back(nlohmann::ordered_json::parse(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return request.sweep ? records : records.at(0);
}

}  // namespace commands
