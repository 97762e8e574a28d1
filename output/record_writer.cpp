#include "output/record_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <system_error>

#include "console/escaped_text.h"
#include "console/utf8.h"

namespace output {

namespace {

constexpr std::size_t kPendingBytes = 64 * 1024;

// The header text and text values of TSV cannot hold a tab or a line break.
void AppendTsvText(std::string& out, std::string_view text) {
  for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its quotes doubled.
void AppendCsvText(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A remark's text stays on its one comment line, and shows no byte a terminal would act on.
void AppendCommentText(std::string& out, std::string_view text) {
  std::string one_line(text);
  for (char& c : one_line) c = (c == '\n' || c == '\r') ? ' ' : c;
  out += console::EscapedText(one_line);
}

}  // namespace

// %.9g by exact integer arithmetic: |value| = m * 2^e, and its nine digits are m * 2^e * 10^q
// rounded half to even, which a 128-bit product and shift (or a division, for values of 10^9
// and more) give exactly. Values out of those products' reach (below about 1e-11, above about
// 1e28, subnormal) go through to_chars, which prints what printf prints.
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kPowersOfTen[20] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};
// The largest m whose product with 10^q fits 64 bits.
constexpr auto kFitsSixtyFourBits = [] {
  std::array<std::uint64_t, std::size(kPowersOfTen)> largest{};
  for (std::size_t q = 0; q < largest.size(); ++q) largest[q] = UINT64_MAX / kPowersOfTen[q];
  return largest;
}();
constexpr int kDigits = 9;
constexpr std::uint64_t kLowestNine = 100'000'000;
constexpr std::uint64_t kAboveNine = 1'000'000'000;

// quotient, then the remainder against half the divisor: rounded half to even.
Wide RoundedQuotient(Wide quotient, Wide remainder, Wide divisor) {
  const Wide twice = remainder << 1;
  if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

// m * 2^e * 10^q rounded half to even; false where the exact product does not fit. Most
// values printed are single-precision numbers, whose products fit 64 bits.
bool Scaled(std::uint64_t m, int e, int q, Wide& rounded) {
  if (q >= 0) {
    if (q >= 20) return false;
    if (e < 0 && e > -64 && m <= kFitsSixtyFourBits[q]) {
      const std::uint64_t product = m * kPowersOfTen[q];
      const int shift = -e;
      const std::uint64_t quotient = product >> shift;
      const std::uint64_t twice = (product - (quotient << shift)) << 1;  // remainder < 2^63
      const std::uint64_t divisor = std::uint64_t{1} << shift;
      rounded = quotient + ((twice > divisor || (twice == divisor && (quotient & 1) != 0)) ? 1 : 0);
      return true;
    }
    const Wide product = static_cast<Wide>(m) * kPowersOfTen[q];  // below 2^117
    if (e >= 0) {
      if (e > 10) return false;
      rounded = product << e;
      return true;
    }
    const int shift = -e;
    if (shift > 127) return false;
    const Wide quotient = product >> shift;
    rounded =
        RoundedQuotient(quotient, product - (quotient << shift), static_cast<Wide>(1) << shift);
    return true;
  }
  const int p = -q;
  if (p >= 20) return false;
  Wide dividend = m;
  Wide divisor = kPowersOfTen[p];
  if (e >= 0) {
    if (e > 74) return false;
    dividend <<= e;
  } else {
    if (-e > 63) return false;
    divisor <<= -e;
  }
  rounded = RoundedQuotient(dividend / divisor, dividend % divisor, divisor);
  return true;
}

// Powers of ten as doubles, to pick the first digit's exponent before any arithmetic; a
// rounded power that misleads it near a border only costs a second try.
constexpr int kLowestPower = -12;
constexpr double kPowersOfTenAsDoubles[] = {
    1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,
    1e2,   1e3,   1e4,   1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    1e16,  1e17,  1e18,  1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29};
constexpr int kHighestPower = kLowestPower + static_cast<int>(std::size(kPowersOfTenAsDoubles)) - 1;

// The nine significant digits of a positive normal `magnitude` and the decimal exponent of
// the first, after rounding; false where the exact arithmetic cannot reach.
bool NineDigits(double magnitude, std::uint32_t& digits, int& exponent) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0 || biased == 0x7FF) return false;
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int e = biased - 1075;
  // floor(log10(2^(e + 52))): the first digit's exponent or one below it.
  int k = ((e + 52) * 1233) >> 12;
  if (k + 1 < kLowestPower || k + 1 > kHighestPower) return false;
  if (magnitude >= kPowersOfTenAsDoubles[k + 1 - kLowestPower]) ++k;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Wide rounded = 0;
    if (!Scaled(m, e, kDigits - 1 - k, rounded)) return false;
    if (rounded >= kAboveNine) {
      ++k;
    } else if (rounded < kLowestNine) {
      --k;
    } else {
      digits = static_cast<std::uint32_t>(rounded);
      exponent = k;
      return true;
    }
  }
  return false;
}

// Eight decimal digits of `value` (below 10^8) as the bytes of one word, the first digit in
// the lowest byte, each 0-9 (not yet characters): split in halves, pairs and digits, each
// lane at once.
std::uint64_t EightDigits(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | (static_cast<std::uint64_t>(value % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F'0000007F;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F'000F'000F'000F;
  return tens | ((pairs - tens * 10) << 8);
}

static_assert(std::endian::native == std::endian::little, "digits are laid out as bytes of a word");

void Store(char* out, std::uint64_t bytes) {
  std::memcpy(out, &bytes, sizeof bytes);
}

constexpr std::uint64_t kZeroCharacters = 0x3030'3030'3030'3030;

// %g's layout of nine digits: fixed for exponents -4 to 8, else d.ddde+XX; trailing zeros
// and a bare point left out. Written from registers, whole words at a time (`out` has room
// for kMaxNumberText bytes).
char* LayOutDigits(char* out, bool negative, std::uint32_t value, int exponent) {
  constexpr std::uint32_t kFirstDigit = 100'000'000;
  const char first = static_cast<char>('0' + value / kFirstDigit);
  const std::uint64_t rest = EightDigits(value % kFirstDigit);
  // Significant digits after the first: the zero bytes at the top of `rest` are trailing zeros.
  const int after_first = 8 - std::countl_zero(rest) / 8;
  const std::uint64_t text = rest + kZeroCharacters;
  if (negative) *out++ = '-';
  if (exponent >= -4 && exponent < kDigits) {
    if (exponent < 0) {
      const int zeros = -exponent - 1;
      Store(out, 0x3030'3030'3030'2E30);  // "0.000000"
      out += 2 + zeros;
      *out++ = first;
      Store(out, text);
      return out + after_first;
    }
    *out++ = first;
    Store(out, text);
    if (after_first <= exponent) return out + exponent;
    out += exponent;
    *out++ = '.';
    Store(out, text >> (8 * exponent));
    return out + (after_first - exponent);
  }
  *out++ = first;
  if (after_first > 0) {
    *out++ = '.';
    Store(out, text);
    out += after_first;
  }
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) {
    *out++ = static_cast<char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  *out++ = static_cast<char>('0' + magnitude / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace

char* WriteNumber(char* out, double value) {
  if (std::isnan(value)) return std::copy_n("nan", 3, out);
  if (std::isinf(value))
    return value > 0 ? std::copy_n("inf", 3, out) : std::copy_n("-inf", 4, out);
  const bool negative = std::signbit(value);
  if (value == 0.0) {
    if (negative) *out++ = '-';
    *out++ = '0';
    return out;
  }
  std::uint32_t digits = 0;
  int exponent = 0;
  if (NineDigits(std::fabs(value), digits, exponent)) {
    return LayOutDigits(out, negative, digits, exponent);
  }
  // to_chars with a precision prints exactly what printf's %.9g prints, without the locale.
  return std::to_chars(out, out + kMaxNumberText, value, std::chars_format::general, kDigits).ptr;
}

void AppendNumber(std::string& out, double value) {
  char text[kMaxNumberText];
  out.append(text, WriteNumber(text, value));
}

// Valid JSON of any bytes: quotes, backslashes and controls (C0, DEL, C1) escaped, and a byte
// that is not UTF-8 replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const char c = text.front();
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      text.remove_prefix(1);
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80 && static_cast<unsigned char>(c) >= 0x20 &&
        c != 0x7F) {
      out += c;
      text.remove_prefix(1);
      continue;
    }
    const console::Utf8Step step = console::DecodeUtf8(text);
    const std::size_t length = step.length == 0 ? text.size() : step.length;
    if (step.kind != console::Utf8Step::Kind::CodePoint) {
      out += "\\ufffd";
    } else if (step.code_point < 0x20 || (step.code_point >= 0x7F && step.code_point <= 0x9F)) {
      out += "\\u00";
      out += kHex[step.code_point >> 4];
      out += kHex[step.code_point & 0xF];
    } else {
      out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  out += '"';
}

RecordWriter::RecordWriter(std::FILE* out, RecordFormat format, std::vector<RecordColumn> columns,
                           bool flush_each)
    : out_(out),
      format_(format),
      columns_(std::move(columns)),
      flush_each_(flush_each),
      last_numbers_(columns_.size()) {
  line_.Room(kPendingBytes + kPendingBytes / 4);
  if (format_ != RecordFormat::kJson) {
    const char* separator = format_ == RecordFormat::kTsv ? "\t" : ",";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      AddPiece(i, i > 0 ? separator : "");
    }
    return;
  }
  // The JSON object's members in order: a column of its own, or an array of the columns that
  // name it, where the first of them stands.
  std::vector<std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string& array = columns_[i].json_array;
    bool placed = false;
    for (std::vector<std::size_t>& member : members) {
      if (!array.empty() && columns_[member.front()].json_array == array) {
        member.push_back(i);
        placed = true;
      }
    }
    if (!placed) members.push_back({i});
  }
  std::string text = "{";
  for (std::size_t m = 0; m < members.size(); ++m) {
    if (m > 0) text += ", ";
    const RecordColumn& first = columns_[members[m].front()];
    if (first.json_array.empty()) {
      AppendJsonString(text, first.key);
      text += ": ";
      AddPiece(members[m].front(), text);
      text.clear();
      continue;
    }
    AppendJsonString(text, first.json_array);
    text += ": [";
    for (std::size_t k = 0; k < members[m].size(); ++k) {
      const RecordColumn& column = columns_[members[m][k]];
      if (k > 0) text += ", ";
      text += '{';
      if (!column.json_attributes.empty()) text += column.json_attributes + ", ";
      text += "\"value\": ";
      AddPiece(members[m][k], text);
      text = "}";
    }
    text += ']';
  }
  after_ = std::move(text);
}

void RecordWriter::PendingBytes::Grow(std::size_t count) {
  bytes_.resize(std::max(2 * bytes_.size(), used_ + count));
}

void RecordWriter::AddPiece(std::size_t column, std::string_view before) {
  std::string padded(before);
  padded.resize(before.size() + PendingBytes::kBlock, '\0');
  pieces_.push_back(Piece{.column = column, .before = std::move(padded), .length = before.size()});
}

void RecordWriter::PutText(void (*append)(std::string&, std::string_view), std::string_view text) {
  text_.clear();
  append(text_, text);
  line_.Put(text_);
}

RecordWriter::~RecordWriter() {
  Flush();
}

void RecordWriter::WriteHeader() {
  if (format_ == RecordFormat::kJson) return;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (format_ == RecordFormat::kTsv) {
      if (i > 0) line_.Put('\t');
      PutText(AppendTsvText, columns_[i].header);
    } else {
      if (i > 0) line_.Put(',');
      PutText(AppendCsvText, columns_[i].header);
    }
  }
  EndLine();
}

void RecordWriter::AppendCachedNumber(double value, std::size_t column) {
  LastNumber& last = last_numbers_[column];
  // Compared as bits: NaN equals itself, and -0 is not 0.
  if (last.valid && std::memcmp(&last.value, &value, sizeof value) == 0) {
    line_.PutPadded(last.text, last.length);
    return;
  }
  char* at = line_.Room(kMaxNumberText);
  const std::size_t offset = line_.View().size();
  const char* end = WriteNumber(at, value);
  line_.Wrote(end);
  last.length = static_cast<std::uint8_t>(end - at);
  last.value = value;
  last.valid = true;
  fresh_.push_back(FreshNumber{.column = column, .offset = offset});
}

// The texts just written are copied into the columns' caches once the record is written: read
// back at once, they would wait for the writes still on their way.
void RecordWriter::KeepFreshNumbers() {
  const char* line = line_.View().data();
  for (const FreshNumber& fresh : fresh_) {
    std::memcpy(last_numbers_[fresh.column].text, line + fresh.offset, kMaxNumberText);
  }
  fresh_.clear();
}

void RecordWriter::AppendValue(double value, std::size_t column) {
  if (format_ == RecordFormat::kJson && !std::isfinite(value)) {
    line_.Put("null");
  } else {
    AppendCachedNumber(value, column);
  }
}

void RecordWriter::AppendValue(const RecordValue& value, std::size_t column) {
  if (const double* number = std::get_if<double>(&value)) return AppendValue(*number, column);
  const std::string& text = std::get<std::string>(value);
  switch (format_) {
    case RecordFormat::kTsv:
      PutText(AppendTsvText, text);
      break;
    case RecordFormat::kCsv:
      PutText(AppendCsvText, text);
      break;
    case RecordFormat::kJson:
      PutText(AppendJsonString, text);
      break;
  }
}

void RecordWriter::AppendNotes(std::span<const RecordNote> notes, const NoteKind& note_kind) {
  if (format_ == RecordFormat::kJson) {
    if (!columns_.empty()) line_.Put(", ");
    PutText(AppendJsonString, note_kind.json_key);
    line_.Put(": [");
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (i > 0) line_.Put(", ");
      line_.Put("{\"id\": ");
      PutText(AppendJsonString, notes[i].id);
      line_.Put(", \"message\": ");
      PutText(AppendJsonString, notes[i].message);
      line_.Put('}');
    }
    line_.Put(']');
    return;
  }
  for (const RecordNote& note : notes) {
    line_.Put("\n# ");
    line_.Put(note_kind.tag);
    line_.Put(' ');
    PutText(AppendCommentText, note.id);
    line_.Put(": ");
    PutText(AppendCommentText, note.message);
  }
}

// TSV and CSV write the values given; JSON writes every member, null for a value left out.
template <typename Value>
void RecordWriter::WriteAnyRecord(std::span<const Value> values, std::span<const RecordNote> notes,
                                  const NoteKind* note_kind) {
  const bool json = format_ == RecordFormat::kJson;
  for (const Piece& piece : pieces_) {
    if (piece.column >= values.size()) {
      if (!json) break;
      line_.PutPadded(piece.before.data(), piece.length);
      line_.Put("null");
      continue;
    }
    line_.PutPadded(piece.before.data(), piece.length);
    AppendValue(values[piece.column], piece.column);
  }
  line_.Put(after_);
  KeepFreshNumbers();
  if (note_kind != nullptr) AppendNotes(notes, *note_kind);
  if (json) line_.Put('}');
  EndLine();
}

void RecordWriter::WriteRecord(std::span<const RecordValue> values,
                               std::span<const RecordNote> notes, const NoteKind* note_kind) {
  WriteAnyRecord(values, notes, note_kind);
}

// TSV and CSV of every column, as WriteAnyRecord writes them: the room for the whole record
// taken once, each separator (one byte, padded) moved as a word.
void RecordWriter::AppendSeparatedNumbers(std::span<const double> values) {
  char* const line = line_.Room(pieces_.size() * (sizeof(std::uint64_t) + kMaxNumberText));
  char* at = line;
  const std::size_t offset = line_.View().size();
  for (const Piece& piece : pieces_) {
    std::memcpy(at, piece.before.data(), sizeof(std::uint64_t));
    at += piece.length;
    const double value = values[piece.column];
    LastNumber& last = last_numbers_[piece.column];
    // Compared as bits: NaN equals itself, and -0 is not 0.
    if (last.valid && std::memcmp(&last.value, &value, sizeof value) == 0) {
      std::memcpy(at, last.text, kMaxNumberText);
      at += last.length;
      continue;
    }
    char* const end = WriteNumber(at, value);
    last.length = static_cast<std::uint8_t>(end - at);
    last.value = value;
    last.valid = true;
    fresh_.push_back(FreshNumber{.column = piece.column,
                                 .offset = offset + static_cast<std::size_t>(at - line)});
    at = end;
  }
  line_.Wrote(at);
}

void RecordWriter::WriteRecord(std::span<const double> values, std::span<const RecordNote> notes,
                               const NoteKind* note_kind) {
  if (format_ == RecordFormat::kJson || values.size() < columns_.size()) {
    return WriteAnyRecord(values, notes, note_kind);
  }
  AppendSeparatedNumbers(values);
  line_.Put(after_);
  KeepFreshNumbers();
  if (note_kind != nullptr) AppendNotes(notes, *note_kind);
  EndLine();
}

void RecordWriter::WriteError(long line, std::string_view message) {
  if (format_ == RecordFormat::kJson) {
    line_.Put('{');
    if (line > 0) line_.Put("\"line\": " + std::to_string(line) + ", ");
    line_.Put("\"error\": ");
    PutText(AppendJsonString, message);
    line_.Put('}');
  } else if (format_ == RecordFormat::kCsv) {
    // A CSV reader takes every line as a row: the error goes to standard error instead.
    Flush();
    std::string text = "error: ";
    if (line > 0) text += "line " + std::to_string(line) + ": ";
    AppendCommentText(text, message);
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  } else {
    line_.Put("# ERROR ");
    if (line > 0) line_.Put("line " + std::to_string(line) + ": ");
    PutText(AppendCommentText, message);
  }
  EndLine();
}

// Lines gather in `line_` and go to the file in large writes, unless each is to be flushed.
void RecordWriter::EndLine() {
  line_.Put('\n');
  if (flush_each_) {
    Flush();
  } else if (line_.View().size() >= kPendingBytes) {
    WritePending();
  }
}

void RecordWriter::WritePending() {
  const std::string_view pending = line_.View();
  if (!pending.empty() && std::fwrite(pending.data(), 1, pending.size(), out_) != pending.size()) {
    failed_ = true;
  }
  line_.Clear();
}

void RecordWriter::Flush() {
  WritePending();
  if (std::fflush(out_) != 0) failed_ = true;
}

bool RecordWriter::Good() const {
  return !failed_ && std::ferror(out_) == 0;
}

}  // namespace output
