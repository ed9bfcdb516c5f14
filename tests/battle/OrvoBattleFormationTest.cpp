#include "battle/OrvoBattleFormation.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using F = OrvoBattleFormation;

class OrvoBattleFormationTest : public testing_support::EngineFixture {
 protected:
  OrvoBattleFormationTest() { Reset(); }
  ~OrvoBattleFormationTest() override { Reset(); }
  static void Reset() {
    F::m_kFormationPos.clear();
    F::SetFormationSize(2, 2, 0);
  }
};

// Guards the id <-> row/column tables of the 2 x 2 and 3 x 3 grids (ids count row by row from 1, column 1
// first) and the row and column id lists, which hold exactly C (or R) ids.
TEST_F(OrvoBattleFormationTest, IdsMapToRowsAndColumnsBothWays) {
  struct Case {
    int rows, columns, id, row, column;
    std::vector<int> sameRow, sameCol;
  } cases[] = {
      {2, 2, 1, 1, 1, {1, 2}, {1, 3}},       {2, 2, 2, 1, 2, {1, 2}, {2, 4}},
      {2, 2, 3, 2, 1, {3, 4}, {1, 3}},       {2, 2, 4, 2, 2, {3, 4}, {2, 4}},
      {3, 3, 5, 2, 2, {4, 5, 6}, {2, 5, 8}}, {3, 3, 7, 3, 1, {7, 8, 9}, {1, 4, 7}},
      {3, 3, 8, 3, 2, {7, 8, 9}, {2, 5, 8}}, {1, 1, 1, 1, 1, {1}, {1}},
      {2, 2, 0, 0, 2, {-1, 0}, {2, 4}},  // id 0: row 0, column C
  };
  for (const Case& c : cases) {
    F::SetFormationSize(c.rows, c.columns, 2.5f);
    FormationRC rc = F::FormationIDToRC(c.id);
    EXPECT_EQ(rc.Row, c.row) << c.id;
    EXPECT_EQ(rc.Column, c.column) << c.id;
    EXPECT_EQ(F::RCToFormationID(rc), c.id) << c.id;
    EXPECT_EQ(F::GetSameRowIds(c.id), c.sameRow) << c.id;
    EXPECT_EQ(F::GetSameColIds(c.id), c.sameCol) << c.id;
  }
  EXPECT_EQ(F::DefaultDis, 2.5f);
}

// Guards the centres: a side's mean over every stored slot, a row's sum over the column count (missing
// slots add nothing), the front slot of the id's row, zero for an unknown force, and a slot stored twice
// keeping only the second position.
TEST_F(OrvoBattleFormationTest, CentresAndFrontSlots) {
  for (int id = 1; id <= 4; ++id) F::SetFormationPos(1, id, 2.f * (id - 1), 0, 0);
  EXPECT_EQ(F::GetFormationCenterPos(1), engine::Vector3(3, 0, 0));
  EXPECT_EQ(F::GetRowCenter(1, 2), engine::Vector3(1, 0, 0));
  EXPECT_EQ(F::GetColumnFrontPos(1, 4), engine::Vector3(4, 0, 0));
  EXPECT_EQ(F::GetFormationCenterPos(9), engine::Vector3(0, 0, 0));
  EXPECT_EQ(F::GetColumnFrontPos(9, 1), engine::Vector3(0, 0, 0));
  F::SetFormationPos(1, 2, 10, 0, 0);
  F::SetFormationPos(1, 2, 20, 0, 0);
  EXPECT_EQ(F::GetRowCenter(1, 1), engine::Vector3(10, 0, 0));

  F::SetFormationSize(3, 3, 0);
  F::SetFormationPos(2, 1, 3, 0, 0);
  F::SetFormationPos(2, 2, 6, 0, 0);
  EXPECT_EQ(F::GetRowCenter(2, 3), engine::Vector3(3, 0, 0));
}

// Guards the mend for a grid without rows or columns: the size is refused with a log line instead of
// dividing by zero in every later conversion.
TEST_F(OrvoBattleFormationTest, EmptyGridSizeIsRefused) {
  F::SetFormationSize(3, 0, 1.5f);
  EXPECT_EQ(F::m_iColumn, 2);
  EXPECT_EQ(F::m_iRow, 2);
  EXPECT_EQ(F::DefaultDis, 1.5f);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[SetFormationSize]"), 1);
  EXPECT_EQ(F::FormationIDToRC(3).Row, 2);
}

}  // namespace
