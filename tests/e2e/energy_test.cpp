// `weirwise energy` as a user runs it: a site given as calc takes it, a flow record in a file,
// and the figures, tables and plots it prints or writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/file_bytes.h"
#include "console/testing/program_run.h"
#include "console/testing/temp_dir.h"

namespace {

using console::test_support::ProgramRun;
using console::test_support::TempDir;

class EnergyCommand : public ::testing::Test {
 protected:
  ProgramRun Weirwise(std::vector<std::string> arguments) {
    return console::test_support::RunProgram("weirwise", arguments, dir_.Path());
  }
  ProgramRun Energy(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "energy");
    return Weirwise(arguments);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.Path() / name, std::ios::binary) << text;
  }
  std::filesystem::path PathOf(const std::string& name) const { return dir_.Path() / name; }

 private:
  TempDir dir_{"energy-e2e"};
};

// The number after "KEY": in a JSON object.
double JsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -1e300;
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// Cell `cell`'s value in `weirwise calc`'s plain output.
std::string CalcValue(const std::string& out, int cell) {
  std::istringstream lines(out);
  std::string line;
  const std::string prefix = std::to_string(cell) + "\t";
  while (std::getline(lines, line)) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return "";
}

std::string DailyRecord(const std::string& unit, const std::string& flow, int days) {
  std::string text = "date,flow_" + unit + "\n";
  for (int day = 0; day < days; ++day) {
    char date[32];
    const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0, rest = day;
    while (rest >= month_days[month]) rest -= month_days[month++];
    std::snprintf(date, sizeof date, "2021-%02d-%02d", month + 1, rest + 1);
    text += std::string(date) + "," + flow + "\n";
  }
  return text;
}

// The rows of a 2021 record (DailyRecord's), dated a year later.
std::string NextYearsRows(const std::string& record) {
  std::string rows = record.substr(record.find('\n') + 1);
  for (std::size_t at = rows.find("2021-"); at != std::string::npos; at = rows.find("2021-", at)) {
    rows.replace(at, 4, "2022");
  }
  return rows;
}

const std::vector<std::string> kPipeSite = {"9=300", "29=1000", "22=6"};

TEST_F(EnergyCommand, ConstantDesignFlowAllYearGivesTheSheetsYearlyEnergy) {
  const ProgramRun calc = Weirwise({"calc", "9=300", "29=1000", "22=6"});
  ASSERT_EQ(calc.status, 0) << calc.err;
  Write("design.csv", DailyRecord("gpm", CalcValue(calc.out, 13), 365));
  std::vector<std::string> arguments = kPipeSite;
  arguments.insert(arguments.end(), {"--flows", "design.csv", "--json"});
  const ProgramRun run = Energy(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  const double sheet_mwh = std::stod(CalcValue(calc.out, 40));
  EXPECT_NEAR(JsonNumber(run.out, "annual_energy_mwh"), sheet_mwh, 2e-6 * sheet_mwh) << run.out;
  EXPECT_NEAR(JsonNumber(run.out, "capacity_factor"), 1.0, 1e-6);
  EXPECT_EQ(JsonNumber(run.out, "running_share"), 1.0);
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one JSON object on one line";
  EXPECT_NE(run.out.find("\"monthly_energy_mwh\": [{\"month\": \"2021-01\", \"value\": "),
            std::string::npos);
}

TEST_F(EnergyCommand, ReproducesATextbookPlantRunAllYear) {
  // Cengel and Cimbala, "Fluid Mechanics: Fundamentals and Applications" (McGraw-Hill),
  // chapter 5, example "Hydroelectric Power Generation from a Dam": 100 m3/s falls 120 m, the
  // piping loses 35 m of head, the turbine-generator is 80 % efficient; answer 66.7 MW. A year
  // of that flow must give that power, and that power for 8760 h, to the answer's 3 figures.
  Write("dam.csv", DailyRecord("m3s", "100", 365));
  const ProgramRun run =
      Energy({"10=120", "16=100", "18=35", "34=80", "35=100", "--flows", "dam.csv", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const double answer_mw = 66.7, rounding_mw = 0.05;
  EXPECT_NEAR(JsonNumber(run.out, "mean_power_kw") / 1000, answer_mw, rounding_mw) << run.out;
  EXPECT_NEAR(JsonNumber(run.out, "annual_energy_mwh"), answer_mw * 8760, rounding_mw * 8760);
  EXPECT_NEAR(JsonNumber(run.out, "capacity_factor"), 1.0, 1e-6);
}

TEST_F(EnergyCommand, PlainOutputHasTheFiguresTheCurveAndTheMonths) {
  Write("fdc.csv", "exceedance_percent,flow_cusecs\n0,4\n50,1.2\n100,0.2\n");
  std::vector<std::string> arguments = kPipeSite;
  arguments.insert(arguments.end(), {"--flows", "fdc.csv", "--csv"});
  const ProgramRun table = Energy(arguments);
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(table.out.starts_with("annual_energy_mwh,capacity_factor,running_share,"));
  // The design flow (the pipe's 0.974 cusecs at 5 ft/s) is on the curve at its own percentage.
  std::vector<std::string> lines;
  std::istringstream stream(table.out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 2u);
  std::vector<std::string> names, figures;
  std::istringstream header(lines[0]), values(lines[1]);
  for (std::string field; std::getline(header, field, ',');) names.push_back(field);
  for (std::string field; std::getline(values, field, ',');) figures.push_back(field);
  ASSERT_EQ(names.size(), figures.size());
  const auto design = std::find(names.begin(), names.end(), "design_flow_exceedance_percent");
  ASSERT_NE(design, names.end());
  const std::string design_percent = figures[static_cast<std::size_t>(design - names.begin())];
  EXPECT_NE(table.out.find("\n" + design_percent + ","), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\n\nexceedance_percent,flow_cusecs,turbine_flow_cusecs,power_kw\n0,4,"),
            std::string::npos)
      << table.out;
  EXPECT_EQ(table.out.find("month"), std::string::npos) << "a duration table has no months";

  Write("days.csv", "date,flow_cusecs\n2021-01-31,2\n2021-02-01,0.5\n");
  const ProgramRun dated = Energy({"9=300", "29=1000", "22=6", "--flows", "days.csv"});
  ASSERT_EQ(dated.status, 0) << dated.err;
  EXPECT_NE(dated.out.find("\n\nmonth\tenergy_mwh\tmean_flow_cusecs\trunning_share\n2021-01\t"),
            std::string::npos)
      << dated.out;
  EXPECT_NE(dated.out.find("\n2021-02\t"), std::string::npos);
}

struct BadInput {
  std::string record;
  std::vector<std::string> arguments;
  std::string message;
};

TEST_F(EnergyCommand, BadRecordsAndArgumentsExitTwoNamingTheCulprit) {
  const std::vector<BadInput> cases = {
      {"date,flow_m3s\n2021-01-01,0.1\n2021-01-02,x\n",
       {},
       "rec.csv:3: the flow 'x' is not a number"},
      {"date,flow_m3s\n2021-01-01,0.1\n2021-01-02,-1\n", {}, "rec.csv:3: the flow -1 is negative"},
      {"date,flow_m3s\n2021-01-02,0.1\n2021-01-01,1\n",
       {},
       "rec.csv:3: the date 2021-01-01 is before"},
      {"date,flow_m3s\n2021-01-01,0.1\n2021-01-02,1\n2021-01-05,1\n",
       {},
       "rec.csv:4: the date 2021-01-05 leaves a gap"},
      {"exceedance_percent,flow_m3s\n0,1\n50,2\n", {}, "rec.csv:3: the table is not monotonic"},
      {"", {}, "rec.csv:1: the record is empty"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"--sweep-design", "0.1:0.2:0"},
       "the step must be nonzero"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"--sweep-design", "0.2:0.1:0.05"},
       "the step must be nonzero"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--jets", "7"}, "--jets takes a whole number 1 to 6"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"--min-flow", "1", "--min-fraction", "0.2"},
       "exclude each other"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"57=1"}, "cell '57' in '57=1' is outside 1-56"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--jets", "0"}, "--jets takes a whole number 1 to 6"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"34=99", "--efficiency", "impulse"},
       "puts the curve's peak at"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--format", "xls"}, "--format takes csv"},
      {"date,flow\n2021-01-01,0.1\n", {}, "rec.csv:1: the record does not state its flow unit"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--env-flow", "q101"}, "is not 0 to 100"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"--env-flow", "monthly:months.csv"},
       "months.csv:2: the monthly table has 1 of the twelve months"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--gaps", "fill:0"}, "--gaps takes refuse"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--availability", "1.5"}, "--availability takes"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--year-start", "13"}, "--year-start takes"},
      {"x\n", {"--format", "usgs-rdb"}, "rec.csv:1: the RDB column names have no 'datetime'"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"--turbine", "pelton", "--efficiency", "impulse"},
       "--turbine and --efficiency exclude each other"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--turbine", "waterwheel"}, "--turbine takes auto"},
      {"date,flow_m3s\n2021-01-01,0.1\n",
       {"--turbine", "kaplan", "--units", "0"},
       "--units takes a whole number 1 to 100"},
      {"date,flow_m3s\n2021-01-01,0.1\n", {"--units", "2"}, "--units needs --turbine"},
      {"exceedance_percent,flow_m3s\n0,1\n100,0.1\n",
       {"--plot-years", "years.png"},
       "--plot-years needs a dated record"},
  };
  Write("months.csv", "month,flow_m3s\n1,0.01\n");
  for (const BadInput& c : cases) {
    Write("rec.csv", c.record);
    std::vector<std::string> arguments = {"10=50", "16=0.1", "--flows", "rec.csv"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = Energy(arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
  EXPECT_EQ(Energy({"10=50", "16=0.1"}).status, 2);
  const ProgramRun missing = Energy({"10=50", "16=0.1", "--flows", "nothing.csv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the flow record 'nothing.csv': no such file"),
            std::string::npos);
  std::filesystem::create_directory(PathOf("folder"));
  const ProgramRun folder = Energy({"10=50", "16=0.1", "--flows", "folder"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("'folder': it is a directory"), std::string::npos) << folder.err;
}

TEST_F(EnergyCommand, AnswersThatWouldMisleadComeWithAWarning) {
  // A quarter of a year scaled to a year; a friction loss above the head; a minimum flow above
  // the design flow; a residual flow above every flow; a design flow never reached.
  struct Case {
    std::string record;
    std::vector<std::string> arguments;
    std::string warning;
  };
  const std::string quarter = DailyRecord("m3s", "0.1", 91);
  const std::string year = DailyRecord("m3s", "0.1", 365);
  const std::vector<Case> cases = {
      {quarter, {}, "the record covers 91 days (2.99 months), less than a year"},
      {year, {"17=200"}, "the plant gives no power at its design flow"},
      {year, {"--min-flow", "0.2"}, "is above the design flow (0.1 m3/s): the plant never runs"},
      {year, {"--residual-flow", "0.2"}, "at or above every flow of the record"},
      {DailyRecord("m3s", "0.05", 365), {}, "the record never reaches the design flow"},
      {year + NextYearsRows(DailyRecord("m3s", "0.1", 181)),
       {},
       "the record covers some months more than others (January 2 times, July 1 time)"},
  };
  for (const Case& c : cases) {
    Write("rec.csv", c.record);
    std::vector<std::string> arguments = {"10=50", "16=0.1", "--flows", "rec.csv", "--json"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = Energy(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("warning: ")) << run.err;
    EXPECT_NE(run.out.find("\"warnings\": [\""), std::string::npos) << run.out;
  }
  // The quarter's own energy stands beside the scaled one.
  Write("rec.csv", quarter);
  const ProgramRun run = Energy({"10=50", "16=0.1", "--flows", "rec.csv", "--json"});
  EXPECT_NEAR(JsonNumber(run.out, "record_energy_mwh") * 365 / 91,
              JsonNumber(run.out, "annual_energy_mwh"),
              1e-6 * JsonNumber(run.out, "annual_energy_mwh"));
  EXPECT_NE(run.err.find("the record's own energy is"), std::string::npos);
}

TEST_F(EnergyCommand, DesignFlowExceedanceAndJetsAndYearsFollowTheRecord) {
  // Three days in four at or above the design flow: 75 %, not 25 %.
  Write("rec.csv",
        "date,flow_m3s\n2021-01-01,0.3\n2021-01-02,0.2\n2021-01-03,0.15\n"
        "2021-01-04,0.05\n");
  const ProgramRun run = Energy({"10=50", "16=0.1", "--flows", "rec.csv", "--json", "--jets", "1",
                                 "--efficiency", "impulse"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_DOUBLE_EQ(JsonNumber(run.out, "design_flow_exceedance_percent"), 75.0);

  // Ten whole years whose flows rise year by year: P90 <= P50 <= the wettest year, and the
  // availability scales the energy.
  std::string record = "date,flow_m3s\n";
  for (int year = 2000; year < 2010; ++year) {
    for (int month = 1; month <= 12; ++month) {
      char line[64];
      std::snprintf(line, sizeof line, "%d-%02d-01,%.3f\n", year, month, 0.01 * (year - 1999));
      record += line;
    }
  }
  Write("years.csv", record);
  const ProgramRun years = Energy({"10=50", "16=0.1", "--flows", "years.csv", "--json"});
  ASSERT_EQ(years.status, 0) << years.err;
  const double p50 = JsonNumber(years.out, "p50_energy_mwh"),
               p90 = JsonNumber(years.out, "p90_energy_mwh");
  EXPECT_LT(p90, p50);
  EXPECT_NE(years.out.find("\"wettest_year\": 2009"), std::string::npos);
  EXPECT_NE(years.out.find("\"driest_year\": 2000"), std::string::npos);
  // Water years from October are named by the year they end in: 2000 (January to September)
  // is not whole, 2001 to 2009 are, 2010 (October to December) is not.
  const ProgramRun water =
      Energy({"10=50", "16=0.1", "--flows", "years.csv", "--json", "--year-start", "10"});
  EXPECT_NE(water.out.find("\"years\": [{\"year\": 2000, "), std::string::npos) << water.out;
  EXPECT_NE(water.out.find("{\"year\": 2010, "), std::string::npos);
  EXPECT_NE(water.out.find("\"wettest_year\": 2009"), std::string::npos);
  // The CSV's table of years says which rows are part years scaled to a year.
  const ProgramRun water_csv =
      Energy({"10=50", "16=0.1", "--flows", "years.csv", "--csv", "--year-start", "10"});
  EXPECT_NE(water_csv.out.find("\nyear,energy_mwh,capacity_factor,running_share,covered_share,"
                               "whole\n2000,"),
            std::string::npos)
      << water_csv.out;
  EXPECT_NE(water_csv.out.find(",false\n2001,"), std::string::npos) << water_csv.out;
  EXPECT_NE(water_csv.out.find(",true\n2010,"), std::string::npos) << water_csv.out;
  EXPECT_TRUE(water_csv.out.ends_with(",false\n")) << water_csv.out;
  const ProgramRun available =
      Energy({"10=50", "16=0.1", "--flows", "years.csv", "--json", "--availability", "95%"});
  EXPECT_NEAR(JsonNumber(available.out, "annual_energy_mwh"),
              0.95 * JsonNumber(years.out, "annual_energy_mwh"), 1e-9 * p50);
  // Skip and refuse agree on a record without gaps.
  const ProgramRun skipped =
      Energy({"10=50", "16=0.1", "--flows", "years.csv", "--json", "--gaps", "skip"});
  EXPECT_EQ(JsonNumber(skipped.out, "annual_energy_mwh"),
            JsonNumber(years.out, "annual_energy_mwh"));
}

TEST_F(EnergyCommand, TurbineCurveTakesThePlaceOfTheSheetsTurbineEfficiency) {
  // A year at the design flow with no pipe (net head 50 m): the energy is the sheet's with its
  // 80 % turbine replaced by the curve's efficiency at the design flow, as `weirwise turbine`
  // gives it for the same head and flow.
  Write("rec.csv", DailyRecord("m3s", "0.1", 365));
  const std::vector<std::string> site = {"10=50",   "16=0.1",  "34=80",
                                         "--flows", "rec.csv", "--json"};
  const ProgramRun sheet = Energy(site);
  std::vector<std::string> arguments = site;
  arguments.insert(arguments.end(), {"--turbine", "pelton", "--jets", "2"});
  const ProgramRun pelton = Energy(arguments);
  ASSERT_EQ(pelton.status, 0) << pelton.err;
  const ProgramRun curve = Weirwise(
      {"turbine", "--head", "50", "--flow", "0.1", "--type", "pelton", "--jets", "2", "--json"});
  ASSERT_EQ(curve.status, 0) << curve.err;
  const double efficiency = JsonNumber(curve.out, "design_efficiency");
  EXPECT_NEAR(JsonNumber(pelton.out, "annual_energy_mwh"),
              JsonNumber(sheet.out, "annual_energy_mwh") * efficiency / 0.80,
              1e-5 * JsonNumber(sheet.out, "annual_energy_mwh"));
  EXPECT_NE(pelton.out.find("\"turbine\": {\"type\": \"pelton\", \"jets\": 2, \"units\": 1}"),
            std::string::npos)
      << pelton.out;

  // Low flows: three units, started one by one, run more of the time than one unit.
  std::string record = "date,flow_m3s\n";
  for (int day = 1; day <= 28; ++day) {
    char line[48];
    std::snprintf(line, sizeof line, "2021-02-%02d,%.4f\n", day, 0.1 * day / 28.0);
    record += line;
  }
  Write("low.csv", record);
  const auto share = [&](const std::string& units) {
    const ProgramRun run = Energy({"10=50", "16=0.1", "--flows", "low.csv", "--json", "--turbine",
                                   "francis", "--units", units});
    EXPECT_EQ(run.status, 0) << run.err;
    return JsonNumber(run.out, "running_share");
  };
  EXPECT_GT(share("3"), share("1"));
}

TEST_F(EnergyCommand, AnAgencysFileWithAGapIsReadByItsRuleAndItsFlagsCounted) {
  // HYDAT's export layout (m3/s): the second day has no value, the third is estimated.
  Write("hydat.csv",
        " ID,PARAM,Date,Value,SYM\n08MF005,1,2020/01/01,0.1,\n08MF005,1,2020/01/02,,B\n"
        "08MF005,1,2020/01/03,0.1,E\n08MF005,1,2020/01/04,0.1,\n");
  const std::vector<std::string> site = {"10=50", "16=0.1", "--flows", "hydat.csv", "--json"};
  const ProgramRun refused = Energy(site);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("hydat.csv:3: the flow on 2020/01/02 is missing"), std::string::npos)
      << refused.err;
  std::vector<std::string> skip = site;
  skip.insert(skip.end(), {"--gaps", "skip"});
  const ProgramRun skipped = Energy(skip);
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_DOUBLE_EQ(JsonNumber(skipped.out, "covered_share"), 0.75);
  EXPECT_NE(
      skipped.out.find("\"flagged_steps\": {\"provisional\": 0, \"estimated\": 1, \"ice\": 1}"),
      std::string::npos)
      << skipped.out;
  EXPECT_NE(skipped.out.find("\"record_format\": \"hydat-csv\""), std::string::npos);
  EXPECT_NE(skipped.err.find("1 of the record's 4 steps have no flow"), std::string::npos);
  std::vector<std::string> fill = site;
  fill.insert(fill.end(), {"--gaps", "fill:1"});
  const ProgramRun filled = Energy(fill);
  ASSERT_EQ(filled.status, 0) << filled.err;
  EXPECT_DOUBLE_EQ(JsonNumber(filled.out, "covered_share"), 1.0);
  EXPECT_DOUBLE_EQ(JsonNumber(filled.out, "annual_energy_mwh"),
                   JsonNumber(skipped.out, "annual_energy_mwh"));
}

TEST_F(EnergyCommand, SiteWithNoFlowNeverRunsAndSaysWhy) {
  // The start-up values have no flow: a plant of design flow 0, not a mistake of the record.
  Write("rec.csv", "date,flow_m3s\n2021-01-01,0.1\n2021-01-02,0.2\n");
  const ProgramRun run = Energy({"--flows", "rec.csv", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(JsonNumber(run.out, "annual_energy_mwh"), 0.0);
  EXPECT_EQ(JsonNumber(run.out, "capacity_factor"), 0.0);
  EXPECT_EQ(JsonNumber(run.out, "running_share"), 0.0);
  EXPECT_NE(run.err.find("the site's flow (cells 13-16) is not above 0"), std::string::npos);
}

TEST_F(EnergyCommand, SweepOfDesignFlowGivesEnergyRisingAndCapacityFactorFalling) {
  Write("fdc.csv", "exceedance_percent,flow_m3s\n0,0.3\n30,0.12\n70,0.05\n100,0.01\n");
  const ProgramRun run =
      Energy({"10=50", "16=0.1", "--flows", "fdc.csv", "--sweep-design", "0.04:0.2:0.04", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line,
            "design_flow_m3s,annual_energy_mwh,capacity_factor,running_share,rated_power_kw,"
            "design_flow_exceedance_percent,minimum_flow_m3s");
  std::vector<std::vector<double>> rows;
  while (std::getline(lines, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) row.push_back(std::stod(field));
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_DOUBLE_EQ(rows.back()[0], 0.2);
  // As JSON lines, each design flow carries its own warnings: only 0.4 passes the record's
  // highest flow.
  const ProgramRun json =
      Energy({"10=50", "16=0.1", "--flows", "fdc.csv", "--sweep-design", "0.2:0.4:0.2", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"design_flow_m3s\": 0.2, "), std::string::npos);
  EXPECT_NE(json.out.find("\"warnings\": []}\n{\"design_flow_m3s\": 0.4"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"warnings\": [\"the record never reaches the design flow (0.4"),
            std::string::npos)
      << json.out;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_GT(rows[i][1], rows[i - 1][1]);
    EXPECT_LT(rows[i][2], rows[i - 1][2]);
  }
}

TEST_F(EnergyCommand, PlotsTheCurveToAFileAndReportsOneThatCannotBeWritten) {
  Write("fdc.csv", "exceedance_percent,flow_m3s\n0,0.3\n100,0.01\n");
  const ProgramRun run =
      Energy({"10=50", "16=0.1", "--flows", "fdc.csv", "--plot", "curve.png", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(
      console::test_support::ReadBytes(PathOf("curve.png").string()).starts_with("\x89PNG"));
  EXPECT_NE(run.out.find("\"annual_energy_mwh\""), std::string::npos);
  const ProgramRun sweep = Energy({"10=50", "16=0.1", "--flows", "fdc.csv", "--sweep-design",
                                   "0.05:0.2:0.05", "--plot", "sweep.svg"});
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  EXPECT_NE(console::test_support::ReadBytes(PathOf("sweep.svg").string()).find("<svg"),
            std::string::npos);
  Write("days.csv", DailyRecord("m3s", "0.1", 365));
  const ProgramRun years =
      Energy({"10=50", "16=0.1", "--flows", "days.csv", "--plot-years", "years.svg"});
  ASSERT_EQ(years.status, 0) << years.err;
  EXPECT_NE(console::test_support::ReadBytes(PathOf("years.svg").string()).find("<svg"),
            std::string::npos);
  const ProgramRun refused =
      Energy({"10=50", "16=0.1", "--flows", "fdc.csv", "--plot", "no/such/dir/curve.png"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("cannot plot to 'no/such/dir/curve.png'"), std::string::npos)
      << refused.err;
}

}  // namespace
