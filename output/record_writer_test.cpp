#include "output/record_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace output {

namespace {

// A writer into memory, read back after each step.
class Captured {
 public:
  Captured() : file_(open_memstream(&buffer_, &size_)) {}
  ~Captured() {
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

std::vector<RecordColumn> Columns() {
  return {
      {.key = "date", .header = "date", .json_array = "", .json_attributes = ""},
      {.key = "flow", .header = "flow, m3/s", .json_array = "", .json_attributes = ""},
      {.key = "c13",
       .header = "13 FLOW\t\"gpm\"",
       .json_array = "cells",
       .json_attributes = "\"cell\": 13"},
      {.key = "c40", .header = "40 KW", .json_array = "cells", .json_attributes = "\"cell\": 40"}};
}

TEST(RecordWriter, EachFormatWritesHeaderRecordsNotesAndErrors) {
  const std::vector<RecordValue> values = {std::string("2024-01-02, \"wet\""), 1.25, NAN,
                                           -INFINITY};
  const std::vector<RecordNote> notes = {{"velocity", "pipe velocity 9 m/s\nabove 5"}};
  const NoteKind checks{.tag = "CHECK", .json_key = "checks"};
  struct Case {
    RecordFormat format;
    std::string expected;
  } cases[] = {
      {RecordFormat::kTsv,
       "date\tflow, m3/s\t13 FLOW \"gpm\"\t40 KW\n"
       "2024-01-02, \"wet\"\t1.25\tnan\t-inf\n"
       "# CHECK velocity: pipe velocity 9 m/s above 5\n"
       "# ERROR line 7: cell '99' is outside 1-56\n"},
      {RecordFormat::kCsv,
       "date,\"flow, m3/s\",\"13 FLOW\t\"\"gpm\"\"\",40 KW\n"
       "\"2024-01-02, \"\"wet\"\"\",1.25,nan,-inf\n"
       "# CHECK velocity: pipe velocity 9 m/s above 5\n"},  // the error goes to stderr
      {RecordFormat::kJson,
       "{\"date\": \"2024-01-02, \\\"wet\\\"\", \"flow\": 1.25, \"cells\": [{\"cell\": 13, "
       "\"value\": null}, {\"cell\": 40, \"value\": null}], \"checks\": [{\"id\": \"velocity\", "
       "\"message\": \"pipe velocity 9 m/s\\u000aabove 5\"}]}\n"
       "{\"line\": 7, \"error\": \"cell '99' is outside 1-56\"}\n"},
  };
  for (const Case& c : cases) {
    Captured out;
    RecordWriter writer(out.file(), c.format, Columns());
    writer.WriteHeader();
    writer.WriteRecord(values, notes, &checks);
    writer.WriteError(7, "cell '99' is outside 1-56");
    EXPECT_EQ(out.Text(), c.expected) << static_cast<int>(c.format);
    EXPECT_TRUE(writer.Good());
  }
}

// Error records quote what a case line held: a crafted line must neither reach the terminal
// as control bytes nor break a JSON reader.
TEST(RecordWriter, ErrorRecordsShowHostileBytesEscapedAndStayValidJson) {
  const std::string message = std::string("value '2") + '\0' +
                              "\x1b]0;x\x07' caf\xe9 \xc2\x9b"
                              "1m";
  const struct {
    RecordFormat format;
    const char* expected;
  } cases[] = {
      {RecordFormat::kTsv, "# ERROR line 3: value '2\\x00\\x1b]0;x\\x07' caf\\xe9 \\xc2\\x9b1m\n"},
      {RecordFormat::kJson,
       "{\"line\": 3, \"error\": \"value '2\\u0000\\u001b]0;x\\u0007' caf\\ufffd \\u009b1m\"}\n"},
  };
  for (const auto& c : cases) {
    Captured out;
    RecordWriter writer(out.file(), c.format, Columns());
    writer.WriteError(3, message);
    EXPECT_EQ(out.Text(), c.expected);
  }
}

TEST(RecordWriter, JsonCarriesAnEmptyNoteArrayAndFlatColumnsInOrder) {
  Captured out;
  RecordWriter writer(
      out.file(), RecordFormat::kJson,
      {{.key = "annual_energy_mwh", .header = "", .json_array = "", .json_attributes = ""},
       {.key = "capacity_factor", .header = "", .json_array = "", .json_attributes = ""}});
  const NoteKind checks{.tag = "CHECK", .json_key = "checks"};
  const std::vector<RecordValue> values = {1234.5, 0.4};
  writer.WriteRecord(values, {}, &checks);
  writer.WriteRecord(values);
  EXPECT_EQ(out.Text(),
            "{\"annual_energy_mwh\": 1234.5, \"capacity_factor\": 0.4, \"checks\": []}\n"
            "{\"annual_energy_mwh\": 1234.5, \"capacity_factor\": 0.4}\n");
}

TEST(RecordWriter, EachLineReachesTheFileAsItIsWritten) {
  Captured out;
  RecordWriter writer(out.file(), RecordFormat::kTsv, Columns());
  writer.WriteHeader();
  std::fflush(out.file());  // nothing more to flush: the writer already did
  const std::string header = out.Text();
  writer.WriteRecord(std::vector<RecordValue>{1.0, 2.0, 3.0, 4.0});
  EXPECT_EQ(out.Text(), header + "1\t2\t3\t4\n");
}

std::string Printf9g(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string Ours(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

// The number writer works with exact integers and leaves the far ends to to_chars: every
// value must print as printf prints it, ties to even and the layout's borders included.
TEST(RecordWriter, NumbersPrintAsPrintfPrintsThemWithNineDigits) {
  const double samples[] = {
      0.0, -0.0, 1.0, 0.1f, 99999.99f, -9999.99f, 1e7f, 1e-7f, 3.4e38f, 1e-45f, 123.456f, 2.5e-5f,
      1e16f, 6.02e23f,
      // ties at the ninth digit, rounded to even: 2^-13 = 0.0001220703125, 10-digit integers
      0x1p-13, -0x1p-13, 999999999.5, 999999998.5, 1000000005.0, 1000000015.0, 123456788.5,
      // the borders of the fixed layout and of a digit more after rounding
      0.0001, 0.00009999999999, 0.000099999999949, 99999999.95, 999999999.4, 999999999.0, 1e9,
      123456789.0, 1234567890.0, 9.999999995e-5, 1e-5,
      // the far ends, where to_chars takes over
      1e-11, 9.99e-12, 1.5e-12, 1e28, 1e29, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
      -1.7976931348623157e308, -2.29e9, 10000000.0, 32808400.0};
  for (double sample : samples) EXPECT_EQ(Ours(sample), Printf9g(sample)) << sample;

  std::mt19937_64 random(20270102);
  for (int i = 0; i < 300'000; ++i) {
    // any double's bits, any float's bits, and values of the sheet's sizes
    const std::uint64_t bits = random();
    double any = 0.0;
    std::memcpy(&any, &bits, sizeof any);
    float single = 0.0f;
    const auto low = static_cast<std::uint32_t>(bits);
    std::memcpy(&single, &low, sizeof single);
    const double sized =
        std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 80) - 90);
    for (double value : {any, static_cast<double>(single), sized}) {
      if (std::isnan(value)) continue;  // always "nan", where printf may print "-nan"
      const std::string ours = Ours(value);
      if (ours != Printf9g(value)) {
        ADD_FAILURE() << std::hexfloat << value << ": " << ours << " != " << Printf9g(value);
        return;
      }
    }
  }
}

// Records of numbers take a path of their own in TSV and CSV: it must write what the general
// path writes, through repeats (the cached texts), -0, NaN, infinities, long and short texts,
// notes, and records that give fewer values than there are columns.
TEST(RecordWriter, RecordsOfNumbersWriteWhatRecordsOfValuesWrite) {
  const double kinds[] = {0.0, -0.0,     1.5,       -2.25e-7, 123456789.0, 1e30,
                          NAN, INFINITY, -INFINITY, 0.1f,     99999.99f,   10000000.0};
  const std::vector<RecordNote> notes = {{.id = "n1", .message = "a note"}};
  const NoteKind note_kind{.tag = "CHECK", .json_key = "checks"};
  std::mt19937 random(7);
  for (const RecordFormat format : {RecordFormat::kTsv, RecordFormat::kCsv, RecordFormat::kJson}) {
    Captured numbers_out, values_out;
    RecordWriter numbers(numbers_out.file(), format, Columns());
    RecordWriter values(values_out.file(), format, Columns());
    for (int record = 0; record < 400; ++record) {
      std::vector<double> row(record % 50 == 7 ? 2 : Columns().size());
      for (double& value : row) value = kinds[random() % std::size(kinds)];
      const std::vector<RecordValue> as_values(row.begin(), row.end());
      if (record % 3 == 0) {
        numbers.WriteRecord(std::span<const double>(row), notes, &note_kind);
        values.WriteRecord(std::span<const RecordValue>(as_values), notes, &note_kind);
      } else {
        numbers.WriteRecord(std::span<const double>(row));
        values.WriteRecord(std::span<const RecordValue>(as_values));
      }
    }
    EXPECT_EQ(numbers_out.Text(), values_out.Text()) << static_cast<int>(format);
  }
}

TEST(RecordWriter, AFailedWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  {
    RecordWriter writer(full, RecordFormat::kTsv, Columns());
    writer.WriteHeader();
    EXPECT_FALSE(writer.Good());
  }
  std::fclose(full);
}

}  // namespace
}  // namespace output
