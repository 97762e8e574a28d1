#include "commands/pipe_command.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/argument_list.h"
#include "commands/command_run.h"
#include "commands/option_spec.h"
#include "engineering/pipe_design.h"
#include "engineering/pipe_sizing.h"
#include "engineering/pipe_water.h"
#include "output/plot.h"
#include "output/record_writer.h"
#include "output/result_report.h"

namespace commands {

using namespace engineering;
using namespace output;
namespace {

constexpr std::string_view kUsage =
    "usage: weirwise pipe --flow Q --gross-head H --length L --diameter D|auto [options]\n"
    "Sizes a penstock: friction (Darcy-Weisbach with Colebrook-White, or Hazen-Williams or\n"
    "Manning) and fittings' losses, net head and pipe efficiency; the water hammer when the\n"
    "turbine's valve or nozzle closes; the wall thickness the maximum head needs. Quantities take\n"
    "a unit after the number (70L/s, 190mm, 4s, 400MPa); a bare number is in the unit the option\n"
    "names. Shares are fractions (0.1) or percents (10%).\n";

constexpr OptionSpec kOptions[] = {
    {.name = "--flow", .value = "Q", .help = "design flow (m3/s; or 70L/s, 2.5cfs, 1100gpm)"},
    {.name = "--gross-head", .value = "H", .help = "gross head (m; or 72ft)"},
    {.name = "--length", .value = "L", .help = "pipe length (m)"},
    {.name = "--diameter",
     .value = "D|auto",
     .help = "inside diameter (m; or 190mm, 7.5in), or auto"},
    {.name = "--material",
     .value = "M",
     .help = "steel, steel-old, ductile-iron, cast-iron, concrete, pvc, hdpe, grp (steel)"},
    {.name = "--roughness", .value = "K", .help = "wall roughness (m; default from the material)"},
    {.name = "--thickness", .value = "T", .help = "wall thickness to check (m; or 6mm)"},
    {.name = "--water-temperature", .value = "C", .help = "water temperature (degrees C; 10)"},
    {.name = "--viscosity", .value = "NU", .help = "kinematic viscosity (m2/s; or 1.31cSt)"},
    {.name = "--fitting",
     .value = "NAME[xN]",
     .help = "a fitting, N of them; repeats",
     .repeats = true},
    {.name = "--minor-k",
     .value = "K",
     .help = "a sum of loss coefficients added to the fittings'"},
    {.name = "--friction", .value = "LAW", .help = "darcy, hazen-williams or manning (darcy)"},
    {.name = "--hazen-williams-c", .value = "C", .help = "Hazen-Williams C (from the material)"},
    {.name = "--manning-n", .value = "N", .help = "Manning n (from the material)"},
    {.name = "--closure-time",
     .value = "T",
     .help = "valve or nozzle closure time (s; none: faster than 2L/a)"},
    {.name = "--closure-fraction", .value = "F", .help = "share of the flow stopped (1)"},
    {.name = "--slow-closure",
     .value = "allievi|michaud",
     .help = "formula for a closure slower than 2L/a (allievi)"},
    {.name = "--restraint-factor", .value = "F", .help = "pipe restraint factor c (1)"},
    {.name = "--elastic-modulus", .value = "E", .help = "wall's elastic modulus (MPa; or 206GPa)"},
    {.name = "--tensile-strength", .value = "S", .help = "wall's tensile strength (MPa; or 58ksi)"},
    {.name = "--safety-factor", .value = "F", .help = "safety factor on the tensile strength"},
    {.name = "--joint-efficiency", .value = "F", .help = "joint (weld) efficiency (1)"},
    {.name = "--corrosion", .value = "C", .help = "corrosion allowance (m; or 1.5mm; 0)"},
    {.name = "--max-loss",
     .value = "F",
     .help = "losses allowed for --diameter auto, share of the gross head (0.1)"},
    {.name = "--continuous", .help = "--diameter auto: any diameter, not a nominal size"},
    {.name = "--sweep-diameter",
     .value = "FROM:TO:STEP",
     .help = "a table of losses over diameters (m; or 100mm:500mm:10mm)"},
    {.name = "--plot", .value = "FILE|-", .help = "plot the sweep (.png, .svg, .pdf; - terminal)"},
    {.name = "--json", .help = "one JSON object (a sweep: one per line)"},
    {.name = "--csv", .help = "the sweep as comma-separated values"},
    {.name = "--unit-system", .value = "si|us", .help = "units of the text (si)"},
    {.name = "--help", .help = "this help"},
    {.name = "-h", .help = "this help"},
};

constexpr long kMostSweepPoints = 100000;

struct Range {
  double from, to, step;
};

Range ParseSweep(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
    throw InputError("--sweep-diameter takes FROM:TO:STEP, not " + Quoted(text));
  }
  const auto length = [&](std::string_view part) {
    return Parse<Length>("--sweep-diameter", part, "m").si();
  };
  const Range range{length(std::string_view(text).substr(0, first)),
                    length(std::string_view(text).substr(first + 1, second - first - 1)),
                    length(std::string_view(text).substr(second + 1))};
  if (!(range.from > 0.0) || !(range.to > 0.0)) {
    throw InputError("--sweep-diameter " + Quoted(text) + ": diameters must be above 0");
  }
  if (!(range.step > 0.0) || range.to < range.from) {
    throw InputError("--sweep-diameter " + Quoted(text) +
                     ": the step must be above 0 and FROM no more than TO");
  }
  if ((range.to - range.from) / range.step > kMostSweepPoints) {
    throw InputError("--sweep-diameter " + Quoted(text) + " has more than " +
                     std::to_string(kMostSweepPoints) + " diameters");
  }
  return range;
}

double PositiveNumber(const ParsedOptions& options, std::string_view name, double fallback) {
  const std::optional<double> value = options.Number(name);
  if (value && !(*value > 0.0)) throw InputError(std::string(name) + " must be above 0");
  return value.value_or(fallback);
}

double ShareWithin(const ParsedOptions& options, std::string_view name, double fallback,
                   bool zero_allowed) {
  const std::optional<double> value = options.Share(name);
  if (!value) return fallback;
  if (*value > 1.0 || *value < 0.0 || (!zero_allowed && *value == 0.0)) {
    throw InputError(
        std::string(name) +
        (zero_allowed ? " takes a share from 0 to 1" : " takes a share above 0 and at most 1") +
        ", not " + Quoted(*options.Value(name)));
  }
  return *value;
}

PipeInput ReadInput(const ParsedOptions& options) {
  PipeInput input;
  input.flow_m3_s = options.Required<Flow>("--flow", "m3/s").si();
  input.gross_head_m = options.Required<Length>("--gross-head", "m").si();
  input.length_m = options.Required<Length>("--length", "m").si();
  if (!(input.flow_m3_s > 0.0)) throw InputError("--flow must be above 0");
  if (!(input.gross_head_m > 0.0)) throw InputError("--gross-head must be above 0");
  if (!(input.length_m > 0.0)) throw InputError("--length must be above 0");

  input.material = &FindPipeMaterial(options.Value("--material").value_or("steel"), "--material");
  input.roughness_m = options.Get<Length>("--roughness", "m")
                          .value_or(Length::Si(input.material->roughness_m))
                          .si();
  if (input.roughness_m < 0.0) throw InputError("--roughness must be 0 or more");

  if (options.Has("--viscosity") && options.Has("--water-temperature")) {
    throw InputError("--viscosity and --water-temperature exclude each other");
  }
  const Water water =
      WaterAt(options.Get<Temperature>("--water-temperature", "C").value_or(Temperature::Si(10.0)),
              "--water-temperature");
  input.density_kg_m3 = water.density_kg_m3;
  input.viscosity_m2_s =
      options.Positive<Viscosity>("--viscosity", "m2/s").value_or(water.viscosity).si();

  constexpr std::string_view kLaws[] = {"darcy", "hazen-williams", "manning"};
  const std::string law = options.Choice("--friction", kLaws).value_or("darcy");
  input.friction = law == "darcy"            ? FrictionLaw::kDarcy
                   : law == "hazen-williams" ? FrictionLaw::kHazenWilliams
                                             : FrictionLaw::kManning;
  input.hazen_williams_c =
      PositiveNumber(options, "--hazen-williams-c", input.material->hazen_williams_c);
  input.manning_n = PositiveNumber(options, "--manning-n", input.material->manning_n);
  if (input.friction == FrictionLaw::kManning && input.manning_n <= 0.0) {
    throw InputError("--manning-n is needed: the material table has no Manning n for " +
                     std::string(input.material->name));
  }

  input.fittings = options.Values("--fitting");
  const std::optional<double> minor_k = options.Number("--minor-k");
  if (minor_k && *minor_k < 0.0) throw InputError("--minor-k must be 0 or more");
  input.extra_k = minor_k.value_or(0.0);

  if (const auto closure = options.Positive<Duration>("--closure-time", "s")) {
    input.closure_time_s = closure->si();
  }
  input.closure_fraction = ShareWithin(options, "--closure-fraction", 1.0, false);
  constexpr std::string_view kSlow[] = {"allievi", "michaud"};
  input.slow = options.Choice("--slow-closure", kSlow).value_or("allievi") == "michaud"
                   ? SlowClosure::kMichaud
                   : SlowClosure::kAllievi;
  input.restraint_factor = PositiveNumber(options, "--restraint-factor", 1.0);
  input.elastic_modulus_pa = options.Positive<Pressure>("--elastic-modulus", "MPa")
                                 .value_or(Pressure::Si(input.material->elastic_modulus_pa))
                                 .si();
  input.tensile_strength_pa = options.Positive<Pressure>("--tensile-strength", "MPa")
                                  .value_or(Pressure::Si(input.material->tensile_strength_pa))
                                  .si();
  input.safety_factor = PositiveNumber(options, "--safety-factor", input.material->safety_factor);
  // Below 1 the allowed stress would pass the strength the wall breaks at.
  if (options.Has("--safety-factor") && input.safety_factor < 1.0) {
    throw InputError("--safety-factor must be at least 1 (the wall's stress at most its strength)");
  }
  input.joint_efficiency = ShareWithin(options, "--joint-efficiency", 1.0, false);
  const std::optional<Length> corrosion = options.Get<Length>("--corrosion", "m");
  if (corrosion && corrosion->si() < 0.0) throw InputError("--corrosion must be 0 or more");
  input.corrosion_m = corrosion.value_or(Length::Si(0.0)).si();
  if (const auto thickness = options.Positive<Length>("--thickness", "m")) {
    input.thickness_m = thickness->si();
    if (input.corrosion_m >= *input.thickness_m) {
      throw InputError("--corrosion must be less than --thickness");
    }
  }
  return input;
}

constexpr Display kMetres{.si_unit = "m", .us_unit = "ft", .digits = 4};
constexpr Display kMillimetres{.si_unit = "mm", .us_unit = "in", .digits = 4};
constexpr Display kPlain{.si_unit = "", .us_unit = "", .digits = 4};

void ReportDesign(ResultReport& report, const PipeInput& input, const PipeDesign& design,
                  double economic_m) {
  const Hydraulics& h = design.hydraulics;
  report.Text("material", "material", std::string(input.material->name));
  report.Number("diameter_m", "diameter", h.diameter_m, kMillimetres);
  report.Number("economic_diameter_m", "economic diameter (Sarkaria)", economic_m, kMillimetres);
  report.Number("velocity_m_s", "velocity", h.velocity_m_s,
                {.si_unit = "m/s", .us_unit = "ft/s", .digits = 4});
  report.Number("reynolds", "Reynolds number", h.reynolds,
                {.si_unit = "", .us_unit = "", .digits = 5});
  report.Number("friction_factor", "friction factor", h.friction_factor, kPlain);
  report.Number("friction_loss_m", "friction loss", h.friction_loss_m, kMetres);
  report.Number("minor_loss_m", "fittings' loss", h.minor_loss_m, kMetres);
  report.Number("net_head_m", "net head", h.net_head_m, kMetres);
  report.Number("pipe_efficiency", "pipe efficiency", h.pipe_efficiency, kPlain);
  report.Number("wave_speed_m_s", "wave speed", design.wave_speed_m_s,
                {.si_unit = "m/s", .us_unit = "ft/s", .digits = 4});
  report.Number("critical_time_s", "critical closure time 2L/a", design.critical_time_s,
                {.si_unit = "s", .us_unit = "s", .digits = 4});
  report.Text("closure", "closure",
              std::isnan(design.wave_speed_m_s) ? "not worked out: no wave speed without a wall"
              : !input.closure_time_s           ? "taken as faster than 2L/a: the Joukowsky rise"
              : design.joukowsky                ? "no slower than 2L/a: the Joukowsky rise"
              : input.slow == SlowClosure::kMichaud ? "slower than 2L/a: Michaud's formula"
                                                    : "slower than 2L/a: Allievi's formula");
  report.Number("surge_head_m", "surge head", design.surge_head_m, kMetres);
  report.Number("max_head_m", "maximum head", design.max_head_m, kMetres);
  report.Number("wall_thickness_m", "wall for the wave speed (" + design.wall_basis + ")",
                design.wall_m, kMillimetres);
  report.Number("required_thickness_m", "required thickness", design.required_thickness_m,
                kMillimetres);
  report.Number("handling_thickness_m", "handling thickness", design.handling_thickness_m,
                kMillimetres);
  if (design.thickness_ok) report.Flag("thickness_ok", "thickness ok", *design.thickness_ok);
  if (input.thickness_m && design.thickness_ok && !*design.thickness_ok) {
    if (design.quickest_closure_s) {
      report.Number("quickest_closure_s", "quickest closure the wall stands",
                    *design.quickest_closure_s, {.si_unit = "s", .us_unit = "s", .digits = 4});
    } else {
      report.Null("quickest_closure_s", "quickest closure the wall stands", "none");
    }
  }
  std::vector<std::vector<Cell>> rows;
  const double head = h.velocity_m_s * h.velocity_m_s / (2.0 * kGravity);
  for (const Fitting& fitting : h.fittings) {
    const std::string name =
        fitting.count > 1 ? fitting.name + "x" + std::to_string(fitting.count) : fitting.name;
    rows.push_back({name, fitting.k * fitting.count, fitting.k * fitting.count * head});
  }
  if (input.extra_k > 0.0) rows.push_back({"minor-k", input.extra_k, input.extra_k * head});
  if (rows.empty()) {
    report.JsonOnly("fittings", nlohmann::ordered_json::array());  // no empty table in the text
  } else {
    report.Table("fittings", "fittings",
                 {{.key = "name", .label = "fitting", .display = {}},
                  {.key = "k", .label = "K", .display = kPlain},
                  {.key = "loss_m", .label = "loss", .display = kMetres}},
                 rows);
  }
  for (const std::string& warning : design.warnings) report.Warn(warning);
}

int RunSweep(const ParsedOptions& options, const PipeInput& input, const Range& range) {
  const std::vector<double> diameters = SweepDiameters(range.from, range.to, range.step);
  const std::vector<SweepRow> rows = SweepLosses(input, diameters);
  const std::optional<std::string> plot = options.Value("--plot");
  if (plot) {
    if (const std::string problem = CheckPlotPath(*plot); !problem.empty()) {
      throw InputError("--plot: " + problem);
    }
  }
  long over = 0;
  for (const SweepRow& row : rows) over += std::isnan(row.net_head_m) ? 1 : 0;
  if (over > 0) {
    std::cerr << "warning: at " << over << " of the " << rows.size()
              << " diameters the losses pass the gross head: no net head there\n";
  }
  const RecordFormat format = options.Has("--json")  ? RecordFormat::kJson
                              : options.Has("--csv") ? RecordFormat::kCsv
                                                     : RecordFormat::kTsv;
  if (plot && *plot == "-" && format != RecordFormat::kTsv) {
    throw InputError("--plot - shows the plot on the terminal: not with --json or --csv");
  }
  if (!plot || *plot != "-") {
    RecordWriter writer(
        stdout, format,
        {FlatColumn("diameter_m", "diameter_m"), FlatColumn("velocity_m_s", "velocity_m_s"),
         FlatColumn("friction_loss_m", "friction_loss_m"),
         FlatColumn("minor_loss_m", "minor_loss_m"), FlatColumn("net_head_m", "net_head_m"),
         FlatColumn("pipe_efficiency", "pipe_efficiency")},
        false);
    writer.WriteHeader();
    for (const SweepRow& row : rows) {
      const RecordValue values[] = {row.diameter_m,   row.velocity_m_s, row.friction_loss_m,
                                    row.minor_loss_m, row.net_head_m,   row.pipe_efficiency};
      writer.WriteRecord(values);
    }
    writer.Flush();
    if (!writer.Good()) throw WriteError("cannot write the standard output");
  }
  if (plot) {
    PlotSpec spec{.title = "Penstock losses against diameter",
                  .x_label = "diameter (m)",
                  .y_label = "head (m)",
                  .y2_label = "pipe efficiency",
                  .curves = {}};
    PlotCurve loss{.label = "losses", .x = {}, .y = {}}, net{.label = "net head", .x = {}, .y = {}};
    PlotCurve efficiency{.label = "pipe efficiency", .x = {}, .y = {}, .right_axis = true};
    for (const SweepRow& row : rows) {
      loss.x.push_back(row.diameter_m);
      loss.y.push_back(row.friction_loss_m + row.minor_loss_m);
      net.x.push_back(row.diameter_m);
      net.y.push_back(row.net_head_m);
      efficiency.x.push_back(row.diameter_m);
      efficiency.y.push_back(row.pipe_efficiency);
    }
    spec.curves = {loss, net, efficiency};
    if (const std::string problem = WritePlot(spec, *plot); !problem.empty()) {
      throw WriteError(problem);
    }
  }
  return 0;
}

// The one design (no sweep): the report the text and --json print.
ResultReport DesignReport(const ParsedOptions& options, const PipeInput& input, double max_loss) {
  options.RequireGiven("--diameter");
  const std::string diameter_text = *options.Value("--diameter");
  ResultReport report;
  double diameter = 0.0;
  if (diameter_text == "auto") {
    CheckFittings(input, 1.0);
    const SizeChoice choice = SmallestDiameter(input, max_loss, options.Has("--continuous"));
    diameter = choice.diameter_m;
    if (!choice.within) {
      char percent[32];
      std::snprintf(percent, sizeof percent, "%.4g%%", max_loss * 100.0);
      report.Warn("no diameter keeps the losses within " + std::string(percent) +
                  " of the gross head: the largest is given");
    }
    if (!options.Has("--continuous") && engineering::SizedByOutsideDiameter(*input.material)) {
      report.Warn(std::string(input.material->name) +
                  " sizes are outside diameters (ISO 161-1), taken here as the bore: the pipe's "
                  "bore is smaller by twice its wall and loses more; give --diameter as the bore "
                  "of the pipe chosen to check it");
    }
  } else {
    if (options.Has("--continuous") || options.Has("--max-loss")) {
      throw InputError("--continuous and --max-loss go with --diameter auto");
    }
    diameter = options.Positive<Length>("--diameter", "m")->si();
    CheckFittings(input, diameter);
  }
  const PipeDesign design = DesignAt(input, diameter);
  const double net =
      std::isnan(design.hydraulics.net_head_m) ? input.gross_head_m : design.hydraulics.net_head_m;
  ReportDesign(report, input, design, EconomicDiameter(input.flow_m3_s, net));
  return report;
}

UnitSystem ReadUnitSystem(const ParsedOptions& options) {
  constexpr std::string_view kSystems[] = {"si", "us"};
  return options.Choice("--unit-system", kSystems).value_or("si") == "us" ? UnitSystem::kUs
                                                                          : UnitSystem::kSi;
}

int Run(int argc, char** argv) {
  const ParsedOptions options = ParseOptions(kOptions, argc, argv);
  if (options.Has("--help") || options.Has("-h")) {
    std::cout << kUsage << "\nOptions:\n"
              << OptionHelp(kOptions) << "\nFittings: " << FittingNames() << "\n\n"
              << SourcesHelp(PipeSources());
    return 0;
  }
  if (options.Has("--json") && options.Has("--csv")) {
    throw InputError("--csv and --json exclude each other");
  }
  const UnitSystem system = ReadUnitSystem(options);
  const PipeInput input = ReadInput(options);
  const double max_loss = ShareWithin(options, "--max-loss", 0.1, false);

  if (options.Has("--sweep-diameter")) {
    if (options.Value("--diameter").value_or("auto") != "auto") {
      options.Positive<Length>("--diameter", "m");  // checked, though the sweep sets it
    }
    const Range range = ParseSweep(*options.Value("--sweep-diameter"));
    CheckFittings(input, range.from);
    if (system == UnitSystem::kUs && !options.Has("--json") && !options.Has("--csv")) {
      std::cerr << "warning: a sweep's table is in SI units, each column named by its unit: "
                   "--unit-system us applies to the text of a single result\n";
    }
    return RunSweep(options, input, range);
  }
  if (options.Has("--plot")) throw InputError("--plot draws a sweep: give --sweep-diameter");
  if (options.Has("--csv")) throw InputError("--csv writes a sweep: give --sweep-diameter");

  const ResultReport report = DesignReport(options, input, max_loss);
  if (!report.Write(stdout, options.Has("--json"), system)) {
    throw WriteError("cannot write the standard output");
  }
  return 0;
}

}  // namespace

int RunPipeCommand(int argc, char** argv) {
  return RunCommand("pipe", [&] { return Run(argc, argv); });
}

nlohmann::ordered_json PipeJson(std::span<const std::string> arguments,
                                const engineering::WarningSink& warn) {
  ArgumentList argv("pipe", arguments);
  const ParsedOptions options = ParseOptions(kOptions, argv.argc(), argv.argv());
  for (std::string_view refused : {"--help", "-h", "--sweep-diameter", "--plot", "--csv"}) {
    if (options.Has(refused)) {
      throw InputError(std::string(refused) + ": one design only, as --json gives it");
    }
  }
  ReadUnitSystem(options);  // checked as the command checks it
  const PipeInput input = ReadInput(options);
  const ResultReport report =
      DesignReport(options, input, ShareWithin(options, "--max-loss", 0.1, false));
  PassWarnings(report, warn);
  return report.Json();
}

}  // namespace commands
