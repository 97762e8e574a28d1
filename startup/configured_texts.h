#pragma once
// The maker's texts that come with the product: name, postal address and notices. Every
// program of the suite reads them from here; their places on the screens are fixed by the
// code that writes them, their widths by the checks below. Plain ASCII, so they are code
// page 437 as they stand.

#include <array>
#include <string_view>

namespace startup::configured {

// --- the maker and the postal address ---

inline constexpr std::string_view kMakerName = "Quillmoor Software";
inline constexpr std::string_view kPostOfficeBox = "P.O. Box 100";
inline constexpr std::string_view kTownProvinceCountry = "Weirby, Upland, Weirland";
inline constexpr std::string_view kPostalCode = "Postal Code 00000";

// The intro's text logo panel: four lines, each centred by the panel to its 33 columns.
inline constexpr std::size_t kLogoPanelWidth = 33;
inline constexpr std::array<std::string_view, 4> kLogoPanelLines = {
    kMakerName, kPostOfficeBox, kTownProvinceCountry, kPostalCode};

// The closing contact screen: name, post-office box, town with province and postal code, and
// country, in capitals and indented, each written from the projection screen's text column.
inline constexpr std::array<std::string_view, 4> kClosingAddressLines = {
    "                QUILLMOOR SOFTWARE",
    "                P.O. BOX 100",
    "                WEIRBY, UPLAND  00000",
    "                WEIRLAND",
};

// --- the calculator's notices ---

// After "V3.20" at line 38, column 43 of the 43-line grid: ends in column 80.
inline constexpr std::string_view kVersionLineNotice = " Copyright (C) Quillmoor Software";
inline constexpr std::size_t kVersionLineNoticeWidth = 33;

// The last line of the text report, written unchanged.
inline constexpr std::string_view kReportNotice =
    "Copyright (C) Quillmoor Software, P.O. Box 100, Weirby, Upland, Weirland 00000";

// The help page: the title inside the 79-column heading of asterisks (a blank, 27 asterisks,
// the title, 28 asterisks), four lines of distribution terms, and the three address lines
// that the page indents by 26 blanks below the maker's name.
inline constexpr std::string_view kHelpTermsTitle = " TERMS OF DISTRIBUTION ";
inline constexpr std::size_t kHelpTermsTitleWidth = 79 - 1 - 27 - 28;
inline constexpr std::array<std::string_view, 4> kHelpTermsLines = {
    " You may copy and pass on this program freely, unchanged and complete with",
    " its help page and notices, and without charging for it beyond the cost of",
    " the copy. It comes without warranty of any kind: check every result before",
    " you rely on it. The maker is not liable for any loss arising from its use.",
};
inline constexpr std::array<std::string_view, 3> kHelpAddressLines = {
    kPostOfficeBox, kTownProvinceCountry, kPostalCode};

// --- widths the screens rely on ---

static_assert(kVersionLineNotice.size() == kVersionLineNoticeWidth);
static_assert(kHelpTermsTitle.size() == kHelpTermsTitleWidth);
static_assert(kReportNotice.size() <= 79);

constexpr bool AllFit(auto lines, std::size_t width) {
  for (std::string_view line : lines) {
    if (line.size() > width) return false;
  }
  return true;
}
static_assert(AllFit(kLogoPanelLines, kLogoPanelWidth));
// From column 14 (the default projection screen's text column + 1) inside its frame.
static_assert(AllFit(kClosingAddressLines, 54));
// Each line is ended by a line end, so none may fill the 80th column.
static_assert(AllFit(kHelpTermsLines, 79));
static_assert(AllFit(kHelpAddressLines, 80 - 26 - 1));

}  // namespace startup::configured
