#pragma once
// Records out of the batch commands, one per line: tab- or comma-separated with a header line
// naming each column, or one JSON object per line. Numbers are printed as %.9g, and a value
// that is not finite as nan, inf or -inf (JSON: null).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engineering/finding.h"

namespace output {

enum class RecordFormat { kTsv, kCsv, kJson };

// The longest %.9g text of a double, with room to spare.
inline constexpr std::size_t kMaxNumberText = 32;

// JSON: the column is the member `key` of the object, or, when `json_array` is set, an element
// {<json_attributes>, "value": V} of the array member of that name (attributes are members
// already written as JSON, e.g. "\"cell\": 13"). TSV and CSV: the header names it `header`.
struct RecordColumn {
  std::string key;
  std::string header;
  std::string json_array;
  std::string json_attributes;
};

// A column that is a member of its own in JSON.
inline RecordColumn FlatColumn(std::string key, std::string header) {
  return RecordColumn{
      .key = std::move(key), .header = std::move(header), .json_array = {}, .json_attributes = {}};
}

// A number, or a text (quoted as the format needs).
using RecordValue = std::variant<double, std::string>;

// A remark on a record: TSV and CSV print it as a "# TAG id: message" line after the record;
// JSON as an element {"id": id, "message": message} of the record's array `json_key`.
using RecordNote = engineering::Finding;

struct NoteKind {
  std::string tag;       // e.g. "CHECK"
  std::string json_key;  // e.g. "checks"
};

class RecordWriter {
 public:
  // Writes to `out` (not owned). With `flush_each`, every line is flushed as it is written.
  RecordWriter(std::FILE* out, RecordFormat format, std::vector<RecordColumn> columns,
               bool flush_each = true);
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  ~RecordWriter();

  // The header line (TSV, CSV); JSON has none.
  void WriteHeader();
  // One record: `values` in column order (as many as there are columns; JSON writes null for
  // any left out). With `note_kind`, `notes` go with it; JSON always carries the array then,
  // empty or not.
  void WriteRecord(std::span<const RecordValue> values, std::span<const RecordNote> notes = {},
                   const NoteKind* note_kind = nullptr);
  // The same for a record of numbers only.
  void WriteRecord(std::span<const double> values, std::span<const RecordNote> notes = {},
                   const NoteKind* note_kind = nullptr);
  // A record that could not be computed: "# ERROR line N: message" (TSV, CSV), or
  // {"line": N, "error": "message"} (JSON). `line` 0 leaves the line out.
  void WriteError(long line, std::string_view message);
  // Everything written so far reaches the file.
  void Flush();
  // False once a write or flush has failed.
  bool Good() const;

  const std::vector<RecordColumn>& Columns() const { return columns_; }

 private:
  template <typename Value>
  void WriteAnyRecord(std::span<const Value> values, std::span<const RecordNote> notes,
                      const NoteKind* note_kind);
  void AddPiece(std::size_t column, std::string_view before);
  // `text` as `append` writes it, into the line.
  void PutText(void (*append)(std::string&, std::string_view), std::string_view text);
  void AppendValue(const RecordValue& value, std::size_t column);
  void AppendValue(double value, std::size_t column);
  void AppendCachedNumber(double value, std::size_t column);
  void AppendSeparatedNumbers(std::span<const double> values);
  void KeepFreshNumbers();
  void AppendNotes(std::span<const RecordNote> notes, const NoteKind& note_kind);
  void EndLine();
  void WritePending();

  // A record is fixed text and values in turn: `before` each value (separators, JSON keys and
  // attributes), worked out once, and `after` the last.
  struct Piece {
    std::size_t column;
    std::string before;  // followed by PendingBytes::kBlock padding bytes
    std::size_t length;  // without the padding
  };

  std::FILE* out_;
  RecordFormat format_;
  std::vector<RecordColumn> columns_;
  bool flush_each_;
  bool failed_ = false;
  std::vector<Piece> pieces_;
  std::string after_;
  // The text of each column's last number: in a sweep most values repeat from one record to
  // the next, and printing a number costs more than computing it.
  struct LastNumber {
    double value = 0.0;
    bool valid = false;
    std::uint8_t length = 0;
    char text[kMaxNumberText] = {};
  };
  std::vector<LastNumber> last_numbers_;
  struct FreshNumber {
    std::size_t column;
    std::size_t offset;  // in the line
  };
  std::vector<FreshNumber> fresh_;  // numbers of this record not yet kept in last_numbers_

  // The lines not yet written, written in place: the storage grows when a line needs more.
  // Short texts go in as one fixed-size move from storage padded for it.
  class PendingBytes {
   public:
    static constexpr std::size_t kBlock = kMaxNumberText;

    char* Room(std::size_t count) {
      if (used_ + count > bytes_.size()) Grow(count);
      return bytes_.data() + used_;
    }
    void Wrote(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }
    void Put(std::string_view text) {
      std::memcpy(Room(text.size()), text.data(), text.size());
      used_ += text.size();
    }
    void Put(char c) {
      *Room(1) = c;
      ++used_;
    }
    // `count` bytes from `from`, which can be read for kBlock bytes or `count`, the more.
    void PutPadded(const char* from, std::size_t count) {
      char* at = Room(count + kBlock);
      if (count <= kBlock) {
        std::memcpy(at, from, kBlock);
      } else {
        std::memcpy(at, from, count);
      }
      used_ += count;
    }
    std::string_view View() const { return std::string_view(bytes_.data(), used_); }
    void Clear() { used_ = 0; }

   private:
    void Grow(std::size_t count);

    std::string bytes_;
    std::size_t used_ = 0;
  };
  PendingBytes line_;
  std::string text_;  // a text value or remark made ready before it is put into the line
};

// The %.9g form of `value` (nan, inf, -inf when not finite): what the records print.
void AppendNumber(std::string& out, double value);
// The same written at `out`, which has room for kMaxNumberText bytes; returns its end.
char* WriteNumber(char* out, double value);
// `text` as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace output
