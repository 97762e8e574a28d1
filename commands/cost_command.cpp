#include "commands/cost_command.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/argument_list.h"
#include "commands/command_run.h"
#include "commands/energy_command.h"
#include "commands/option_spec.h"
#include "commands/site_input.h"
#include "engineering/cost_cash_flow.h"
#include "engineering/cost_model.h"
#include "engineering/energy_model.h"
#include "engineering/flow_record.h"
#include "engineering/units.h"
#include "output/plot.h"
#include "output/record_writer.h"
#include "output/result_report.h"

namespace commands {

using namespace engineering;
namespace {

constexpr std::string_view kUsage =
    "usage: weirwise cost --capacity P --head H [--class C] [--cost U]\n"
    "                     [--annual-energy E | --capacity-factor F |\n"
    "                      --flows RECORD [site options] [CELL=VALUE ...]]\n"
    "                     [--discount-rate R] [--life N] [--price P] [--price-escalation R]\n"
    "                     [--om-escalation R] [--cost-year Y]\n"
    "                     [--sweep-capacity FROM:TO:STEP | --sweep-design FROM:TO:STEP]\n"
    "                     [--plot FILE.png|svg|pdf|-] [--json | --csv] [--unit-system si|us]\n"
    "The initial cost falls at year 0; energy, revenue and O&M at the end of years 1..N.\n"
    "LCOE = CRF (C0 + present O&M) / E, CRF = r (1 + r)^N / ((1 + r)^N - 1). Simple payback =\n"
    "C0 / (first year's revenue - O&M); discounted payback = when the discounted cumulative net\n"
    "flow reaches 0. Rates are fractions (0.07) or percents (7%). Money is in US dollars of the\n"
    "cost year (default 2014, the cost model's). With --flows the site is given as `weirwise\n"
    "energy` takes it (the sheet's entries, the record, the plant) and its annual energy is\n"
    "that command's; flows on the command line are in the record's unit.\n";

constexpr OptionSpec kCostOptions[] = {
    {.name = "--capacity", .value = "P", .help = "installed capacity (kW, or 2.5MW)"},
    {.name = "--head", .value = "H", .help = "head (m, or 72ft)"},
    {.name = "--class", .value = "C", .help = "the cost model's project class (new-stream-reach)"},
    {.name = "--cost", .value = "U", .help = "an initial cost of one's own ($ of the cost year)"},
    {.name = "--annual-energy", .value = "E", .help = "energy a year (MWh, or 850000kWh)"},
    {.name = "--capacity-factor", .value = "F", .help = "mean power / capacity (0.5 or 50%)"},
    {.name = "--discount-rate", .value = "R", .help = "discount rate a year (0.07)"},
    {.name = "--life", .value = "N", .help = "plant life, whole years 1-100 (30)"},
    {.name = "--price", .value = "P", .help = "energy price in year 1 ($/kWh, or 80/MWh)"},
    {.name = "--price-escalation", .value = "R", .help = "price escalation a year (0)"},
    {.name = "--om-escalation", .value = "R", .help = "O&M escalation a year (0)"},
    {.name = "--cost-year", .value = "Y", .help = "dollars of this year, by the CPI-U (2014)"},
    {.name = "--sweep-capacity", .value = "FROM:TO:STEP", .help = "capacities (kW, or MW)"},
    {.name = "--sweep-design",
     .value = "FROM:TO:STEP",
     .help = "design flows with --flows (the record's unit)"},
    {.name = "--plot",
     .value = "FILE|-",
     .help = "a sweep's cost of energy (.png, .svg, .pdf; - terminal)"},
    {.name = "--json", .help = "one JSON object (a sweep: one per line)"},
    {.name = "--csv", .help = "a sweep as CSV"},
    {.name = "--unit-system", .value = "si|us", .help = "units of the text (si)"},
    {.name = "--help", .help = "this help"},
    {.name = "-h", .help = "this help"},
};

constexpr std::string_view kDefaultClass = "new-stream-reach";
constexpr double kDefaultDiscountRate = 0.07;
constexpr long kDefaultLife = 30;
constexpr long kLongestLife = 100;
constexpr double kHoursPerYear = 8760.0;  // the energy command's year
constexpr long kMostSweepPoints = 100000;
constexpr double kJoulesPerKwh = 3.6e6;

// The cost command's options, then the energy command's options for the site, its record and
// its plant (with --flows), which are passed on to it as given.
std::vector<OptionSpec> AllOptions() {
  std::vector<OptionSpec> options(std::begin(kCostOptions), std::end(kCostOptions));
  const std::span<const OptionSpec> site = EnergySiteOptions();
  options.insert(options.end() - 2, site.begin(), site.end());  // before --help and -h
  return options;
}

// The energy command's figures for the site these options give: its entries, its options of
// the site and the record, and --sweep-design.
SiteEnergyRun FlowEnergy(const ParsedOptions& options) {
  std::vector<std::string> arguments = options.positional();
  for (const OptionSpec& spec : EnergySiteOptions()) {
    for (const std::string& value : options.Values(spec.name)) {
      arguments.emplace_back(spec.name);
      if (!spec.value.empty()) arguments.push_back(value);
    }
  }
  if (const std::optional<std::string> sweep = options.Value("--sweep-design")) {
    arguments.emplace_back("--sweep-design");
    arguments.push_back(*sweep);
  }
  return EnergyOfSite(arguments);
}

struct Money {
  const CostClass* cost_class = nullptr;
  std::optional<double> own_cost;  // $ of the cost year
  int cost_year = kCostModelDollarYear;
  double to_cost_year = 1.0;  // CPI(cost year) / CPI(2014)
  double discount_rate = kDefaultDiscountRate;
  int life_years = kDefaultLife;
  std::optional<double> price_per_kwh;
  double price_escalation = 0.0;
  double om_escalation = 0.0;
};

// A rate a year: above -100 %. A bare number above 1 is refused rather than read as a
// fraction: "7" is far likelier a 7 % typed without its sign than 700 % a year.
double Rate(const ParsedOptions& options, std::string_view name, double fallback) {
  const std::optional<double> rate = options.Share(name);
  if (rate && !(*rate > -1.0)) throw InputError(std::string(name) + " must be above -100%");
  if (rate && *rate > 1.0 && options.Value(name)->find('%') == std::string::npos) {
    throw InputError(std::string(name) +
                     " takes a fraction (0.07) or a percent with its sign (7%), not " +
                     Quoted(*options.Value(name)) + ", which as a fraction is over 100 % a year");
  }
  return rate.value_or(fallback);
}

// $/kWh (a bare number) or per an energy unit of the table: "80/MWh", "$0.08/kWh".
double ParsePrice(std::string_view text) {
  std::string_view number = text;
  if (number.starts_with('$')) number.remove_prefix(1);
  double per_joule_factor = kJoulesPerKwh;
  if (const std::size_t slash = number.find('/'); slash != std::string_view::npos) {
    const std::string_view unit = number.substr(slash + 1);
    const Unit* energy = FindUnit(unit);
    if (energy == nullptr || energy->kind != UnitKind::kEnergy) {
      throw InputError("--price takes $ per an energy unit (0.08, 0.08/kWh, 80/MWh), not " +
                       Quoted(text));
    }
    per_joule_factor = energy->si_per_unit;
    number = number.substr(0, slash);
  }
  const double price = ParseNumber("--price", number) / per_joule_factor * kJoulesPerKwh;
  if (!(price > 0.0)) throw InputError("--price must be above 0");
  return price;
}

Money ReadMoney(const ParsedOptions& options) {
  Money money;
  const std::string name = options.Value("--class").value_or(std::string(kDefaultClass));
  money.cost_class = FindCostClass(name);
  if (money.cost_class == nullptr) {
    std::string list;
    for (const CostClass& row : CostClasses())
      list += (list.empty() ? "" : ", ") + std::string(row.name);
    throw InputError("--class takes one of " + list + ", not " + Quoted(name));
  }
  if (const std::optional<double> cost = options.Number("--cost")) {
    if (!(*cost > 0.0)) throw InputError("--cost must be above 0");
    money.own_cost = cost;
  }
  if (const std::optional<double> year = options.Number("--cost-year")) {
    const std::optional<double> index =
        *year == std::floor(*year) ? CostIndex(static_cast<int>(*year)) : std::nullopt;
    if (!index) {
      throw InputError("--cost-year takes a year of the CPI-U table, " +
                       std::to_string(FirstCostIndexYear()) + " to " +
                       std::to_string(LastCostIndexYear()) + ", not " +
                       Quoted(*options.Value("--cost-year")));
    }
    money.cost_year = static_cast<int>(*year);
    money.to_cost_year = *index / *CostIndex(kCostModelDollarYear);
  }
  money.discount_rate = Rate(options, "--discount-rate", kDefaultDiscountRate);
  money.life_years =
      static_cast<int>(options.Whole("--life", 1, kLongestLife).value_or(kDefaultLife));
  if (const std::optional<std::string> price = options.Value("--price")) {
    money.price_per_kwh = ParsePrice(*price);
  }
  money.price_escalation = Rate(options, "--price-escalation", 0.0);
  money.om_escalation = Rate(options, "--om-escalation", 0.0);
  return money;
}

// One plant: its size, its energy, and what it costs and earns.
struct PlantCase {
  Power capacity;
  Length head;
  std::optional<double> annual_energy_kwh;
  double initial_cost = 0.0;  // $ of the cost year
  double annual_om = 0.0;
  CashFlowResult cash;
};

PlantCase Evaluate(const Money& money, Power capacity, Length head,
                   std::optional<double> annual_energy_kwh) {
  PlantCase plant{.capacity = capacity,
                  .head = head,
                  .annual_energy_kwh = annual_energy_kwh,
                  .initial_cost = 0.0,
                  .annual_om = 0.0,
                  .cash = {}};
  const double model_cost_2014 = InitialCost2014(*money.cost_class, capacity, head);
  plant.initial_cost = money.own_cost.value_or(model_cost_2014 * money.to_cost_year);
  plant.annual_om =
      AnnualOm2014(capacity, plant.initial_cost / money.to_cost_year) * money.to_cost_year;
  plant.cash = EvaluateCashFlows(
      CashFlowInputs{.initial_cost = plant.initial_cost,
                     .annual_om = plant.annual_om,
                     .annual_energy_kwh = annual_energy_kwh.value_or(0.0),
                     .price_per_kwh = annual_energy_kwh ? money.price_per_kwh : std::nullopt,
                     .discount_rate = money.discount_rate,
                     .price_escalation = money.price_escalation,
                     .om_escalation = money.om_escalation,
                     .life_years = money.life_years});
  return plant;
}

double CapacityFactor(const PlantCase& plant) {
  if (!plant.annual_energy_kwh) return std::nan("");
  return *plant.annual_energy_kwh / (FromSi(plant.capacity.si(), "kW") * kHoursPerYear);
}

std::vector<std::string> Warnings(const Money& money, const PlantCase& plant) {
  std::vector<std::string> warnings;
  if (plant.capacity.si() < kMicroHydroLimitW && !money.own_cost) {
    warnings.push_back(
        "a micro-hydro site (under 100 kW): no micro-hydro cost correlation is built in, so "
        "the initial cost is the 2015 cost model's, a screening figure only; give --cost for a "
        "quote");
  }
  if (plant.annual_energy_kwh && CapacityFactor(plant) > 1.0) {
    warnings.push_back(
        "the annual energy is more than the capacity gives running all year "
        "(a capacity factor above 1)");
  }
  return warnings;
}

output::Display Plain(int digits) {
  return output::Display{.si_unit = {}, .us_unit = {}, .digits = digits};
}

output::Display Dollars(double value) {
  const int digits = std::isfinite(value) && std::abs(value) >= 1.0
                         ? static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1
                         : 3;
  return output::Display{.si_unit = {}, .us_unit = {}, .digits = std::max(digits, 3)};
}

void Optional(output::ResultReport& report, std::string key, std::string label,
              std::optional<double> value, output::Display display, std::string why) {
  if (value && std::isfinite(*value)) {
    report.Number(std::move(key), std::move(label), *value, display);
  } else {
    report.Null(std::move(key), std::move(label), std::move(why));
  }
}

output::ResultReport Report(const Money& money, const PlantCase& plant) {
  output::ResultReport report;
  const CashFlowResult& cash = plant.cash;
  report.Text("class", "class", std::string(money.cost_class->name));
  report.Number("capacity_w", "capacity", plant.capacity.si(),
                {.si_unit = "kW", .us_unit = "kW", .digits = 6});
  report.Number("head_m", "head", plant.head.si(), {.si_unit = "m", .us_unit = "ft", .digits = 5});
  // Whole numbers: an aligned text row, then the JSON member (a number) in its place.
  report.Text("cost_year", "dollars of", std::to_string(money.cost_year));
  report.JsonOnly("cost_year", money.cost_year);
  report.Number("initial_cost_usd", money.own_cost ? "initial cost (given), $" : "initial cost, $",
                plant.initial_cost, Dollars(plant.initial_cost));
  report.Number("annual_om_usd", "O&M a year, $", plant.annual_om, Dollars(plant.annual_om));
  const std::string no_energy = "no energy given";
  Optional(report, "annual_energy_j", "energy a year",
           plant.annual_energy_kwh ? std::optional(*plant.annual_energy_kwh * kJoulesPerKwh)
                                   : std::nullopt,
           {.si_unit = "MWh", .us_unit = "MWh", .digits = 6}, no_energy);
  Optional(report, "capacity_factor", "capacity factor", CapacityFactor(plant), Plain(4),
           no_energy);
  report.Number("discount_rate", "discount rate", money.discount_rate, Plain(4));
  report.Text("life_years", "life, years", std::to_string(money.life_years));
  report.JsonOnly("life_years", money.life_years);
  report.Number("capital_recovery_factor", "capital recovery factor", cash.capital_recovery_factor,
                Plain(6));
  Optional(report, "lcoe_usd_per_kwh", "levelized cost of energy, $/kWh", cash.lcoe_per_kwh,
           Plain(5), no_energy);
  const std::string no_price = plant.annual_energy_kwh ? "no price given" : no_energy;
  Optional(report, "price_usd_per_kwh", "price in year 1, $/kWh", money.price_per_kwh, Plain(5),
           "no price given");
  Optional(report, "npv_usd", "net present value, $", cash.npv, Dollars(cash.npv.value_or(0.0)),
           no_price);
  Optional(report, "benefit_cost_ratio", "benefit-cost ratio", cash.benefit_cost_ratio, Plain(4),
           no_price);
  const bool priced = cash.npv.has_value();
  Optional(report, "irr", "internal rate of return", cash.irr, Plain(4),
           priced ? "none (NPV has no root above -95%)" : no_price);
  Optional(report, "simple_payback_years", "simple payback, years", cash.simple_payback_years,
           Plain(4), priced ? "never (the first year loses money)" : no_price);
  Optional(report, "discounted_payback_years", "discounted payback, years",
           cash.discounted_payback_years, Plain(4), priced ? "not within the life" : no_price);
  report.Note(
      "The initial cost falls at year 0; energy, revenue and O&M at the end of years 1..N.");
  for (const std::string& warning : Warnings(money, plant)) report.Warn(warning);
  return report;
}

// FROM:TO:STEP, each part read by `read`; at most kMostSweepPoints points, all above 0.
template <typename Read>
std::vector<double> SweepPoints(std::string_view option, std::string_view text, Read read) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
    throw InputError(std::string(option) + " takes FROM:TO:STEP, not " + Quoted(text));
  }
  const double from = read(text.substr(0, first));
  const double to = read(text.substr(first + 1, second - first - 1));
  const double step = read(text.substr(second + 1));
  if (!(from > 0.0) || !(step > 0.0) || to < from) {
    throw InputError(std::string(option) + " " + Quoted(text) +
                     ": FROM and STEP must be above 0 and TO at least FROM");
  }
  const double count = std::floor((to - from) / step + 1e-9) + 1.0;
  if (count > kMostSweepPoints) {
    throw InputError(std::string(option) + " " + Quoted(text) + " has more than " +
                     std::to_string(kMostSweepPoints) + " points");
  }
  std::vector<double> points;
  for (long i = 0; i < static_cast<long>(count); ++i)
    points.push_back(from + step * static_cast<double>(i));
  return points;
}

output::RecordFormat Format(const ParsedOptions& options) {
  if (options.Has("--csv") && options.Has("--json"))
    throw InputError("--csv and --json exclude each other");
  if (options.Has("--json")) return output::RecordFormat::kJson;
  return options.Has("--csv") ? output::RecordFormat::kCsv : output::RecordFormat::kTsv;
}

double Nan(std::optional<double> value) {
  return value.value_or(std::nan(""));
}

void WriteSweep(const ParsedOptions& options, const std::vector<PlantCase>& plants,
                const std::vector<double>& design_flows, std::string_view flow_unit) {
  std::vector<output::RecordColumn> columns;
  const bool by_flow = !design_flows.empty();
  const std::string flow_key = "design_flow_" + std::string(flow_unit);
  if (by_flow) columns.push_back(output::FlatColumn(flow_key, flow_key));
  for (const char* key : {"capacity_w", "initial_cost_usd", "annual_om_usd", "annual_energy_j",
                          "capacity_factor", "lcoe_usd_per_kwh", "npv_usd", "benefit_cost_ratio",
                          "irr", "simple_payback_years", "discounted_payback_years"}) {
    columns.push_back(output::FlatColumn(key, key));
  }
  output::RecordWriter writer(stdout, Format(options), columns, false);
  writer.WriteHeader();
  for (std::size_t i = 0; i < plants.size(); ++i) {
    const PlantCase& plant = plants[i];
    std::vector<output::RecordValue> values;
    if (by_flow) values.emplace_back(design_flows[i]);
    for (double value :
         {plant.capacity.si(), plant.initial_cost, plant.annual_om,
          plant.annual_energy_kwh ? *plant.annual_energy_kwh * kJoulesPerKwh : std::nan(""),
          CapacityFactor(plant), plant.cash.lcoe_per_kwh, Nan(plant.cash.npv),
          Nan(plant.cash.benefit_cost_ratio), Nan(plant.cash.irr),
          Nan(plant.cash.simple_payback_years), Nan(plant.cash.discounted_payback_years)}) {
      values.emplace_back(value);
    }
    writer.WriteRecord(values);
  }
  writer.Flush();
  if (!writer.Good()) throw WriteError("cannot write the output");
}

void PlotSweep(const std::string& path, const std::vector<PlantCase>& plants,
               const std::vector<double>& design_flows, std::string_view flow_unit) {
  output::PlotCurve lcoe{
      .label = "levelized cost of energy", .x = {}, .y = {}, .right_axis = false};
  output::PlotCurve cost{.label = "initial cost", .x = {}, .y = {}, .right_axis = true};
  for (std::size_t i = 0; i < plants.size(); ++i) {
    const double x = design_flows.empty() ? FromSi(plants[i].capacity.si(), "kW") : design_flows[i];
    lcoe.x.push_back(x);
    lcoe.y.push_back(plants[i].cash.lcoe_per_kwh);
    cost.x.push_back(x);
    cost.y.push_back(plants[i].initial_cost / 1e6);
  }
  output::PlotSpec spec{.title = "Cost of energy against plant size",
                        .x_label = design_flows.empty()
                                       ? "capacity (kW)"
                                       : "design flow (" + std::string(flow_unit) + ")",
                        .y_label = "levelized cost of energy ($/kWh)",
                        .y2_label = "initial cost (million $)",
                        .curves = {lcoe, cost}};
  const std::string error = output::WritePlot(spec, path);
  if (!error.empty()) throw WriteError(error);
}

constexpr const char* kSweepInSi =
    "a sweep's table is in SI units, each column named by its unit: --unit-system us applies "
    "to the text of a single result";

void EmitWarnings(const Money& money, const std::vector<PlantCase>& plants) {
  std::set<std::string> said;
  for (const PlantCase& plant : plants) {
    for (const std::string& warning : Warnings(money, plant)) {
      if (said.insert(warning).second) std::fprintf(stderr, "warning: %s\n", warning.c_str());
    }
  }
}

void PrintHelp() {
  std::string classes = "Classes (initial capital cost in 2014 $, P in MW, H in ft):\n";
  for (const CostClass& row : CostClasses()) {
    classes += "  " + std::string(row.name) + ": " + std::string(row.formula) + "\n";
  }
  std::cout << kUsage << "\nOptions:\n"
            << OptionHelp(AllOptions()) << "\n"
            << classes << "\n"
            << SourcesHelp(CostSources());
}

// Options that only make sense together, or not at all together.
void CheckCombinations(const ParsedOptions& options) {
  const bool flows = options.Has("--flows");
  if (!flows && !options.positional().empty()) {
    throw InputError("unexpected argument " + Quoted(options.positional().front()) +
                     " (site entries go with --flows)");
  }
  for (const char* name : {"--load", "--gallons", "--keep", "--residual-flow", "--min-flow",
                           "--min-fraction", "--efficiency", "--jets"}) {
    if (options.Has(name) && !flows) throw InputError(std::string(name) + " needs --flows");
  }
  int energy_sources = 0;
  for (const char* name : {"--annual-energy", "--capacity-factor", "--flows"}) {
    energy_sources += options.Has(name);
  }
  if (energy_sources > 1) {
    throw InputError("--annual-energy, --capacity-factor and --flows exclude each other");
  }
  const bool by_capacity = options.Has("--sweep-capacity");
  const bool by_design = options.Has("--sweep-design");
  if (by_capacity && by_design) {
    throw InputError("--sweep-capacity and --sweep-design exclude each other");
  }
  if (by_design && !flows) throw InputError("--sweep-design needs --flows");
  if (by_design && options.Has("--capacity")) {
    throw InputError(
        "--capacity and --sweep-design exclude each other: each design flow gives "
        "its own capacity");
  }
  if (by_capacity && !options.Has("--capacity-factor")) {
    throw InputError("--sweep-capacity needs --capacity-factor (each size's energy)");
  }
  if (by_capacity && options.Has("--cost")) {
    throw InputError("--cost and --sweep-capacity exclude each other: one cost is one size");
  }
  if (!by_capacity && !by_design) {
    if (options.Has("--plot")) {
      throw InputError("--plot draws a sweep: give --sweep-capacity or --sweep-design");
    }
    if (options.Has("--csv")) {
      throw InputError("--csv writes a sweep: give --sweep-capacity or --sweep-design");
    }
  }
  if (const std::optional<std::string> plot = options.Value("--plot")) {
    if (const std::string error = output::CheckPlotPath(*plot); !error.empty()) {
      throw InputError("--plot: " + error);
    }
    if (*plot == "-" && (options.Has("--json") || options.Has("--csv"))) {
      throw InputError("--plot - shows the plot on the terminal: not with --json or --csv");
    }
  }
}

// The plants a run costs: one, or one per point of a sweep (with its design flow for
// --sweep-design).
struct Plants {
  std::vector<PlantCase> cases;
  std::vector<double> design_flows;  // the record's unit
  std::string flow_unit;
  std::vector<std::string> warnings;  // the energy command's, with --flows
};

Plants FlowPlants(const ParsedOptions& options, const Money& money, Length head,
                  std::optional<Power> capacity) {
  const SiteEnergyRun run = FlowEnergy(options);
  Plants plants{
      .cases = {}, .design_flows = {}, .flow_unit = run.flow_unit, .warnings = run.warnings};
  const bool sweep = options.Has("--sweep-design");
  for (const DesignFlowEnergy& energy : run.points) {
    const Power size = capacity ? *capacity : Power::Si(energy.rated_power_kw * 1e3);
    if (!(size.si() > 0.0)) throw InputError("--flows: the site gives no power at its design flow");
    plants.cases.push_back(Evaluate(money, size, head, energy.annual_energy_mwh * 1e3));
    if (sweep) plants.design_flows.push_back(energy.design_flow);
  }
  return plants;
}

Plants CapacityPlants(const std::string& range, const Money& money, Length head,
                      double capacity_factor) {
  Plants plants;
  for (double watts : SweepPoints("--sweep-capacity", range, [](std::string_view part) {
         return ParseQuantity("--sweep-capacity", part, UnitKind::kPower, "kW");
       })) {
    const Power size = Power::Si(watts);
    plants.cases.push_back(
        Evaluate(money, size, head, FromSi(size.si(), "kW") * kHoursPerYear * capacity_factor));
  }
  return plants;
}

Plants ReadPlants(const ParsedOptions& options, const Money& money) {
  const Length head = *[&] {
    options.RequireGiven("--head");
    return options.Positive<Length>("--head", "m");
  }();
  const std::optional<Power> capacity = options.Positive<Power>("--capacity", "kW");
  if (!capacity && !options.Has("--flows") && !options.Has("--sweep-capacity")) {
    options.RequireGiven("--capacity");
  }
  const std::optional<Energy> annual_energy = options.Positive<Energy>("--annual-energy", "MWh");
  const std::optional<double> capacity_factor = options.Share("--capacity-factor");
  if (capacity_factor && !(*capacity_factor > 0.0 && *capacity_factor <= 1.0)) {
    throw InputError("--capacity-factor takes a share above 0 and at most 1, not " +
                     Quoted(*options.Value("--capacity-factor")));
  }
  if (options.Has("--flows")) return FlowPlants(options, money, head, capacity);
  if (const std::optional<std::string> range = options.Value("--sweep-capacity")) {
    return CapacityPlants(*range, money, head, *capacity_factor);
  }
  std::optional<double> kwh;
  if (annual_energy) kwh = annual_energy->si() / kJoulesPerKwh;
  if (capacity_factor) kwh = FromSi(capacity->si(), "kW") * kHoursPerYear * *capacity_factor;
  Plants plants;
  plants.cases.push_back(Evaluate(money, *capacity, head, kwh));
  return plants;
}

int Run(int argc, char** argv) {
  const ParsedOptions options =
      ParseOptions(AllOptions(), argc, argv, engineering::IsEntryArgument);
  if (options.Has("--help") || options.Has("-h")) {
    PrintHelp();
    return 0;
  }
  CheckCombinations(options);
  const std::string_view systems[] = {"si", "us"};
  const output::UnitSystem system = options.Choice("--unit-system", systems) == "us"
                                        ? output::UnitSystem::kUs
                                        : output::UnitSystem::kSi;
  const Money money = ReadMoney(options);
  const Plants plants = ReadPlants(options, money);
  if (!options.Has("--sweep-capacity") && !options.Has("--sweep-design")) {
    output::ResultReport report = Report(money, plants.cases.front());
    for (const std::string& warning : plants.warnings) report.Warn(warning);
    if (!report.Write(stdout, options.Has("--json"), system)) {
      throw WriteError("cannot write the output");
    }
    return 0;
  }
  for (const std::string& warning : plants.warnings) {
    std::cerr << "warning: " << warning << '\n';
  }
  EmitWarnings(money, plants.cases);
  if (system == output::UnitSystem::kUs && !options.Has("--json") && !options.Has("--csv")) {
    std::fprintf(stderr, "warning: %s\n", kSweepInSi);
  }
  if (const std::optional<std::string> plot = options.Value("--plot")) {
    PlotSweep(*plot, plants.cases, plants.design_flows, plants.flow_unit);
    if (*plot == "-") return 0;
  }
  WriteSweep(options, plants.cases, plants.design_flows, plants.flow_unit);
  return 0;
}

}  // namespace

int RunCostCommand(int argc, char** argv) {
  return RunCommand("cost", [&] { return Run(argc, argv); });
}

nlohmann::ordered_json CostJson(std::span<const std::string> arguments,
                                const engineering::WarningSink& warn) {
  ArgumentList argv("cost", arguments);
  const ParsedOptions options =
      ParseOptions(AllOptions(), argv.argc(), argv.argv(), engineering::IsEntryArgument);
  for (std::string_view refused :
       {"--help", "-h", "--sweep-capacity", "--sweep-design", "--plot", "--csv"}) {
    if (options.Has(refused)) {
      throw InputError(std::string(refused) + ": one plant only, as --json gives it");
    }
  }
  CheckCombinations(options);
  const std::string_view systems[] = {"si", "us"};
  options.Choice("--unit-system", systems);  // checked as the command checks it
  const Money money = ReadMoney(options);
  const Plants plants = ReadPlants(options, money);
  output::ResultReport report = Report(money, plants.cases.front());
  for (const std::string& warning : plants.warnings) report.Warn(warning);
  PassWarnings(report, warn);
  return report.Json();
}

}  // namespace commands
