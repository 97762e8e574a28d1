#include "commands/case_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "hydro/entry.h"

namespace commands {

using namespace engineering;
namespace {

constexpr std::size_t kReadBytes = 256 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Blank, or a comment: nothing to compute.
bool IsNoCase(std::string_view line) {
  for (char c : line) {
    if (c == '#') return true;
    if (!IsBlank(c)) return false;
  }
  return true;
}

}  // namespace

CaseLines::CaseLines(int fd, std::function<void()> before_wait)
    : fd_(fd), before_wait_(std::move(before_wait)), buffer_(kMaxCaseLineBytes + kReadBytes + 1) {}

// Moves what is left to the front and reads more after it; false at the end or on an error.
bool CaseLines::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (before_wait_) before_wait_();
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_error_ = errno;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

CaseLines::Status CaseLines::Next(std::string_view& line, long& number) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    const std::size_t length =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                           : end_ - begin_;
    if (length > kMaxCaseLineBytes) {
      // Skip the rest of the overlong line without keeping it.
      number = ++number_;
      for (;;) {
        const void* end_of_line = std::memchr(buffer_.data() + begin_, '\n', end_ - begin_);
        if (end_of_line != nullptr) {
          begin_ =
              static_cast<std::size_t>(static_cast<const char*>(end_of_line) - buffer_.data()) + 1;
          break;
        }
        begin_ = end_;
        if (!Fill()) break;
      }
      return Status::kTooLong;
    }
    if (newline != nullptr || (eof_ && length > 0)) {
      line = std::string_view(start, length);
      begin_ += length + (newline != nullptr ? 1 : 0);
      number = ++number_;
      // Files saved by spreadsheets and Windows editors begin with a byte-order mark.
      if (number_ == 1 && line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
      if (IsNoCase(line)) continue;
      return Status::kCase;
    }
    if (!Fill()) {
      if (read_error_ != 0) return Status::kReadError;
      if (begin_ == end_) return Status::kEnd;
    }
  }
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// CELL=VALUE of one or two digits and a plain number of at most 8 characters within the entry
// range, read in one pass; false for anything else, which ParseEntry then reads (and refuses,
// or warns of).
bool ReadPlainEntry(std::string_view token, CaseEntry& entry) {
  const char* at = token.data();
  const char* const end = at + token.size();
  if (token.size() < 3 || !IsDigit(at[0])) return false;
  int cell = at[0] - '0';
  ++at;
  if (IsDigit(*at)) cell = cell * 10 + (*at++ - '0');
  if (*at++ != '=' || cell < 1 || cell > hydro::kCellCount) return false;
  if (end - at > hydro::kEntryMaxLength) return false;
  const bool negative = at < end && *at == '-';
  at += negative ? 1 : 0;
  std::uint64_t whole = 0;
  std::size_t digits = 0, decimals = 0;
  bool point = false;
  for (; at < end; ++at) {
    if (IsDigit(*at)) {
      whole = whole * 10 + static_cast<std::uint64_t>(*at - '0');
      ++digits;
      decimals += point ? 1 : 0;
    } else if (*at == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  const float number = hydro::EntryNumberOf(hydro::ShortDecimal(whole, decimals, negative));
  if (!hydro::WithinEntryRange(number)) return false;
  entry.cell = cell;
  entry.number = number;
  entry.argument = token;
  entry.plain = true;
  return true;
}

void ReadEntry(std::string_view token, CaseEntry& entry) {
  if (ReadPlainEntry(token, entry)) return;
  const Entry read = ParseEntry(token);
  entry.cell = read.cell;
  entry.number = read.number;
  entry.argument = token;
  entry.plain = IsPlainNumber(read.text);
}

}  // namespace

// The entries of the line before are overwritten in place, so that a case allocates nothing.
void ParseCaseLine(std::string_view line, std::vector<CaseEntry>& entries) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (end > at) {
      if (count == entries.size()) entries.emplace_back();
      ReadEntry(line.substr(at, end - at), entries[count++]);
    }
    at = end;
  }
  entries.resize(count);
}

}  // namespace commands
