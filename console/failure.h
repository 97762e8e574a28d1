#pragma once
// Failure numbers of the console services (the classic numbering the programs' messages use),
// and the two ways a program run ends early.

#include <string>

namespace console {

namespace failure {
inline constexpr int kIllegalFunctionCall = 5;  // e.g. graphics or 43 lines on a text-only display
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;  // also: a block file shorter than its header says
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;  // a line read from an input channel at its end
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace failure

// Maps a system errno onto the failure numbers above.
int FailureFromErrno(int error_number);

// A short English name of a failure number, for the failure report ("File not found").
std::string FailureName(int number);

// Thrown by Console::EndProgram and by front ends that end the run (script used up, Ctrl-C);
// unwinds to main so that files close and the terminal is restored on every path.
struct ProgramEnd {
  int status = 0;
};

// Thrown when an operation fails with no failure handler in force; main restores the
// terminal, writes the failure report to standard error and exits with status 1.
struct UnhandledFailure {
  int number = 0;
  std::string operation;  // "LoadBlock QM-LOGO.SCR", for the report
};

}  // namespace console
