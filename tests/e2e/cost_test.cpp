// `weirwise cost` as a user runs it: a plant's size and head, its energy given or from a flow
// record, the money options, and what it prints, sweeps and plots; and the bad inputs, each
// refused with the option it names and nothing written.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/testing/file_bytes.h"
#include "console/testing/program_run.h"
#include "console/testing/temp_dir.h"

namespace {

using console::test_support::ProgramRun;
using console::test_support::TempDir;
using nlohmann::json;

class CostCommand : public ::testing::Test {
 protected:
  ProgramRun Run(const std::string& command, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), command);
    return console::test_support::RunProgram("weirwise", arguments, dir_.Path());
  }
  ProgramRun Cost(std::vector<std::string> arguments) { return Run("cost", std::move(arguments)); }
  json CostJson(std::vector<std::string> arguments) {
    arguments.push_back("--json");
    const ProgramRun run = Cost(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.Path() / name, std::ios::binary) << text;
  }
  std::filesystem::path PathOf(const std::string& name) const { return dir_.Path() / name; }

 private:
  TempDir dir_{"cost-e2e"};
};

// A year of daily flows rising from 0.4 to 0.7 m3/s every 60 days.
std::string SawtoothYear() {
  std::string text = "date,flow_m3s\n";
  const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int day = 0; day < 365; ++day) {
    int month = 0, rest = day;
    while (rest >= month_days[month]) rest -= month_days[month++];
    char line[64];
    std::snprintf(line, sizeof line, "2021-%02d-%02d,%.4f\n", month + 1, rest + 1,
                  0.4 + 0.3 * (day % 60) / 60.0);
    text += line;
  }
  return text;
}

const std::vector<std::string> kSite = {"10=40", "16=0.5", "18=2", "34=80", "35=95"};

// 2 MW at 30 m (98.43 ft), new stream-reach: 9,605,710 x 2^0.977 x 98.43^-0.126 = $10,604,846
// of 2014; O&M 225,417 x 2^0.547 = $329,997, above 2.5 % of the cost, so $265,121.
TEST_F(CostCommand, JsonCarriesTheContractsKeysAndThePriceDependentOnesAreNullWithoutAPrice) {
  const json unpriced =
      CostJson({"--capacity", "2MW", "--head", "30m", "--capacity-factor", "50%"});
  EXPECT_NEAR(unpriced["initial_cost_usd"].get<double>(), 10'604'846, 1.0);
  EXPECT_NEAR(unpriced["annual_om_usd"].get<double>(), 0.025 * 10'604'846, 1.0);
  EXPECT_EQ(unpriced["cost_year"], 2014);
  EXPECT_NEAR(unpriced["annual_energy_j"].get<double>(), 2e3 * 8760 * 0.5 * 3.6e6, 1.0);
  // (CRF x 10,604,846 + 265,121) / 8,760,000 kWh, CRF(7 %, 30) = 0.0805864.
  EXPECT_NEAR(unpriced["lcoe_usd_per_kwh"].get<double>(),
              (0.0805864 * 10'604'846 + 265'121) / 8.76e6, 1e-6);
  for (const char* key : {"npv_usd", "benefit_cost_ratio", "irr", "simple_payback_years",
                          "discounted_payback_years"}) {
    ASSERT_TRUE(unpriced.contains(key)) << key;
    EXPECT_TRUE(unpriced[key].is_null()) << key;
  }
  EXPECT_TRUE(unpriced["warnings"].empty());

  const json priced = CostJson(
      {"--capacity", "2000", "--head", "30", "--capacity-factor", "0.5", "--price", "80/MWh"});
  EXPECT_NEAR(priced["simple_payback_years"].get<double>(),
              10'604'846 / (0.08 * 8.76e6 - 0.025 * 10'604'846), 1e-3);
  EXPECT_TRUE(priced["discounted_payback_years"].is_null());  // beyond the 30 years
  EXPECT_EQ(priced["price_usd_per_kwh"], 0.08);
  // The NPV at the IRR the command reports is 0.
  char irr[32];
  std::snprintf(irr, sizeof irr, "%.17g", priced["irr"].get<double>());
  const json at_irr = CostJson({"--capacity", "2000", "--head", "30", "--capacity-factor", "0.5",
                                "--price", "0.08", "--discount-rate", irr});
  EXPECT_NEAR(at_irr["npv_usd"].get<double>(), 0.0, 1.0);
  EXPECT_NEAR(at_irr["benefit_cost_ratio"].get<double>(), 1.0, 1e-6);
}

TEST_F(CostCommand, TextNamesTheFiguresAndTheConventions) {
  const ProgramRun run = Cost({"--capacity", "2MW", "--head", "30m", "--capacity-factor", "0.5",
                               "--price", "0.08", "--unit-system", "us"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* text : {"initial cost, $:", "10604846", "levelized cost of energy, $/kWh:",
                           "98.425 ft", "not within the life", "at the end of years 1..N"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
  // Every figure, the dollar year and the life among them, is a label with its value in one
  // column; only the closing convention is a line of its own.
  std::istringstream lines(run.out);
  std::set<std::size_t> value_columns;
  for (std::string line; std::getline(lines, line) && !line.starts_with("The initial cost");) {
    const std::size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    value_columns.insert(line.find_first_not_of(' ', colon + 1));
  }
  EXPECT_EQ(value_columns.size(), 1u) << run.out;
}

TEST_F(CostCommand, CostYearScalesByTheCpiAndOwnCostReplacesTheModel) {
  const std::vector<std::string> plant = {"--capacity", "500kW", "--head", "20m"};
  const double base = CostJson(plant)["initial_cost_usd"].get<double>();
  std::vector<std::string> later = plant;
  later.insert(later.end(), {"--cost-year", "2024"});
  const json in_2024 = CostJson(later);
  EXPECT_NEAR(in_2024["initial_cost_usd"].get<double>(), base * 313.689 / 236.736, 1e-6 * base);
  EXPECT_EQ(in_2024["cost_year"], 2024);
  std::vector<std::string> own = plant;
  own.insert(own.end(), {"--cost", "1000000", "--cost-year", "2024"});
  const json quoted = CostJson(own);
  EXPECT_EQ(quoted["initial_cost_usd"], 1e6);
  EXPECT_NEAR(quoted["annual_om_usd"].get<double>(), 25'000, 1e-6);  // the 2.5 % cap
}

TEST_F(CostCommand, MicroSiteIsWarnedOnStandardErrorAndInTheJson) {
  const ProgramRun run = Cost({"--capacity", "40kW", "--head", "15m", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.starts_with("warning: a micro-hydro site (under 100 kW)")) << run.err;
  EXPECT_EQ(json::parse(run.out)["warnings"].size(), 1u);
}

// The energy of a flow record is the energy command's, and the capacity its power at the
// design flow.
TEST_F(CostCommand, FlowRecordGivesTheEnergyCommandsEnergy) {
  Write("river.csv", SawtoothYear());
  std::vector<std::string> energy_arguments = kSite;
  energy_arguments.insert(energy_arguments.end(), {"--flows", "river.csv", "--json"});
  const ProgramRun energy = Run("energy", energy_arguments);
  ASSERT_EQ(energy.status, 0) << energy.err;
  const json site = json::parse(energy.out);
  std::vector<std::string> cost_arguments = kSite;
  cost_arguments.insert(cost_arguments.end(), {"--flows", "river.csv", "--head", "40m"});
  const json cost = CostJson(cost_arguments);
  EXPECT_NEAR(cost["annual_energy_j"].get<double>(),
              site["annual_energy_mwh"].get<double>() * 3.6e9, 1e-3 * 3.6e9);
  EXPECT_NEAR(cost["capacity_w"].get<double>(), site["rated_power_kw"].get<double>() * 1e3, 1e-3);
}

TEST_F(CostCommand, SweepsPrintARowPerSizeAndPlot) {
  const ProgramRun csv = Cost({"--head", "30m", "--capacity-factor", "0.5", "--sweep-capacity",
                               "100kW:1MW:100kW", "--price", "0.1", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 11u) << csv.out;
  EXPECT_TRUE(rows[0].starts_with("capacity_w,initial_cost_usd,annual_om_usd,")) << rows[0];
  EXPECT_TRUE(rows[10].starts_with("1000000,")) << rows[10];
  const ProgramRun us = Cost({"--head", "30m", "--capacity-factor", "0.5", "--sweep-capacity",
                              "100kW:200kW:100kW", "--unit-system", "us"});
  ASSERT_EQ(us.status, 0) << us.err;
  EXPECT_TRUE(us.out.starts_with("capacity_w\t")) << us.out;
  EXPECT_NE(us.err.find("warning: a sweep's table is in SI units"), std::string::npos) << us.err;

  Write("river.csv", SawtoothYear());
  std::vector<std::string> design = kSite;
  design.insert(design.end(), {"--flows", "river.csv", "--head", "40m", "--sweep-design",
                               "0.2:1:0.2", "--json", "--plot", "lcoe.png"});
  const ProgramRun json_lines = Cost(design);
  ASSERT_EQ(json_lines.status, 0) << json_lines.err;
  std::istringstream objects(json_lines.out);
  int count = 0;
  for (std::string line; std::getline(objects, line); ++count) {
    const json row = json::parse(line);
    EXPECT_NEAR(row["design_flow_m3s"].get<double>(), 0.2 * (count + 1), 1e-9);
    EXPECT_TRUE(row["npv_usd"].is_null());  // no price
  }
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(console::test_support::ReadBytes(PathOf("lcoe.png").string()).starts_with("\x89PNG"));

  const ProgramRun unwritable =
      Cost({"--head", "30m", "--capacity-factor", "0.5", "--sweep-capacity", "100:200:100",
            "--plot", PathOf("no/such/dir/p.png").string()});
  EXPECT_EQ(unwritable.status, 1) << unwritable.err;
  // The plot's own message, which names the file once, as the other commands give it.
  EXPECT_TRUE(unwritable.err.starts_with("weirwise cost: cannot write '")) << unwritable.err;
}

TEST_F(CostCommand, HelpGivesEveryFormulaAndSource) {
  const ProgramRun run = Cost({"--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* text :
       {"ORNL/TM-2015/471", "9,605,710 P^0.977 H^-0.126", "225,417 P^0.547", "CPI-U", "CUUR0000SA0",
        "NREL/TP-462-5173", "capital recovery factor", "--sweep-design"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
  // The three designer's commands share one layout: usage, options, formulas and sources.
  EXPECT_TRUE(run.out.starts_with("usage: weirwise cost ")) << run.out;
  EXPECT_NE(run.out.find("\nOptions:\n  --"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n\nFormulas and their sources:\n  "), std::string::npos) << run.out;
}

TEST_F(CostCommand, BadInputIsRefusedNamingTheOption) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;
  };
  const std::vector<std::string> plant = {"--capacity", "1MW", "--head", "20m"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = plant;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  Write("river.csv", SawtoothYear());
  const Case cases[] = {
      {{"--capacity", "0", "--head", "20m"}, "--capacity"},
      {{"--capacity", "-5kW", "--head", "20m"}, "--capacity"},
      {{"--capacity", "5m", "--head", "20m"}, "--capacity"},
      {{"--capacity", "nan", "--head", "20m"}, "--capacity"},
      {{"--head", "20m"}, "--capacity"},
      {{"--capacity", "1MW", "--head", "0"}, "--head"},
      {{"--capacity", "1MW", "--head", "-3ft"}, "--head"},
      {{"--capacity", "1MW"}, "--head"},
      {with({"--life", "0"}), "--life"},
      {with({"--life", "2.5"}), "--life"},
      {with({"--price", "0"}), "--price"},
      {with({"--price", "-0.05"}), "--price"},
      {with({"--price", "80/MW"}), "--price"},
      {with({"--discount-rate", "-100%"}), "--discount-rate"},
      {with({"--discount-rate", "-1.5"}), "--discount-rate"},
      {with({"--price-escalation", "-1"}), "--price-escalation"},
      {with({"--om-escalation", "-120%"}), "--om-escalation"},
      // A percent typed without its sign is not read as 700 % a year.
      {with({"--discount-rate", "7", "--capacity-factor", "0.5"}),
       "--discount-rate takes a fraction (0.07) or a percent with its sign (7%), not '7'"},
      {with({"--price-escalation", "2", "--capacity-factor", "0.5"}), "--price-escalation"},
      {with({"--class", "dam"}), "--class"},
      {with({"--cost-year", "1979"}), "--cost-year"},
      {with({"--cost-year", "2031"}), "--cost-year"},
      {with({"--cost-year", "2014.5"}), "--cost-year"},
      {with({"--cost", "0"}), "--cost"},
      {with({"--capacity-factor", "1.2"}),
       "--capacity-factor takes a share above 0 and at most 1, not '1.2'"},
      {with({"--capacity-factor", "0"}), "--capacity-factor"},
      {with({"--annual-energy", "0"}), "--annual-energy"},
      {with({"--annual-energy", "5m3/s"}), "--annual-energy"},
      {with({"--annual-energy", "100", "--capacity-factor", "0.5"}), "--annual-energy"},
      {with({"--sweep-capacity", "1MW:100kW:100kW", "--capacity-factor", "0.5"}),
       "--sweep-capacity"},
      {with({"--sweep-capacity", "100:200"}), "--sweep-capacity"},
      {with({"--sweep-design", "0.1:1:0.1"}), "--sweep-design"},
      {with({"--flows", "river.csv", "--sweep-design", "0.1:1:0.1"}), "--sweep-design"},
      {with({"--plot", "p.txt", "--sweep-capacity", "100:200:100", "--capacity-factor", "0.5"}),
       "--plot"},
      {with({"--plot", "p.png"}), "--plot"},
      {with({"--sweep-capacity", "100:200:100", "--capacity-factor", "0.5", "--json", "--plot",
             "-"}),
       "--plot - shows the plot on the terminal: not with --json or --csv"},
      {with({"--unit-system", "imperial"}), "--unit-system"},
      {with({"--flows", "missing.csv"}), "missing.csv"},
      {with({"--frobnicate"}), "--frobnicate"},
      {with({"--capacity-factor", "0.5", "--residual-flow", "0.1"}), "--residual-flow"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Cost(c.arguments);
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + " ";
    EXPECT_EQ(run.status, 2) << line << "\n" << run.err;
    EXPECT_TRUE(run.out.empty()) << line << "\n" << run.out;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << line << "\n" << run.err;
  }
}

}  // namespace
