// `weirwise pipe` as a user runs it: quantities with units, the JSON keys and the text in SI or
// US units, a worked example through the command, sweeps and plots, and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/testing/program_run.h"
#include "console/testing/temp_dir.h"

namespace {

using console::test_support::ProgramRun;
using console::test_support::TempDir;
using nlohmann::json;

class PipeCommand : public ::testing::Test {
 protected:
  ProgramRun Pipe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "pipe");
    return console::test_support::RunProgram("weirwise", arguments, dir_.Path());
  }
  json PipeJson(std::vector<std::string> arguments) {
    arguments.push_back("--json");
    const ProgramRun run = Pipe(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out);
  }
  std::filesystem::path PathOf(const std::string& name) const { return dir_.Path() / name; }

 private:
  TempDir dir_{"pipe-e2e"};
};

const std::vector<std::string> kSite = {"--flow", "70L/s",    "--gross-head",
                                        "22m",    "--length", "60m"};

std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> arguments = kSite;
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// A plastic pipe has no tensile strength in the table and no handling minimum: without a wall
// there is no wave speed, so the surge is null and the closure is not called fast or slow.
TEST_F(PipeCommand, NoWallMeansNoSurgeAndSaysSo) {
  const json out =
      PipeJson(With({"--diameter", "190mm", "--material", "pvc", "--closure-time", "3s"}));
  for (const char* key : {"wave_speed_m_s", "critical_time_s", "surge_head_m", "max_head_m"}) {
    EXPECT_TRUE(out[key].is_null()) << key;
  }
  EXPECT_EQ(out["closure"], "not worked out: no wave speed without a wall");
  EXPECT_NE(out["warnings"].dump().find("no wall for the wave speed"), std::string::npos);
}

TEST_F(PipeCommand, JsonHasTheContractKeysInSiWhateverTheUnitsTyped) {
  const json metric = PipeJson(With({"--diameter", "190mm", "--safety-factor", "3", "--fitting",
                                     "entrance-sharp", "--fitting", "bend-90x2"}));
  for (const char* key :
       {"diameter_m", "economic_diameter_m", "velocity_m_s", "reynolds", "friction_factor",
        "friction_loss_m", "minor_loss_m", "net_head_m", "pipe_efficiency", "wave_speed_m_s",
        "critical_time_s", "surge_head_m", "max_head_m", "required_thickness_m",
        "handling_thickness_m", "fittings", "warnings"}) {
    EXPECT_TRUE(metric.contains(key)) << key;
  }
  EXPECT_FALSE(metric.contains("thickness_ok"));  // only with --thickness
  EXPECT_DOUBLE_EQ(metric["diameter_m"].get<double>(), 0.19);
  EXPECT_NEAR(metric["velocity_m_s"].get<double>(), 0.07 / (M_PI * 0.095 * 0.095), 1e-12);
  ASSERT_EQ(metric["fittings"].size(), 2u);
  EXPECT_EQ(metric["fittings"][1]["name"], "bend-90x2");
  const double head = std::pow(metric["velocity_m_s"].get<double>(), 2) / (2 * 9.81);
  EXPECT_NEAR(metric["fittings"][0]["loss_m"].get<double>(), 0.5 * head, 1e-12);
  EXPECT_NEAR(
      metric["minor_loss_m"].get<double>(),
      metric["fittings"][0]["loss_m"].get<double>() + metric["fittings"][1]["loss_m"].get<double>(),
      1e-12);
  EXPECT_NEAR(metric["max_head_m"].get<double>(), 22.0 + metric["surge_head_m"].get<double>(),
              1e-9);

  // The same pipe typed in US units gives the same SI figures.
  const json us = PipeJson({"--flow", "2.47203cfs", "--gross-head", "72.1785ft", "--length",
                            "196.850ft", "--diameter", "7.48031in", "--safety-factor", "3",
                            "--fitting", "entrance-sharp", "--fitting", "bend-90x2"});
  EXPECT_NEAR(us["friction_loss_m"].get<double>(), metric["friction_loss_m"].get<double>(),
              1e-4 * metric["friction_loss_m"].get<double>());
}

TEST_F(PipeCommand, TextInSiOrUsUnits) {
  const ProgramRun si = Pipe(With({"--diameter", "190mm", "--safety-factor", "3"}));
  ASSERT_EQ(si.status, 0) << si.err;
  EXPECT_NE(si.out.find("diameter:"), std::string::npos) << si.out;
  EXPECT_NE(si.out.find("190 mm"), std::string::npos) << si.out;
  EXPECT_EQ(si.out.find("fittings:"), std::string::npos) << si.out;  // none: no empty table
  const ProgramRun us =
      Pipe(With({"--diameter", "190mm", "--safety-factor", "3", "--unit-system", "us"}));
  ASSERT_EQ(us.status, 0) << us.err;
  EXPECT_NE(us.out.find("7.48 in"), std::string::npos) << us.out;
  EXPECT_NE(us.out.find(" ft"), std::string::npos) << us.out;
}

// Wood, Lingireddy, Boulos, Karney and McPherson, Surge Analysis and the Wave Plan Method,
// supplementary material, problem 0.2: ductile iron, 6 m of 300 mm at 2 m/s, k = 0.12 mm,
// nu = 1e-6 m2/s: a loss of 0.0689 m (Swamee-Jain, f = 0.0169). Colebrook-White in full is within
// Swamee and Jain's 1 % of it.
TEST_F(PipeCommand, ReproducesTheWavePlanFrictionExample) {
  const json out = PipeJson({"--flow", "0.1413716694m3/s", "--gross-head", "10m", "--length", "6m",
                             "--diameter", "300mm", "--material", "ductile-iron", "--roughness",
                             "0.12mm", "--viscosity", "1e-6m2/s"});
  EXPECT_NEAR(out["velocity_m_s"].get<double>(), 2.0, 1e-9);
  EXPECT_NEAR(out["reynolds"].get<double>(), 6.0e5, 1.0);
  EXPECT_NEAR(out["friction_factor"].get<double>(), 0.0169, 0.0169 * 0.01);
  EXPECT_NEAR(out["friction_loss_m"].get<double>(), 0.0689, 0.0689 * 0.01);
}

TEST_F(PipeCommand, LossAboveTheGrossHeadIsAWarningWithNoNetHead) {
  const ProgramRun run = Pipe(With({"--diameter", "30mm", "--json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json out = json::parse(run.out);
  EXPECT_TRUE(out["net_head_m"].is_null());
  EXPECT_TRUE(out["pipe_efficiency"].is_null());
  EXPECT_GT(out["friction_loss_m"].get<double>(), 22.0);
  bool said = false;
  for (const auto& warning : out["warnings"]) {
    said |= warning.get<std::string>().find("pass the gross head") != std::string::npos;
  }
  EXPECT_TRUE(said) << run.out;
  EXPECT_NE(run.err.find("warning: the losses"), std::string::npos) << run.err;
}

TEST_F(PipeCommand, AutoDiameterKeepsTheLossWithinTheShare) {
  for (const std::string& share : {std::string("0.1"), std::string("4%")}) {
    const double allowed = share == "0.1" ? 2.2 : 0.88;
    const json nominal = PipeJson(With({"--diameter", "auto", "--max-loss", share}));
    const double loss =
        nominal["friction_loss_m"].get<double>() + nominal["minor_loss_m"].get<double>();
    EXPECT_LE(loss, allowed);
    const json continuous =
        PipeJson(With({"--diameter", "auto", "--max-loss", share, "--continuous"}));
    EXPECT_NEAR(continuous["friction_loss_m"].get<double>(), allowed, 1e-6);
    EXPECT_LE(continuous["diameter_m"].get<double>(), nominal["diameter_m"].get<double>());
  }
  // 50 m3/s down 60 km of pipe on 2 m of head: no nominal size keeps 5 % of it.
  const ProgramRun none = Pipe({"--flow", "50", "--gross-head", "2", "--length", "60km",
                                "--diameter", "auto", "--max-loss", "5%"});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.err.find("warning: no diameter keeps the losses within 5% of the gross head: "
                          "the largest is given\n"),
            std::string::npos)
      << none.err;
  // Plastic pipe is sized by its outside diameter, taken as the bore: the warning says so.
  auto says_outside = [](const json& out) {
    for (const json& warning : out["warnings"]) {
      if (warning.get<std::string>().find("sizes are outside diameters") != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(says_outside(PipeJson(With({"--diameter", "auto", "--material", "hdpe"}))));
  EXPECT_TRUE(says_outside(PipeJson(With({"--diameter", "auto", "--material", "pvc"}))));
  EXPECT_FALSE(says_outside(PipeJson(With({"--diameter", "auto", "--material", "grp"}))));
  EXPECT_FALSE(says_outside(PipeJson(With({"--diameter", "0.19", "--material", "hdpe"}))));
}

TEST_F(PipeCommand, AThinWallFailsAndSaysWhatWouldPass) {
  const json out = PipeJson(With({"--diameter", "190mm", "--thickness", "2mm", "--corrosion",
                                  "1.5mm", "--safety-factor", "4", "--closure-time", "0.05s"}));
  EXPECT_FALSE(out["thickness_ok"].get<bool>());
  EXPECT_GT(out["required_thickness_m"].get<double>(), 0.002);
  EXPECT_GT(out["quickest_closure_s"].get<double>(), out["critical_time_s"].get<double>());
  // A closure that slow stands: the wall passes.
  const double closure = out["quickest_closure_s"].get<double>() * 1.01;
  const json slower =
      PipeJson(With({"--diameter", "190mm", "--thickness", "2mm", "--corrosion", "1.5mm",
                     "--safety-factor", "4", "--closure-time", std::to_string(closure) + "s"}));
  EXPECT_TRUE(slower["thickness_ok"].get<bool>()) << slower.dump();
}

TEST_F(PipeCommand, SweepIsATableOfLossesByDiameter) {
  const ProgramRun csv = Pipe(With({"--sweep-diameter", "20mm:500mm:1mm", "--csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line,
            "diameter_m,velocity_m_s,friction_loss_m,minor_loss_m,net_head_m,pipe_efficiency");
  int rows = 0;
  while (std::getline(lines, line)) ++rows;
  EXPECT_EQ(rows, 481);
  EXPECT_NE(csv.err.find("warning: at "), std::string::npos) << csv.err;

  const ProgramRun jsonl = Pipe(With({"--sweep-diameter", "0.02:0.5:0.01", "--json"}));
  ASSERT_EQ(jsonl.status, 0) << jsonl.err;
  std::istringstream objects(jsonl.out);
  double last_loss = 1e300;
  int count = 0;
  while (std::getline(objects, line)) {
    const json row = json::parse(line);
    EXPECT_LT(row["friction_loss_m"].get<double>(), last_loss);
    last_loss = row["friction_loss_m"].get<double>();
    if (row["friction_loss_m"].get<double>() > 22.0) {
      EXPECT_TRUE(row["net_head_m"].is_null());
    }
    ++count;
  }
  EXPECT_EQ(count, 49);

  // The sweep's table stays SI in any unit system, and says so rather than ignore the option.
  const ProgramRun us = Pipe(With({"--sweep-diameter", "0.1:0.2:0.1", "--unit-system", "us"}));
  ASSERT_EQ(us.status, 0) << us.err;
  EXPECT_TRUE(us.out.starts_with("diameter_m\t")) << us.out;
  EXPECT_NE(us.err.find("warning: a sweep's table is in SI units"), std::string::npos) << us.err;
}

TEST_F(PipeCommand, PlotsTheSweep) {
  const ProgramRun run = Pipe(With({"--sweep-diameter", "0.1:0.5:0.01", "--plot", "p.svg"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GT(std::filesystem::file_size(PathOf("p.svg")), 1000u);
  const ProgramRun nowhere =
      Pipe(With({"--sweep-diameter", "0.1:0.5:0.01", "--plot", "no/such/dir/p.png"}));
  EXPECT_EQ(nowhere.status, 1) << nowhere.err;
}

TEST_F(PipeCommand, HelpListsEveryFormulaWithItsSource) {
  const ProgramRun run = Pipe({"--help"});
  ASSERT_EQ(run.status, 0);
  for (const char* text : {"Colebrook", "Swamee", "Korteweg", "Joukowsky", "Allievi", "Michaud",
                           "Sarkaria", "Kirschmer", "International Critical Tables", "--fitting"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
  // The three designer's commands share one layout: usage, options, formulas and sources.
  EXPECT_TRUE(run.out.starts_with("usage: weirwise pipe ")) << run.out;
  EXPECT_NE(run.out.find("\nOptions:\n  --"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n\nFormulas and their sources:\n  "), std::string::npos) << run.out;
}

struct BadInput {
  std::vector<std::string> arguments;
  std::string message;
};

TEST_F(PipeCommand, BadInputExitsTwoNamingTheOption) {
  const std::vector<BadInput> cases = {
      {{"--gross-head", "22", "--length", "60", "--diameter", "0.19"}, "--flow is needed"},
      {With({}), "--diameter is needed"},
      {With({"--diameter", "0"}), "--diameter must be above 0"},
      {With({"--diameter", "-190mm"}), "--diameter must be above 0"},
      {{"--flow", "0", "--gross-head", "22", "--length", "60", "--diameter", "0.19"},
       "--flow must be above 0"},
      {{"--flow", "0.07", "--gross-head", "22", "--length", "-60", "--diameter", "0.19"},
       "--length must be above 0"},
      {With({"--diameter", "0.19", "--thickness", "0"}), "--thickness must be above 0"},
      {With({"--diameter", "0.19", "--safety-factor", "0.5"}),
       "--safety-factor must be at least 1"},
      {With({"--diameter", "0.19", "--thickness", "2mm", "--corrosion", "2mm"}),
       "--corrosion must be less than --thickness"},
      {With({"--diameter", "0.19", "--material", "copper"}), "--material takes one of"},
      {With({"--diameter", "0.19", "--fitting", "elbow"}), "--fitting takes a fitting"},
      {With({"--diameter", "0.19", "--fitting", "bend:90"}), "--fitting 'bend:90'"},
      {With({"--diameter", "0.19", "--fitting", "contraction:2"}),
       "--fitting 'contraction:2': the ratio (pipe diameter over the other's) must be below 1"},
      {With({"--diameter", "0.19", "--fitting", "bend:200:2"}),
       "--fitting 'bend:200:2': the angle must be at most 180 degrees"},
      {{"--flow", "70furlongs", "--gross-head", "22", "--length", "60", "--diameter", "0.19"},
       "--flow"},
      {{"--flow", "0.07", "--gross-head", "22", "--length", "60s", "--diameter", "0.19"},
       "--length"},
      {{"--flow", "nan", "--gross-head", "22", "--length", "60", "--diameter", "0.19"}, "--flow"},
      {With({"--diameter", "0.19", "--water-temperature", "60C"}), "--water-temperature"},
      {With({"--diameter", "0.19", "--closure-fraction", "1.5"}),
       "--closure-fraction takes a share above 0 and at most 1, not '1.5'"},
      {With({"--diameter", "0.19", "--friction", "manning", "--manning-n", "0"}),
       "--manning-n must be above 0"},
      {With({"--diameter", "0.19", "--friction", "chezy"}), "--friction takes one of"},
      {With({"--sweep-diameter", "0.5:0.1:0.01"}), "--sweep-diameter"},
      {With({"--sweep-diameter", "0.1:0.5"}), "--sweep-diameter takes FROM:TO:STEP"},
      {With({"--sweep-diameter", "0.1:0.5:0.1", "--diameter", "-1"}), "--diameter must be above 0"},
      {With({"--diameter", "0.19", "--plot", "p.png"}), "--plot draws a sweep"},
      {With({"--sweep-diameter", "0.1:0.5:0.1", "--plot", "p.txt"}), "--plot"},
      {With({"--diameter", "0.19", "--max-loss", "0.1"}), "--max-loss go with --diameter auto"},
  };
  for (const BadInput& c : cases) {
    const ProgramRun run = Pipe(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
}

}  // namespace
