#include "output/study_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "output/study_labels.h"
#include "output/study_plots.h"

namespace output {

using Json = nlohmann::ordered_json;

namespace {

const Json& Member(const Json& object, const char* key) {
  return StudyMember(object, key);
}

std::string Text(const Json& value) {
  return StudyPlainText(value);
}

void Heading(std::string& text, const std::string& title) {
  text += "\n" + title + "\n" + std::string(title.size(), '-') + "\n";
}

void Pairs(std::string& text, const std::vector<std::pair<std::string, std::string>>& rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  for (const auto& [label, value] : rows) {
    text += "  " + label + ":" + std::string(width + 2 - label.size(), ' ') + value + "\n";
  }
}

void Figures(std::string& text, const Json& object) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (object.is_object()) {
    for (const auto& [key, value] : object.items()) {
      if (!value.is_array() && !value.is_object()) {
        rows.emplace_back(StudyLabel(key), StudyValue(key, value));
      }
    }
  }
  Pairs(text, rows);
}

void Table(std::string& text, const Json& rows) {
  if (!rows.is_array() || rows.empty() || !rows.front().is_object()) return;
  std::vector<std::vector<std::string>> cells(1);
  for (const auto& [key, value] : rows.front().items()) cells[0].push_back(StudyLabel(key));
  for (const Json& row : rows) {
    cells.emplace_back();
    for (const auto& [key, value] : row.items()) cells.back().push_back(StudyValue(key, value));
  }
  std::vector<std::size_t> widths(cells[0].size(), 0);
  for (const auto& line : cells) {
    for (std::size_t c = 0; c < line.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], line[c].size());
    }
  }
  for (const auto& line : cells) {
    std::string row;
    for (std::size_t c = 0; c < line.size() && c < widths.size(); ++c) {
      row += "  " + line[c] + std::string(widths[c] - line[c].size(), ' ');
    }
    row.erase(row.find_last_not_of(' ') + 1);
    text += row + "\n";
  }
}

}  // namespace

std::string StudyText(const Json& study) {
  std::string text;
  const std::string name = Text(Member(study, "name"));
  text += "Site study" + (name.empty() ? std::string() : ": " + name) + "\n";
  if (const std::string place = Text(Member(study, "location")); !place.empty()) {
    text += place + "\n";
  }
  Heading(text, "Summary");
  Pairs(text, StudySummaryRows(study));
  const Json& pipe = Member(study, "pipe");
  const Json& turbine = Member(study, "turbine");
  const Json& energy = Member(study, "energy");
  const Json& cost = Member(study, "cost");

  Heading(text, "Design checks");
  for (const Json& check : Member(study, "checks")) {
    const std::string result = StudyCheckResult(check);
    char column[16];
    std::snprintf(column, sizeof column, "  %-10s", result == "fails" ? "FAILS" : result.c_str());
    text += column + Text(Member(check, "check")) + ": " + Text(Member(check, "detail")) + "\n";
  }
  Heading(text, "Warnings");
  if (Member(study, "warnings").empty()) text += "  none\n";
  for (const Json& warning : Member(study, "warnings")) text += "  " + Text(warning) + "\n";

  Heading(text, "Design flows tried");
  Table(text, Member(study, "design_sweep"));
  Heading(text, "Penstock");
  Figures(text, pipe);
  Heading(text, "Turbine");
  Figures(text, turbine);
  Heading(text, "Energy");
  Figures(text, energy);
  Json years = Json::array();
  for (const auto& [year, mwh] : EnergyByYear(energy)) {
    years.push_back({{"year", year}, {"energy_mwh", mwh}});
  }
  Table(text, years);
  Heading(text, "Cost");
  Figures(text, cost);
  Heading(text, "Each step as a command (its --json is the figures above)");
  for (const auto& [step, arguments] : Member(study, "commands").items()) {
    text += "  weirwise " + step;
    for (const Json& argument : arguments) text += " " + ShellQuoted(Text(argument));
    text += " --json\n";
  }
  Heading(text, "Sources");
  for (const Json& source : Member(study, "sources")) {
    text += "  " + Text(Member(source, "step")) + ", " + Text(Member(source, "what")) + ": " +
            Text(Member(source, "formula")) + "\n    (" + Text(Member(source, "citation")) + ")\n";
  }
  return text;
}

}  // namespace output
