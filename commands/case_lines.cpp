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

// From `at`, CELL=VALUE of one or two digits and a plain number of at most 8 characters within
// the entry range, up to the next blank or `end`, read in one pass: returns where it ends. For
// anything else nullptr, and ParseEntry reads the entry (and refuses it, or warns of it).
const char* ReadPlainEntry(const char* at, const char* end, CaseEntry& entry) {
  const char* const start = at;
  if (end - at < 3 || !IsDigit(at[0])) return nullptr;
  int cell = *at++ - '0';
  if (IsDigit(*at)) cell = cell * 10 + (*at++ - '0');
  if (*at++ != '=' || cell < 1 || cell > hydro::kCellCount) return nullptr;
  const char* const value = at;
  const bool negative = at < end && *at == '-';
  at += negative ? 1 : 0;
  std::uint64_t whole = 0;
  const char* point = nullptr;
  for (; at < end && !IsBlank(*at); ++at) {
    if (at - value == hydro::kEntryMaxLength) return nullptr;
    if (IsDigit(*at)) {
      whole = whole * 10 + static_cast<std::uint64_t>(*at - '0');
    } else if (*at == '.' && point == nullptr) {
      point = at;
    } else {
      return nullptr;
    }
  }
  const auto decimals = static_cast<std::size_t>(point != nullptr ? at - point - 1 : 0);
  const std::ptrdiff_t digits = (at - value) - (negative ? 1 : 0) - (point != nullptr ? 1 : 0);
  if (digits == 0) return nullptr;
  const float number = hydro::EntryNumberOf(hydro::ShortDecimal(whole, decimals, negative));
  if (!hydro::WithinEntryRange(number)) return nullptr;
  entry.cell = cell;
  entry.number = number;
  entry.argument = std::string_view(start, static_cast<std::size_t>(at - start));
  entry.plain = true;
  return at;
}

void ReadAnyEntry(std::string_view token, CaseEntry& entry) {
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
  const char* at = line.data();
  const char* const end = at + line.size();
  for (;;) {
    while (at < end && IsBlank(*at)) ++at;
    if (at == end) break;
    if (count == entries.size()) entries.emplace_back();
    CaseEntry& entry = entries[count++];
    if (const char* after = ReadPlainEntry(at, end, entry)) {
      at = after;
      continue;
    }
    const char* token_end = at;
    while (token_end < end && !IsBlank(*token_end)) ++token_end;
    ReadAnyEntry(std::string_view(at, static_cast<std::size_t>(token_end - at)), entry);
    at = token_end;
  }
  entries.resize(count);
}

}  // namespace commands
