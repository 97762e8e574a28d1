#include "engineering/site_entries.h"

#include <cctype>
#include <cstdio>

#include "engineering/what_if_case.h"
#include "hydro/engine.h"
#include "hydro/entry.h"
#include "hydro/quantity_table.h"

namespace engineering {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// 1 or 2 digits naming a cell 1-56, else -1.
int CellNumber(std::string_view text) {
  if (text.empty() || text.size() > 2) return -1;
  int cell = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    cell = cell * 10 + (c - '0');
  }
  return cell >= 1 && cell <= hydro::kCellCount ? cell : -1;
}

}  // namespace

bool IsEntryArgument(std::string_view argument) {
  return !argument.starts_with("--") &&
         !(argument.starts_with("-") && argument.find('=') == std::string_view::npos);
}

void ParseEntry(std::string_view argument, Entry& entry) {
  std::size_t equals = 0;  // the first '=', found by a loop: the cell takes one or two digits
  while (equals < argument.size() && argument[equals] != '=') ++equals;
  if (equals == argument.size()) {
    throw InputError(Quoted(argument) + " is not an option or CELL=VALUE");
  }
  const std::string_view cell_text = argument.substr(0, equals);
  const std::string_view value = argument.substr(equals + 1);
  const int cell = CellNumber(cell_text);
  if (cell < 0) {
    throw InputError("cell " + Quoted(cell_text) + " in " + Quoted(argument) + " is outside 1-56");
  }
  bool entry_characters = value.size() <= static_cast<std::size_t>(hydro::kEntryMaxLength);
  for (char c : value) entry_characters = entry_characters && hydro::IsEntryCharacter(c);
  if (!entry_characters) {
    throw InputError("value " + Quoted(value) + " in " + Quoted(argument) +
                     " is not 0 to 8 characters of digits, '-' and '.'");
  }
  const float number = hydro::ReadEntryNumber(value);
  if (!hydro::WithinEntryRange(number)) {  // what TextWithinEntryRange tests
    throw InputError("value " + Quoted(value) + " in " + Quoted(argument) +
                     " is outside the entry range -9999.99 to 99999.99");
  }
  entry.cell = cell;
  // clear and append: the plain copy (assign takes the general replace, built for overlaps).
  entry.text.clear();
  entry.text.append(value);
  entry.argument.clear();
  entry.argument.append(argument);
  entry.number = number;
}

Entry ParseEntry(std::string_view argument) {
  Entry entry;
  ParseEntry(argument, entry);
  return entry;
}

float ParseGallons(std::string_view value) {
  const std::string kind = Lower(value);
  if (kind == "us") return hydro::kUsGallonFactor;
  if (kind == "uk") return hydro::kImperialGallonFactor;
  throw InputError("--gallons takes us or uk, not " + Quoted(value));
}

char ParseKeepAnswer(std::string_view value) {
  const std::string answer = Lower(value);
  if (answer != "s" && answer != "h" && answer != "v") {
    throw InputError("--keep takes S, H or V, not " + Quoted(value));
  }
  return static_cast<char>(std::toupper(answer[0]));
}

bool IsPlainNumber(std::string_view text) {
  std::size_t at = text.starts_with('-') ? 1 : 0;
  std::size_t digits = 0, points = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == '.') {
      ++points;
    } else if (text[at] >= '0' && text[at] <= '9') {
      ++digits;
    } else {
      break;
    }
  }
  return digits > 0 && points <= 1 && at == text.size();
}

std::string MalformedEntryWarning(const Entry& entry) {
  if (IsPlainNumber(entry.text)) return {};
  char value[32];
  std::snprintf(value, sizeof value, "%.9g",
                static_cast<double>(hydro::ReadEntryNumber(entry.text)));
  return "entry " + Quoted(entry.argument) + " is not a plain number: read as " + value;
}

hydro::Values StartUpValues(float gallon_factor) {
  hydro::Values values{};
  hydro::GallonFactor(values) = hydro::kUsGallonFactor;
  hydro::SetDefaultValues(values);
  hydro::GallonFactor(values) = gallon_factor;
  return values;
}

void RunEntries(const std::vector<Entry>& entries, hydro::Values& values,
                std::deque<char>& keep_answers, const WarningSink& warn) {
  const std::vector<char> answers(keep_answers.begin(), keep_answers.end());
  const WhatIfBase base = MakeBase(values, entries, answers, warn);
  values = base.values;
  keep_answers.assign(base.keep_answers.begin(), base.keep_answers.end());
}

}  // namespace engineering
