#include "hydro/formulas.h"

#include "hydro/formula_code.h"

namespace hydro {

void FormulaRun::WarnZeroSlope() {
  state_.WarningText = kZeroSlopeWarning;
  screen_.ShowZeroSlopeWarning(state_.WarningText);
}

const FormulaRow* FindFormula(int number) {
  if (number < 0 || number > kHighestFormula) return nullptr;
  return formula_code::kFormulaByNumber[static_cast<std::size_t>(number)];
}

}  // namespace hydro
