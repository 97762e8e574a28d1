#pragma once
// The engine's three moments at the grid: "CALCULATING" in the mode indicator, the
// slope-lock question, and the zero-slope warning on the prompt line.

#include <string_view>

#include "hydro/engine.h"
#include "sheet/sheet_state.h"

namespace sheet {

inline constexpr std::string_view kCalculatingMode = "CALCULATING";
inline constexpr std::string_view kSlopeLockMode = "MORE INFORMATION REQUIRED - SEE BELOW";

class GridEngineScreen : public hydro::EngineScreen {
 public:
  explicit GridEngineScreen(Sheet& sheet) : sheet_(sheet) {}
  void GroupAboutToBeProcessed(int group) override;
  char AskSlopeLock() override;
  void ShowZeroSlopeWarning(std::string_view text) override;

 private:
  Sheet& sheet_;
};

}  // namespace sheet
