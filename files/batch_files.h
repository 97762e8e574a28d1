#pragma once
// The value-set file and the report for `weirwise calc`, through the same file format and
// report lines as F5, F8 and F4. Files are paths as given (no lookup without regard to case);
// a save or report replaces its file crash-safely, so a failure leaves an earlier file as it
// was. Each returns 0 or a failure number (console::FailureName names it).

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "hydro/values.h"

namespace files {

// The report's destination that means standard output.
inline constexpr std::string_view kStandardOutput = "-";

int LoadValueSetPath(const std::string& path, hydro::Values& values);
int SaveValueSetPath(const std::string& path, const hydro::Values& values);
int WriteReportPath(const std::string& path, const hydro::Values& values,
                    std::string_view value_set_name, std::string_view date, std::ostream& out);

// The value set's name for the report's heading: the upper-cased base name, without ".SHD",
// of the save path, else of the load path, else none.
std::string BatchValueSetName(const std::optional<std::string>& save_path,
                              const std::optional<std::string>& load_path);

}  // namespace files
