#pragma once
// Number formatting of PrintUsing and PrintNumber, as pure functions.

#include <string>
#include <string_view>

namespace console {

// Pictures "#####.##", "########", "####", "##" (any run of '#' with an optional point and
// decimals): right-aligned in as many columns as the picture, rounded half away from zero on
// the exact binary value; the minus takes one '#'; a number too wide is written whole after
// "%". A negative number that rounds to zero keeps its minus; a negative zero shows none.
std::string FormatUsing(std::string_view picture, double value);

// PrintNumber's free format: a blank or "-", the digits, one trailing blank.
std::string FormatNumber(double value);

}  // namespace console
