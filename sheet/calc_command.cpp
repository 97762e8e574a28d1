#include "sheet/calc_command.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/failure.h"
#include "files/batch_files.h"
#include "hydro/entry.h"
#include "hydro/quantity_table.h"

namespace sheet {
namespace {

constexpr std::string_view kUsage =
    "usage: weirwise calc [--gallons us|uk] [--load FILE] [--keep S|H|V]... [--json]\n"
    "                     [--save FILE] [--report FILE|-] [--clock \"YYYY-MM-DD HH:MM:SS\"]\n"
    "                     [CELL=VALUE ...]\n"
    "Starts from the start-up values or from a value-set file (--load), commits each\n"
    "CELL=VALUE (cell 1-56) as if typed into the grid, writes the value-set file (--save) and\n"
    "the text report (--report, - for standard output), and prints the 57 values (index 0 is\n"
    "the gallon factor). Each --keep answers one slope-lock question, in order.\n";

// Bad command lines, unanswerable questions and files that cannot be loaded: exit status 2,
// nothing written.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value-set file or report that cannot be written: exit status 1.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Entry {
  int cell = 0;
  std::string text;      // 0 to 8 entry characters
  std::string argument;  // as given, for messages
};

struct CalcOptions {
  float gallon_factor = hydro::kUsGallonFactor;
  std::deque<char> keep_answers;
  bool json = false;
  std::optional<std::string> clock;  // the report's date and time
  std::optional<std::string> load;
  std::optional<std::string> save;
  std::optional<std::string> report;  // a path, or "-" for standard output
  std::vector<Entry> entries;
  bool help = false;
};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

void SetGallons(CalcOptions& options, std::string_view value) {
  const std::string kind = Lower(value);
  if (kind == "us") {
    options.gallon_factor = hydro::kUsGallonFactor;
  } else if (kind == "uk") {
    options.gallon_factor = hydro::kImperialGallonFactor;
  } else {
    throw UsageError("--gallons takes us or uk, not " + Quoted(value));
  }
}

void AddKeepAnswer(CalcOptions& options, std::string_view value) {
  const std::string answer = Lower(value);
  if (answer != "s" && answer != "h" && answer != "v") {
    throw UsageError("--keep takes S, H or V, not " + Quoted(value));
  }
  options.keep_answers.push_back(static_cast<char>(std::toupper(answer[0])));
}

void SetJson(CalcOptions& options, std::string_view) {
  options.json = true;
}
void SetHelp(CalcOptions& options, std::string_view) {
  options.help = true;
}

int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

bool IsClockText(std::string_view text) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return false;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  return date.ok() && hour < 24 && minute < 60 && second < 60;
}

void SetClock(CalcOptions& options, std::string_view value) {
  if (!IsClockText(value)) {
    throw UsageError("--clock takes \"YYYY-MM-DD HH:MM:SS\", not " + Quoted(value));
  }
  options.clock = std::string(value);
}

void SetLoad(CalcOptions& options, std::string_view value) {
  options.load = std::string(value);
}
void SetSave(CalcOptions& options, std::string_view value) {
  options.save = std::string(value);
}
void SetReport(CalcOptions& options, std::string_view value) {
  options.report = std::string(value);
}

struct OptionRow {
  std::string_view name;
  bool takes_value;
  void (*apply)(CalcOptions&, std::string_view value);
};

constexpr OptionRow kOptions[] = {
    {.name = "--load", .takes_value = true, .apply = SetLoad},
    {.name = "--save", .takes_value = true, .apply = SetSave},
    {.name = "--report", .takes_value = true, .apply = SetReport},
    {.name = "--gallons", .takes_value = true, .apply = SetGallons},
    {.name = "--keep", .takes_value = true, .apply = AddKeepAnswer},
    {.name = "--json", .takes_value = false, .apply = SetJson},
    {.name = "--clock", .takes_value = true, .apply = SetClock},
    {.name = "--help", .takes_value = false, .apply = SetHelp},
};

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

Entry ParseEntry(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) {
    throw UsageError(Quoted(argument) + " is not an option or CELL=VALUE");
  }
  const std::string_view cell_text = argument.substr(0, equals);
  const std::string_view value = argument.substr(equals + 1);
  const int cell =
      cell_text.empty() || cell_text.size() > 2 ? -1 : Digits(cell_text, 0, cell_text.size());
  if (cell < 1 || cell > hydro::kCellCount) {
    throw UsageError("cell " + Quoted(cell_text) + " in " + Quoted(argument) + " is outside 1-56");
  }
  bool entry_characters = value.size() <= static_cast<std::size_t>(hydro::kEntryMaxLength);
  for (char c : value) entry_characters = entry_characters && hydro::IsEntryCharacter(c);
  if (!entry_characters) {
    throw UsageError("value " + Quoted(value) + " in " + Quoted(argument) +
                     " is not 0 to 8 characters of digits, '-' and '.'");
  }
  if (!hydro::TextWithinEntryRange(value)) {
    throw UsageError("value " + Quoted(value) + " in " + Quoted(argument) +
                     " is outside the entry range -9999.99 to 99999.99");
  }
  return Entry{.cell = cell, .text = std::string(value), .argument = std::string(argument)};
}

CalcOptions ParseArguments(int argc, char** argv) {
  CalcOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool looks_like_option =
        argument.starts_with("--") ||
        (argument.starts_with("-") && argument.find('=') == std::string_view::npos);
    if (!looks_like_option) {
      options.entries.push_back(ParseEntry(argument));
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionRow* row = FindOption(name);
    if (row == nullptr) throw UsageError("unknown option " + Quoted(name));
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (!row->takes_value) throw UsageError(std::string(name) + " takes no value");
      value = argument.substr(equals + 1);
    } else if (row->takes_value) {
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      value = argv[++i];
    }
    row->apply(options, value);
  }
  return options;
}

// The engine's three moments, for a run without a screen: slope-lock questions take the
// --keep answers in order, zero-slope warnings go to standard error.
class CalcScreen : public hydro::EngineScreen {
 public:
  explicit CalcScreen(std::deque<char>& answers) : answers_(answers) {}

  void SetEntry(const Entry& entry) { entry_ = &entry; }

  void GroupAboutToBeProcessed(int) override {}

  char AskSlopeLock() override {
    if (answers_.empty()) {
      throw UsageError("the slope change of " + Quoted(entry_->argument) +
                       " asks which distance to keep, and no --keep answer is left");
    }
    const char answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void ShowZeroSlopeWarning(std::string_view text) override {
    const std::size_t end = text.find_last_not_of(' ');
    std::cerr << text.substr(0, end == std::string_view::npos ? 0 : end + 1) << '\n';
  }

 private:
  std::deque<char>& answers_;
  const Entry* entry_ = nullptr;
};

// The start-up values, or a value-set file over them, loaded as F5 loads it: no
// recalculation, and the file's gallon factor wins over --gallons.
hydro::Values StartingValues(const CalcOptions& options) {
  hydro::Values values{};
  hydro::GallonFactor(values) = hydro::kUsGallonFactor;
  hydro::SetDefaultValues(values);
  hydro::GallonFactor(values) = options.gallon_factor;
  if (options.load) {
    if (int failure = files::LoadValueSetPath(*options.load, values)) {
      throw UsageError("cannot load " + Quoted(*options.load) + ": " +
                       console::FailureName(failure));
    }
    // As the grid's redraw after a load shows the slope.
    hydro::ApplySlopeDisplayRule(values);
  }
  return values;
}

// "mm-dd-yyyy" of --clock, else of the system's local date.
std::string ReportDate(const std::optional<std::string>& clock) {
  if (clock) return clock->substr(5, 2) + "-" + clock->substr(8, 2) + "-" + clock->substr(0, 4);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", &local);
  return date;
}

// --save, then --report, each exactly as F8 and F4 write them.
void WriteFiles(const CalcOptions& options, const hydro::Values& values) {
  if (options.save) {
    if (int failure = files::SaveValueSetPath(*options.save, values)) {
      throw WriteError("cannot save " + Quoted(*options.save) + ": " +
                       console::FailureName(failure));
    }
  }
  if (options.report) {
    const std::string name = files::BatchValueSetName(options.save, options.load);
    if (int failure = files::WriteReportPath(*options.report, values, name,
                                             ReportDate(options.clock), std::cout)) {
      throw WriteError("cannot write the report " + Quoted(*options.report) + ": " +
                       console::FailureName(failure));
    }
  }
}

void RunEntries(const CalcOptions& options, hydro::Values& values, CalcScreen& screen) {
  hydro::EngineState state;
  for (const Entry& entry : options.entries) {
    screen.SetEntry(entry);
    const hydro::CommitResult result =
        hydro::CommitEntry(values, state, entry.cell, entry.text, screen);
    // The grid redraws every value after a recalculation, and its display of the slope
    // cell applies the display rule again.
    if (result.recalculated) hydro::ApplySlopeDisplayRule(values);
  }
}

std::string FormatNumber(float value, std::string_view not_finite) {
  if (!std::isfinite(value)) {
    if (!not_finite.empty()) return std::string(not_finite);
    if (std::isnan(value)) return "nan";
    return value > 0 ? "inf" : "-inf";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string JsonString(std::string_view utf8) {
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string ValueLines(const hydro::Values& values) {
  std::string out;
  for (int index = 0; index < hydro::kValueCount; ++index) {
    out += std::to_string(index) + '\t' +
           FormatNumber(values[static_cast<std::size_t>(index)], "") + '\n';
  }
  return out;
}

std::string ValueJson(const hydro::Values& values) {
  std::string out =
      "{\"gallonFactor\": " + FormatNumber(hydro::GallonFactor(values), "null") + ", \"cells\": [";
  for (int cell = 1; cell <= hydro::kCellCount; ++cell) {
    if (cell > 1) out += ", ";
    out += "{\"cell\": " + std::to_string(cell) +
           ", \"label\": " + JsonString(console::Utf8FromCp437(hydro::CellLabel(cell))) +
           ", \"value\": " + FormatNumber(values[static_cast<std::size_t>(cell)], "null") + "}";
  }
  return out + "]}\n";
}

int Run(int argc, char** argv) {
  CalcOptions options = ParseArguments(argc, argv);
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  hydro::Values values = StartingValues(options);
  CalcScreen screen(options.keep_answers);
  RunEntries(options, values, screen);
  WriteFiles(options, values);
  const std::string output = options.json ? ValueJson(values) : ValueLines(values);
  std::cout << output << std::flush;
  return std::cout ? 0 : 1;
}

}  // namespace

int RunCalcCommand(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "weirwise calc: " << error.what() << '\n';
    return 2;
  } catch (const WriteError& error) {
    std::cerr << "weirwise calc: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace sheet
