#pragma once
// The cases of --batch: lines of CELL=VALUE entries read from a file descriptor as they come,
// each at most 64 KB; blank lines and # comments are skipped.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/site_input.h"

namespace commands {

inline constexpr std::size_t kMaxCaseLineBytes = 64 * 1024;

class CaseLines {
 public:
  enum class Status { kCase, kTooLong, kEnd, kReadError };

  // `before_wait` runs before every read that may block, so that what has been computed from
  // the lines so far reaches its reader first.
  CaseLines(int fd, std::function<void()> before_wait);

  // The next case line (comments and blank lines skipped), its number counted from 1. A line
  // longer than kMaxCaseLineBytes is skipped to its end and reported as kTooLong.
  Status Next(std::string_view& line, long& number);
  int read_error() const { return read_error_; }

 private:
  bool Fill();

  int fd_;
  std::function<void()> before_wait_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  int read_error_ = 0;
  long number_ = 0;
};

// One entry of a case line, as ParseEntry reads it; its text is a view into the line.
struct CaseEntry {
  int cell = 0;
  float number = 0.0f;        // as hydro::ReadEntryNumber reads the value
  std::string_view argument;  // CELL=VALUE as given
  bool plain = true;          // the value is a plain number (engineering::IsPlainNumber)
};

// The entries of one case line, separated by blanks or tabs, into `entries` (in place of what
// it held, its storage kept for the next line). Throws UsageError naming the entry that is not
// CELL=VALUE of the entry rule, as ParseEntry does; what `entries` holds then is no case.
void ParseCaseLine(std::string_view line, std::vector<CaseEntry>& entries);

}  // namespace commands
