#include "commands/batch_run.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/case_lines.h"
#include "console/escaped_text.h"

namespace commands {

using namespace engineering;
using namespace output;

BatchResult RunBatch(const WhatIfBase& base, int in_fd, WhatIfRecords& records) {
  BatchResult result;
  CaseRunner runner(base);
  CaseLines lines(in_fd, [&records] { records.Flush(); });
  std::string_view line;
  long number = 0;
  std::vector<CaseEntry> entries;
  for (;;) {
    const CaseLines::Status status = lines.Next(line, number);
    if (status == CaseLines::Status::kEnd) break;
    if (status == CaseLines::Status::kReadError) {
      result.read_error = lines.read_error();
      break;
    }
    ++result.cases;
    if (status == CaseLines::Status::kTooLong) {
      ++result.bad_cases;
      records.WriteError(number, "the line is longer than 64 KB");
      continue;
    }
    try {
      ParseCaseLine(line, entries);
    } catch (const UsageError& error) {
      ++result.bad_cases;
      records.WriteError(number, error.message());
      continue;
    }
    for (const CaseEntry& entry : entries) {
      if (entry.plain) continue;
      std::cerr << "warning: line " << number << ": "
                << console::EscapedText(MalformedEntryWarning(ParseEntry(entry.argument))) << '\n';
    }
    runner.Start();
    const CaseEntry* unanswered = nullptr;
    for (const CaseEntry& entry : entries) {
      if (!runner.CommitNumber(entry.cell, entry.number)) {
        unanswered = &entry;
        break;
      }
    }
    if (unanswered != nullptr) {
      ++result.bad_cases;
      records.WriteError(number, "the slope change of " + Quoted(unanswered->argument) +
                                     " asks which distance to keep, and no --keep answer is left");
      continue;
    }
    records.Write(runner.values(), number);
  }
  records.Flush();
  return result;
}

}  // namespace commands
