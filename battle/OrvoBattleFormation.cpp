/*
 * Converts between slot ids and row and column pairs, files slot positions per force, and answers
 * position and id queries. The state is static and shared, and both filing and lookup go through
 * FormationIDToRC, which depends on the current column count. The grid size therefore has to be
 * set before positions are stored. The position queries search with find, so asking about an
 * unknown force or slot adds no entry.
 */
#include "battle/OrvoBattleFormation.h"

#include "engine/core/Log.h"

#include <cmath>

std::map<int, std::map<int, std::map<int, engine::Vector3>>> OrvoBattleFormation::m_kFormationPos;
int OrvoBattleFormation::m_iRow = 2;
int OrvoBattleFormation::m_iColumn = 2;
std::vector<int> OrvoBattleFormation::m_kRowIds;
std::vector<int> OrvoBattleFormation::m_kColIds;
int OrvoBattleFormation::PlayerForce = 0;
float OrvoBattleFormation::DefaultDis = 0;
engine::Vector3 OrvoBattleFormation::SceneCenter{0.f};

void OrvoBattleFormation::SetFormationSize(int _iRow, int _iColumn, float _fDefaultDis) {
  DefaultDis = _fDefaultDis;
  // A grid without rows or columns would divide by zero in every id conversion.
  if (_iRow < 1 || _iColumn < 1) {
    engine::LogError("[SetFormationSize]bad size: {} x {}, kept {} x {}", _iRow, _iColumn, m_iRow, m_iColumn);
    return;
  }
  // Positions already stored are not refiled: with 2 columns id 3 is row 2, column 1, but after a
  // change to 3 columns it is looked up at row 1, column 3.
  m_iRow = _iRow;
  m_iColumn = _iColumn;
}

void OrvoBattleFormation::SetFormationPos(int _iForce, int _iFormationID, float _fPosX, float _fPosY, float _fPosZ) {
  FormationRC rc = FormationIDToRC(_iFormationID);
  // Creates the force and column entries as needed; storing the same slot again replaces its
  // position.
  m_kFormationPos[_iForce][rc.Column][rc.Row] = engine::Vector3(_fPosX, _fPosY, _fPosZ);
}

FormationRC OrvoBattleFormation::FormationIDToRC(int _iFormationID) {
  FormationRC rc;
  // With 3 columns, id 4 gives ceil(1.33) = row 2 and 4 % 3 = column 1.
  rc.Row = static_cast<int>(std::ceil(static_cast<float>(_iFormationID) / static_cast<float>(m_iColumn)));
  rc.Column = _iFormationID % m_iColumn;
  // The last slot of a row leaves remainder 0: id 3 of 3 columns is column 3 of row 1.
  if (rc.Column == 0) rc.Column = m_iColumn;
  return rc;
}

// Reverses FormationIDToRC for ids from 1: column 2 of row 2 with 3 columns gives 2 + 1 x 3 = 5.
int OrvoBattleFormation::RCToFormationID(FormationRC _kRC) { return _kRC.Column + (_kRC.Row - 1) * m_iColumn; }

engine::Vector3 OrvoBattleFormation::GetFormationCenterPos(int _iForce) {
  auto force = m_kFormationPos.find(_iForce);
  if (force == m_kFormationPos.end()) return engine::Vector3(0.f);
  engine::Vector3 sum(0.f);
  int count = 0;
  for (const auto& [column, rows] : force->second)
    for (const auto& [row, position] : rows) {
      sum += position;
      ++count;
    }
  return count ? sum / static_cast<float>(count) : engine::Vector3(0.f);
}

engine::Vector3 OrvoBattleFormation::GetColumnFrontPos(int _iForce, int _iPosID) {
  int row = FormationIDToRC(_iPosID).Row;
  auto force = m_kFormationPos.find(_iForce);
  if (force == m_kFormationPos.end()) return engine::Vector3(0.f);
  auto front = force->second.find(1);
  if (front == force->second.end()) return engine::Vector3(0.f);
  auto slot = front->second.find(row);
  return slot == front->second.end() ? engine::Vector3(0.f) : slot->second;
}

engine::Vector3 OrvoBattleFormation::GetRowCenter(int _iForce, int _iPosID) {
  int row = FormationIDToRC(_iPosID).Row;
  engine::Vector3 sum(0.f);
  auto force = m_kFormationPos.find(_iForce);
  if (force != m_kFormationPos.end())
    for (const auto& [column, rows] : force->second)
      if (auto slot = rows.find(row); slot != rows.end()) sum += slot->second;
  return sum / static_cast<float>(m_iColumn);
}

const std::vector<int>& OrvoBattleFormation::GetSameRowIds(int _iFormationID) {
  int row = FormationIDToRC(_iFormationID).Row;
  m_kRowIds.clear();
  // The braces fill FormationRC in declaration order, column first; id 5 with 3 columns gives 4,
  // 5, 6.
  for (int column = 1; column <= m_iColumn; ++column) m_kRowIds.push_back(RCToFormationID({column, row}));
  return m_kRowIds;
}

const std::vector<int>& OrvoBattleFormation::GetSameColIds(int _iFormationID) {
  int column = FormationIDToRC(_iFormationID).Column;
  m_kColIds.clear();
  // In a grid of 2 rows and 3 columns, id 5 lies in column 2 and gives 2, 5.
  for (int row = 1; row <= m_iRow; ++row) m_kColIds.push_back(RCToFormationID({column, row}));
  return m_kColIds;
}
