#pragma once
// The mode texts the file keys show at line 1, column 1, padded as the mode indicator needs
// (a shorter text does not blank a longer one).

#include <string_view>

namespace files {

inline constexpr std::string_view kReadyMode = "READY                        ";     // 29 columns
inline constexpr std::string_view kExitDoneMode = "EXIT FROM PROGRAM            ";  // 29 columns
inline constexpr std::string_view kExitMode = "EXIT FROM PROGRAM           ";       // 28 columns
inline constexpr std::string_view kBlankMode = "                             ";     // 29 columns
inline constexpr std::string_view kSaveMode = "SAVE VALUES TO DISK         ";       // 28 columns
inline constexpr std::string_view kLoadMode = "LOAD VALUES FROM DISK";
// Followed by the file name.
inline constexpr std::string_view kSavingMode = "SAVING ";
inline constexpr std::string_view kLoadingMode = "LOADING FROM ";
inline constexpr std::string_view kReportMode = "SENDING DATA TO ";

static_assert(kReadyMode.size() == 29 && kExitDoneMode.size() == 29 && kBlankMode.size() == 29);
static_assert(kExitMode.size() == 28 && kSaveMode.size() == 28 && kLoadMode.size() == 21);

}  // namespace files
