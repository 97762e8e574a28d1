#pragma once
// scrtool: converts .SCR pictures to and from PNG and describes them.
//
//   scrtool topng FILE.SCR OUT.png
//   scrtool frompng IN.png OUT.SCR
//   scrtool info FILE.SCR
//
// Exit status: 0 done; 1 an output file could not be written; 2 a bad command line or bad
// input (the message on the error stream names the file and what is wrong).

#include <ostream>
#include <span>
#include <string>

namespace tools {

inline constexpr int kScrtoolDone = 0;
inline constexpr int kScrtoolCannotWrite = 1;
inline constexpr int kScrtoolBadInput = 2;

int RunScrtool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace tools
