#include "hydro/quantity_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hydro {
namespace {

TEST(QuantityTable, LabelsAndDescriptionsHaveTheirFixedWidths) {
  for (int cell = 1; cell <= kCellCount; ++cell) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(CellLabel(cell).size(), 8u);
    EXPECT_EQ(CellDescription(cell).size(), 71u);
    EXPECT_NE(CellDescription(cell).front(), ' ');
  }
  EXPECT_EQ(CellLabel(1), "Slope,\xF8 ");
  EXPECT_EQ(CellLabel(15), " CUSECS ");
  EXPECT_EQ(CellDescription(13).substr(0, 44), "FLOW OF WATER IN          GALLONS PER MINUTE");
  EXPECT_EQ(CellDescription(4), "HORIZONTAL OR MAP DISTANCE" + std::string(45, ' '));
}

TEST(QuantityTable, GroupsAreRunsOfCellsStartingAtTheirBaseCell) {
  const std::vector<int> base_cells = {1,  3,  4,  5,  6,  7,  8,  9,  13, 17, 21,
                                       22, 24, 25, 29, 31, 33, 34, 35, 36, 37, 38,
                                       41, 43, 47, 49, 51, 52, 53, 54, 56};
  for (int group = 1; group <= kGroupCount; ++group) {
    EXPECT_EQ(BaseCellOfGroup(group), base_cells[static_cast<std::size_t>(group - 1)]);
  }
  int group = 0;
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (group < kGroupCount && BaseCellOfGroup(group + 1) == cell) ++group;
    EXPECT_EQ(GroupOfCell(cell), group) << "cell " << cell;
  }
  EXPECT_THROW(GroupOfCell(0), std::out_of_range);
  EXPECT_THROW(GroupOfCell(57), std::out_of_range);
}

TEST(QuantityTable, FormulaListsRunInTheirListedOrder) {
  struct Case {
    int cell;
    std::vector<int> formulas;
  };
  for (const Case& c : std::vector<Case>{{1, {1}},
                                         {12, {8, 4, 3}},
                                         {16, {14, 9, 10}},
                                         {39, {22, 20}},
                                         {40, {24, 18}},
                                         {46, {28, 3, 25}},
                                         {55, {30}},
                                         {3, {}},
                                         {56, {}}}) {
    const auto list = ConversionList(c.cell);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.formulas) << "cell " << c.cell;
  }
  std::vector<int> slope_positions;
  for (int position = 1; position <= kDependentPositions; ++position) {
    slope_positions.push_back(DependentList(1, position));
  }
  EXPECT_EQ(slope_positions, (std::vector<int>{31, 32, 0, 33, 34, 0, 35, 34, 0, 0}));
  EXPECT_EQ(DependentList(30, 2), 65);
  EXPECT_EQ(DependentList(30, 3), 0);
  EXPECT_EQ(DependentList(20, 1), 0);
}

TEST(QuantityTable, DefaultValuesTouchOnlyTheirSevenCells) {
  Values values;
  values.fill(-1.0f);
  SetDefaultValues(values);
  const std::vector<std::pair<int, float>> defaults = {
      {24, 150.0f}, {31, 5.0f}, {32, 1.524f}, {33, 80.0f}, {34, 80.0f}, {35, 90.0f}, {36, 57.6f}};
  for (const auto& [cell, value] : defaults) EXPECT_EQ(values[cell], value) << "cell " << cell;
  for (int index : {0, 1, 23, 25, 30, 37, 56}) EXPECT_EQ(values[index], -1.0f) << index;
}

}  // namespace
}  // namespace hydro
