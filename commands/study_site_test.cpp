// The study's messages in the site file's terms: an option named in a command's message becomes
// the field it came from, whole names only.

#include "commands/study_site.h"

#include <gtest/gtest.h>

namespace commands {
namespace {

TEST(StudySite, MessagesNameTheFieldInPlaceOfTheOption) {
  StepArguments step;
  step.Add("--flow", "1", "design_flow");
  step.Add("--min-flow", "2", "flows.min_flow");
  step.AddFlag("--continuous", "pipe.continuous");
  const struct {
    const char* message;
    const char* expected;
  } cases[] = {
      {"--flow must be above 0", "design_flow must be above 0"},
      {"--min-flow and --min-fraction exclude each other",
       "flows.min_flow and --min-fraction exclude each other"},
      {"--flows: cannot read 'x'", "--flows: cannot read 'x'"},  // a longer option is another
      {"--continuous and --max-loss go with --diameter auto",
       "pipe.continuous and --max-loss go with --diameter auto"},
      {"option --flow given twice; --flow", "option design_flow given twice; design_flow"},
  };
  for (const auto& c : cases) EXPECT_EQ(InFieldTerms(c.message, step), c.expected) << c.message;
}

// The files a site file names (its record, a monthly environmental-flow table) are found
// beside it, wherever the study runs from.
TEST(StudySite, FilesTheSiteNamesAreBesideIt) {
  const struct {
    const char* env_flow;
    const char* argument;
  } cases[] = {
      {"monthly:eflow.csv", "--env-flow=monthly:sites/burn/eflow.csv"},
      {"monthly:/data/eflow.csv", "--env-flow=monthly:/data/eflow.csv"},
      {"q95", "--env-flow=q95"},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(R"({"gross_head": 60, "pipe": {"length": 300},
        "flows": {"path": "daily.csv", "env_flow": ")") +
                             c.env_flow + R"("}})";
    const StudySite site = ParseStudySite(text, "sites/burn/site.json");
    const std::vector<std::string> expected = {"--flows=sites/burn/daily.csv", c.argument};
    EXPECT_EQ(site.flows.arguments, expected) << c.env_flow;
  }
}

}  // namespace
}  // namespace commands
