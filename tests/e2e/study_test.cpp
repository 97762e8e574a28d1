// `weirwise study` as a user runs it: the example site's study against the commands it says it
// ran, the worked examples of the pipe and cost models through a site file, one field changed,
// a failed study that keeps the earlier one, bad site files, and the page as tidy and a browser
// see it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/testing/png_picture.h"
#include "console/testing/program_run.h"
#include "console/testing/temp_dir.h"

namespace {

using console::test_support::ProgramRun;
using console::test_support::RunProgram;
using console::test_support::SourceDir;
using console::test_support::TempDir;
using nlohmann::json;
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Two years of daily flows with a seasonal swing, in m3/s.
std::string DailyRecord() {
  std::string text = "date,flow_m3s\n";
  const int days_in_month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day_of_year = 0;
  for (int year = 2001; year <= 2002; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= days_in_month[month - 1]; ++day, ++day_of_year) {
        char line[64];
        std::snprintf(line, sizeof line, "%d-%02d-%02d,%.4f\n", year, month, day,
                      0.3 + 0.2 * std::cos(day_of_year * 2.0 * M_PI / 365.0) +
                          0.05 * ((day_of_year * 37) % 11) / 11.0);
        text += line;
      }
    }
  }
  return text;
}

const json kSite = {{"name", "Test Burn"},
                    {"location", "a test valley"},
                    {"gross_head", "60m"},
                    {"pipe", {{"length", 300}, {"diameter", "auto"}, {"safety_factor", 3}}},
                    {"flows", {{"path", "daily.csv"}}},
                    {"turbine", {{"type", "auto"}}},
                    {"frequency", 50},
                    {"economics", {{"price", "90/MWh"}}}};

class StudyCommand : public ::testing::Test {
 protected:
  StudyCommand() { Write(dir_.Path() / "daily.csv", DailyRecord()); }

  ProgramRun Run(const std::string& program_argument, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program_argument);
    return RunProgram("weirwise", arguments, dir_.Path());
  }
  // Writes `site` as site.json and studies it into `out` (made if need be).
  ProgramRun Study(const json& site, const std::string& out = "out") {
    Write(dir_.Path() / "site.json", site.dump(2));
    fs::create_directories(dir_.Path() / out);
    return Run("study", {"site.json", "--out", out});
  }
  json StudyJson(const json& site) {
    const ProgramRun run = Study(site);
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(Slurp(dir_.Path() / "out" / "study.json"));
  }
  const fs::path& Dir() const { return dir_.Path(); }

 private:
  TempDir dir_{"study-e2e"};
};

TEST_F(StudyCommand, EachStepIsWhatItsCommandPrintsForTheSameInputs) {
  const json study = StudyJson(kSite);
  for (const char* step : {"pipe", "turbine", "energy", "cost"}) {
    std::vector<std::string> arguments = study["commands"][step];
    arguments.push_back("--json");
    const ProgramRun run = Run(step, arguments);
    ASSERT_EQ(run.status, 0) << step << ": " << run.err;
    EXPECT_EQ(json::parse(run.out), study[step]) << step;
  }
  // The cost is of the energy's plant, and the turbine works at the pipe's net head.
  EXPECT_DOUBLE_EQ(study["cost"]["capacity_w"].get<double>(),
                   study["energy"]["rated_power_kw"].get<double>() * 1e3);
  EXPECT_DOUBLE_EQ(study["turbine"]["net_head_m"].get<double>(),
                   study["pipe"]["net_head_m"].get<double>());
  // The plotted curves: the chosen type's first, as the turbine step gave it.
  ASSERT_GE(study["turbine_curves"].size(), study["turbine"]["candidates"].size());
  EXPECT_EQ(study["turbine_curves"][0]["type"], study["turbine"]["type"]);
  EXPECT_EQ(study["turbine_curves"][0]["curve"], study["turbine"]["curve"]);
}

TEST_F(StudyCommand, TheDesignFlowIsTheSweepsCheapestAndTheMostEnergyBesideIt) {
  const ProgramRun run = Study(kSite);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const json study = json::parse(Slurp(Dir() / "out" / "study.json"));
  ASSERT_FALSE(study["warnings"].empty());  // a micro-hydro site: the cost model says so
  for (const json& warning : study["warnings"]) {
    EXPECT_NE(run.err.find("warning: " + warning.get<std::string>() + "\n"), std::string::npos);
  }
  const json& sweep = study["design_sweep"];
  ASSERT_GE(sweep.size(), 10u);
  double cheapest = INFINITY, most = -INFINITY, at_cheapest = 0.0, at_most = 0.0;
  for (const json& row : sweep) {
    if (!row["lcoe_usd_per_kwh"].is_number()) continue;
    if (row["lcoe_usd_per_kwh"].get<double>() < cheapest) {
      cheapest = row["lcoe_usd_per_kwh"].get<double>();
      at_cheapest = row["design_flow_m3_s"].get<double>();
    }
    if (row["annual_energy_mwh"].get<double>() > most) {
      most = row["annual_energy_mwh"].get<double>();
      at_most = row["design_flow_m3_s"].get<double>();
    }
  }
  EXPECT_EQ(study["design_flow_basis"], "lowest cost of energy");
  EXPECT_DOUBLE_EQ(study["design_flow_m3_s"].get<double>(), at_cheapest);
  EXPECT_DOUBLE_EQ(study["most_energy_design_flow_m3_s"].get<double>(), at_most);
  EXPECT_DOUBLE_EQ(study["cost"]["lcoe_usd_per_kwh"].get<double>(), cheapest);
}

// The pipe model's worked example (Wood et al., Surge Analysis and the Wave Plan Method,
// problem 0.2: ductile iron, 6 m of 300 mm at 2 m/s, k = 0.12 mm, nu = 1e-6 m2/s: f = 0.0169,
// a loss of 0.0689 m) and the cost model's annuity worked by hand ((A/P, 7 %, 30) = 0.0805864)
// as one site; the synchronous speed of a 50 Hz grid, 120 f / p.
TEST_F(StudyCommand, ASiteOfTheModelsWorkedExamplesReproducesTheirFigures) {
  json site = kSite;
  site["gross_head"] = 10;
  site["design_flow"] = "0.1413717m3/s";
  site["pipe"] = {{"length", "6m"},
                  {"diameter", "300mm"},
                  {"material", "ductile-iron"},
                  {"roughness", "0.12mm"},
                  {"viscosity", "1e-6m2/s"}};
  site["economics"] = {{"discount_rate", "7%"}, {"life", 30}};
  const json study = StudyJson(site);
  EXPECT_EQ(study["design_flow_basis"], "given");
  EXPECT_NEAR(study["pipe"]["velocity_m_s"].get<double>(), 2.0, 1e-5);
  EXPECT_NEAR(study["pipe"]["friction_factor"].get<double>(), 0.0169, 0.0169 * 0.01);
  EXPECT_NEAR(study["pipe"]["friction_loss_m"].get<double>(), 0.0689, 0.0689 * 0.01);
  EXPECT_NEAR(study["cost"]["capital_recovery_factor"].get<double>(), 0.0805864, 1e-7);
  EXPECT_NEAR(study["turbine"]["speed_rpm"].get<double>() * study["turbine"]["poles"].get<double>(),
              120.0 * 50.0, 1e-9);
}

TEST_F(StudyCommand, ChangingOneFieldChangesOnlyWhatDependsOnIt) {
  const json base = StudyJson(kSite);
  json renamed_site = kSite;
  renamed_site["name"] = "Other Burn";
  json renamed = StudyJson(renamed_site);
  EXPECT_EQ(renamed["name"], "Other Burn");
  renamed["name"] = base["name"];
  renamed["inputs"] = base["inputs"];
  EXPECT_EQ(renamed, base);

  json priced_site = kSite;
  priced_site["economics"]["price"] = "120/MWh";
  const json priced = StudyJson(priced_site);
  for (const char* unchanged : {"pipe", "turbine", "energy", "design_flow_m3_s"}) {
    EXPECT_EQ(priced[unchanged], base[unchanged]) << unchanged;
  }
  EXPECT_EQ(priced["cost"]["lcoe_usd_per_kwh"], base["cost"]["lcoe_usd_per_kwh"]);
  EXPECT_GT(priced["cost"]["npv_usd"].get<double>(), base["cost"]["npv_usd"].get<double>());

  json longer_site = kSite;
  longer_site["pipe"]["length"] = 600;
  const json longer = StudyJson(longer_site);
  EXPECT_NE(longer["pipe"]["friction_loss_m"], base["pipe"]["friction_loss_m"]);
}

// A plastic pipe has no tensile strength in the table: the wall cannot be worked out, and the
// check says so rather than calling the wall failed.
TEST_F(StudyCommand, AWallThatCannotBeWorkedOutIsNotKnownNotFailed) {
  json site = kSite;
  site["pipe"]["material"] = "hdpe";
  const json study = StudyJson(site);
  bool seen = false;
  for (const json& check : study["checks"]) {
    if (check["check"] != "wall thickness") continue;
    seen = true;
    EXPECT_TRUE(check["ok"].is_null()) << check;
  }
  EXPECT_TRUE(seen);
  const std::string text = Slurp(Dir() / "out" / "study.txt");
  EXPECT_NE(text.find("  not known wall thickness: not checked"), std::string::npos) << text;
  const std::string page = Slurp(Dir() / "out" / "study.html");
  EXPECT_NE(page.find("<td class=\"unknown\">not known</td>"), std::string::npos);
}

TEST_F(StudyCommand, AFailedStudyLeavesTheEarlierOneAsItWas) {
  ASSERT_EQ(Study(kSite).status, 0);
  std::vector<std::string> before;
  for (const char* name : {"study.json", "study.html", "study.txt"}) {
    before.push_back(Slurp(Dir() / "out" / name));
    EXPECT_FALSE(before.back().empty()) << name;
  }
  json broken = kSite;
  broken["flows"]["path"] = "missing.csv";
  const ProgramRun run = Study(broken);
  EXPECT_EQ(run.status, 2);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Dir() / "out")) ++files;
  EXPECT_EQ(files, 3u) << "no temporary file is left";
  int i = 0;
  for (const char* name : {"study.json", "study.html", "study.txt"}) {
    EXPECT_EQ(Slurp(Dir() / "out" / name), before[i++]) << name;
  }
}

// study.json goes in place first; study.html cannot (a directory has its name): the earlier
// study.json comes back and nothing new is left.
TEST_F(StudyCommand, AFileThatCannotBePutInPlaceIsExitOneAndTheEarlierFilesComeBack) {
  fs::create_directories(Dir() / "taken" / "study.html");
  Write(Dir() / "taken" / "study.json", "earlier\n");
  const ProgramRun run = Study(kSite, "taken");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("study.html"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(Dir() / "taken" / "study.json"), "earlier\n");
  EXPECT_FALSE(fs::exists(Dir() / "taken" / "study.txt"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Dir() / "taken")) ++files;
  EXPECT_EQ(files, 2u) << "no temporary file is left";
}

TEST_F(StudyCommand, AnOutputDirectoryThatCannotBeWrittenIsExitOne) {
  fs::create_directories(Dir() / "locked");
  Write(Dir() / "locked" / "study.json", "earlier\n");
  fs::permissions(Dir() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (access((Dir() / "locked").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  const ProgramRun run = Study(kSite, "locked");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Slurp(Dir() / "locked" / "study.json"), "earlier\n");
}

struct BadSite {
  const char* what;
  std::string text;  // the site file
  const char* message;
};

TEST_F(StudyCommand, BadSiteFilesExitTwoNamingTheFieldAndWriteNothing) {
  const std::string good = kSite.dump(2);
  const auto with = [&](const char* pointer, const json& value) {
    json site = kSite;
    site[json::json_pointer(pointer)] = value;
    return site.dump(2);
  };
  json without_head = kSite;
  without_head.erase("gross_head");
  const BadSite cases[] = {
      {"malformed", "{\n  \"name\": \"x\",\n  \"gross_head\": 60,,\n}", "site.json:3:20: not JSON"},
      {"not an object", "[1, 2]", "one JSON object"},
      {"number too large", "{\n \"gross_head\": 1e400}",
       "site.json:2:16: not JSON: number overflow"},
      {"not UTF-8", "{\"name\": \"\xff\"}", "site.json:1:11: not JSON"},
      {"unknown field", with("/pipe/lenght", 300), "pipe.lenght: unknown field"},
      {"unknown section", with("/economy", json::object()), "economy: unknown field"},
      {"wrong kind", with("/pipe/length", json::array({1})), "pipe.length: takes a number"},
      {"wrong kind of flag", with("/pipe/continuous", "yes"), "pipe.continuous: takes true"},
      {"text field", with("/name", 12), "name: takes a text"},
      {"section not an object", with("/turbine", "pelton"), "turbine: takes an object"},
      {"unit of the wrong kind", with("/pipe/length", "12kg"), "pipe.length"},
      {"a command's own check", with("/pipe/length", -5), "pipe.length must be above 0"},
      {"unknown material", with("/pipe/material", "cheese"), "pipe.material"},
      {"bad fitting", with("/pipe/fittings", json::array({"elbow-99"})), "pipe.fittings"},
      {"unknown turbine", with("/turbine/type", "windmill"), "turbine.type"},
      {"units out of range", with("/turbine/units", 0), "turbine.units"},
      {"bad rate", with("/economics/discount_rate", "seven"), "economics.discount_rate"},
      {"bad design flow", with("/design_flow", "0.2kg"), "design_flow"},
      {"bad environmental flow", with("/flows/env_flow", "sideways"), "flows.env_flow"},
      {"bad gap rule", with("/flows/gaps", "ignore"), "flows.gaps"},
      {"missing record", with("/flows/path", "nowhere.csv"), "nowhere.csv"},
      {"record not a record", with("/flows/path", "site.json"), "site.json"},
      {"no gross head", without_head.dump(), "gross_head: is needed"},
      {"gross head beyond the sheet", with("/gross_head", 100000), "gross_head must be above 0"},
      {"gross head's unit", with("/gross_head", "60kg"), "site.json: gross_head: unknown unit"},
  };
  for (const BadSite& bad : cases) {
    Write(Dir() / "site.json", bad.text);
    fs::create_directories(Dir() / "bad");
    const ProgramRun run = Run("study", {"site.json", "--out", "bad"});
    EXPECT_EQ(run.status, 2) << bad.what << ": " << run.err;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.what << ": " << run.err;
    EXPECT_TRUE(fs::is_empty(Dir() / "bad")) << bad.what;
  }
  const ProgramRun help = Run("study", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--out"), std::string::npos);
  EXPECT_EQ(Run("study", {}).status, 2);
  EXPECT_EQ(Run("study", {"a.json", "b.json"}).status, 2);
  Write(Dir() / "site.json", good);
  const ProgramRun no_dir = Run("study", {"site.json", "--out", "nowhere"});
  EXPECT_EQ(no_dir.status, 2);
  EXPECT_NE(no_dir.err.find("--out"), std::string::npos);
}

// The record's options reach the energy step; units share the design flow in the turbine and
// energy steps alike; the energy's years give the P50 and P90.
TEST_F(StudyCommand, TheRecordsOptionsAndTheUnitsReachTheirSteps) {
  json site = kSite;
  site["flows"]["env_flow"] = "q95";
  site["turbine"]["units"] = 2;
  site["design_flow"] = 0.4;
  const json study = StudyJson(site);
  EXPECT_FALSE(study["energy"]["environmental_flow"].is_null());
  EXPECT_EQ(study["energy"]["turbine"]["units"], 2);
  EXPECT_DOUBLE_EQ(study["turbine"]["design_flow_m3_s"].get<double>(), 0.2);
  EXPECT_EQ(study["energy"]["years"].size(), 2u);
  EXPECT_GE(study["energy"]["p50_energy_mwh"].get<double>(),
            study["energy"]["p90_energy_mwh"].get<double>());
}

// The energy's flows keep the record's own unit, which the report shows as a unit, not as a
// word of the label ("design flow cusecs: 19.83").
TEST_F(StudyCommand, FlowsInTheRecordsOwnUnitAreShownWithThatUnit) {
  std::string record = DailyRecord();
  record.replace(0, record.find('\n'), "date,flow_cusecs");
  Write(Dir() / "daily.csv", record);
  const ProgramRun run = Study(kSite);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = Slurp(Dir() / "out" / "study.txt");
  const std::size_t energy = text.find("\nEnergy\n");
  ASSERT_NE(energy, std::string::npos) << text;
  for (const char* key : {"design flow", "residual flow", "minimum flow"}) {
    const std::size_t at = text.find(std::string("  ") + key + ": ", energy);
    ASSERT_NE(at, std::string::npos) << key << "\n" << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with(" cusecs")) << line;
  }
  EXPECT_EQ(text.find("flow cusecs"), std::string::npos);
}

TEST_F(StudyCommand, QuantitiesAreNumbersInTheOptionsUnitsOrTextsWithUnits) {
  json in_feet = kSite;
  in_feet["gross_head"] = "196.850394ft";
  in_feet["pipe"]["length"] = "984.251969ft";
  const json metric = StudyJson(kSite);
  const json imperial = StudyJson(in_feet);
  EXPECT_NEAR(imperial["pipe"]["friction_loss_m"].get<double>(),
              metric["pipe"]["friction_loss_m"].get<double>(), 1e-6);
  EXPECT_NEAR(imperial["cost"]["lcoe_usd_per_kwh"].get<double>(),
              metric["cost"]["lcoe_usd_per_kwh"].get<double>(), 1e-6);
}

// The page carries everything it shows: no script, style sheet, picture or font from a file or
// the network, the plots inline; the text file and the page say the same design flow.
TEST_F(StudyCommand, ThePageIsSelfContainedAndSaysWhatTheJsonSays) {
  const json study = StudyJson(kSite);
  const std::string html = Slurp(Dir() / "out" / "study.html");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_EQ(html.find(" src="), std::string::npos);
  for (std::size_t at = html.find("url("); at != std::string::npos;
       at = html.find("url(", at + 1)) {
    EXPECT_EQ(html.compare(at, 5, "url(#"), 0) << "only references within the page";
  }
  // Each plot's ids are its own (a page's ids must differ).
  std::vector<std::string> ids;
  for (std::size_t at = html.find(" id=\""); at != std::string::npos;
       at = html.find(" id=\"", at + 1)) {
    ids.push_back(html.substr(at + 5, html.find('"', at + 5) - at - 5));
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  std::size_t plots = 0;
  for (std::size_t at = html.find("<svg"); at != std::string::npos;
       at = html.find("<svg", at + 1)) {
    ++plots;
  }
  EXPECT_EQ(plots, 5u);
  for (const char* heading :
       {"Summary", "Design checks", "Warnings", "Site inputs", "References"}) {
    EXPECT_NE(html.find(std::string(">") + heading + "</h2>"), std::string::npos) << heading;
  }
  const std::string citation = study["sources"][0]["citation"];
  EXPECT_NE(html.find(citation.substr(0, 20)), std::string::npos);
  char flow[32];
  std::snprintf(flow, sizeof flow, "%.4g m3/s", study["design_flow_m3_s"].get<double>());
  EXPECT_NE(html.find(flow), std::string::npos);
  EXPECT_NE(Slurp(Dir() / "out" / "study.txt").find(flow), std::string::npos);
}

TEST_F(StudyCommand, TextFromTheSiteFileIsEscapedInThePage) {
  json site = kSite;
  site["name"] = "<b>Burn</b> & \"Co\"\x01";
  StudyJson(site);
  const std::string html = Slurp(Dir() / "out" / "study.html");
  EXPECT_EQ(html.find("<b>Burn"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Burn&lt;/b&gt; &amp; &quot;Co&quot;\xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_EQ(html.find('\x01'), std::string::npos);
}

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(StudyCommand, TidyFindsNothingToSayAboutThePage) {
  if (!Installed("tidy")) GTEST_SKIP() << "tidy is not installed";
  StudyJson(kSite);
  const std::string report = (Dir() / "tidy.txt").string();
  const int status = std::system(
      ("tidy -q -e " + (Dir() / "out" / "study.html").string() + " 2>" + report).c_str());
  EXPECT_EQ(status, 0) << Slurp(report);
  EXPECT_EQ(Slurp(report), "");
}

using Picture = console::test_support::RgbaPicture;
using console::test_support::ReadPng;

// Pixels within a few levels of one colour.
int Count(const Picture& picture, int r, int g, int b) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    count += std::abs(picture.rgba[i] - r) < 12 && std::abs(picture.rgba[i + 1] - g) < 12 &&
             std::abs(picture.rgba[i + 2] - b) < 12;
  }
  return count;
}

// In a desktop and a phone's width the page is drawn with its styles and its plots, and at the
// phone's width no column of it is wider than the screen: its right margin stays blank.
TEST_F(StudyCommand, ChromiumDrawsThePageAtDesktopAndPhoneWidths) {
  if (!Installed("chromium")) GTEST_SKIP() << "chromium is not installed";
  StudyJson(kSite);
  for (const int width : {1280, 390}) {
    const fs::path shot = Dir() / ("shot-" + std::to_string(width) + ".png");
    const std::string command =
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
        "--window-size=" +
        std::to_string(width) + ",6000 --screenshot=" + shot.string() + " file://" +
        (Dir() / "out" / "study.html").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << width;
    const Picture picture = ReadPng(shot);
    ASSERT_EQ(picture.width, width);
    EXPECT_GT(Count(picture, 0x2b, 0x6c, 0xb0), width) << "the headings' rules, " << width;
    int margin_ink = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = width - 4; x < width; ++x) {
        const unsigned char* pixel = &picture.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        margin_ink += pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200;
      }
    }
    EXPECT_EQ(margin_ink, 0) << "something runs off the right edge at " << width;
  }
}

}  // namespace
