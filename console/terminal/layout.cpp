#include "console/terminal/layout.h"

#include <algorithm>
#include <sstream>

#include "console/screen_model.h"

namespace console {

Placement PlaceScreen(int rows, int columns, int lines) {
  if (rows < lines || columns < kColumns) return {};
  return {true, (rows - lines) / 2, (columns - kColumns) / 2};
}

std::vector<std::string> TooSmallNotice(int rows, int columns, int needed_rows,
                                        int needed_columns) {
  std::ostringstream text;
  text << "The terminal is too small: this program needs " << needed_columns << " x " << needed_rows
       << ", the terminal has " << columns << " x " << rows << ". Please enlarge it.";
  std::vector<std::string> lines;
  std::istringstream words(text.str());
  std::string word;
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  while (words >> word) {
    while (word.size() > width) {  // a word wider than the terminal: cut it
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width && !word.empty()) {
      lines.back() += " " + word;
    } else if (!word.empty()) {
      lines.push_back(word);
    }
  }
  if (static_cast<int>(lines.size()) > rows)
    lines.resize(static_cast<std::size_t>(std::max(rows, 0)));
  return lines;
}

Display DetectDisplay(std::optional<Display> forced, bool has_colours, int rows, int columns,
                      int colour_lines) {
  if (forced) return *forced;
  if (has_colours && rows >= colour_lines && columns >= kColumns) return Display::ColourEga;
  return Display::TextOnly;
}

}  // namespace console
