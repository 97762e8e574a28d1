#include "console/print_using.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace console {
namespace {

struct UsingCase {
  const char* picture;
  double value;
  const char* shown;
};

// Values that the programs hold in single precision are written as float literals, so the
// case sees the same binary value the program does (2.675f is 2.67499995...).
const UsingCase kUsingCases[] = {
    {"#####.##", 99999.99f, "99999.99"},  // widest number with decimals
    {"########", 100000.0f, "  100000"},  // first one shown without
    {"#####.##", -9999.99f, "-9999.99"},  // the minus takes one '#'
    {"########", -10000.0f, "  -10000"},
    {"#####.##", -10000.0f, "%-10000.00"},  // one column too many
    {"#####.##", 12345678.0f, "%12345678.00"},
    {"#####.##", 0.125, "    0.13"},  // exact half: away from zero
    {"#####.##", -0.125, "   -0.13"},
    {"#####.##", 2.675f, "    2.67"},       // below the half in binary
    {"#####.##", 1.005, "    1.00"},        // 1.00499999999999989...
    {"#####.##", 99999.996, "%100000.00"},  // rounding carries into a new digit
    {"#####.##", -0.001, "   -0.00"},       // rounds to zero, keeps its minus
    {"#####.##", -0.0, "    0.00"},         // negative zero: no minus
    {"#####.##", 0.0, "    0.00"},
    {"########", 99999999.0, "99999999"},
    {"########", 2.5, "       3"},
    {"####", 359.0, " 359"},
    {"####", -12.5, " -13"},
    {"####", 0.0, "   0"},
    {"##", 45.0, "45"},
    {"##", 3.0, " 3"},
    {"##", 99.5, "%100"},
    {"##", -5.0, "-5"},
    {"##", -10.0, "%-10"},
    {"##", -0.4, "-0"},
    {"#.##", -0.5, "-.50"},  // no column left for the zero
};

TEST(FormatUsing, PicturesRoundHalfAwayFromZeroOnTheBinaryValue) {
  for (const auto& c : kUsingCases) {
    EXPECT_EQ(FormatUsing(c.picture, c.value), c.shown)
        << "picture " << c.picture << " value " << c.value;
  }
}

TEST(FormatUsing, RejectsPicturesItDoesNotKnow) {
  for (const char* picture : {"", ".", "##,##", "$###", "#.#.#"}) {
    EXPECT_THROW(FormatUsing(picture, 1.0), std::invalid_argument) << picture;
  }
}

TEST(FormatNumber, BlankOrMinusDigitsAndOneTrailingBlank) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {
      {0, " 0 "},
      {-0.0, " 0 "},
      {72, " 72 "},
      {-72, "-72 "},
      {123456789012.0, " 123456789012 "},  // free bytes of a large disk, all digits
      {1.5, " 1.5 "},
      {-0.25, "-.25 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace console
