#pragma once

#include "engine/math/Math.h"

#include <map>
#include <vector>

// A slot of the formation grid; both count from 1.
struct FormationRC {
  int Column = 0;
  int Row = 0;
};

// The battle's formation grid: each side (force) stands on rows x columns of slots numbered from 1 row by
// row (id = column + (row - 1) x columns; column 1 is the front). The scripts store where each slot stands;
// timeline commands ask for the centres, front slots and the ids sharing a row or column.
class OrvoBattleFormation {
 public:
  // force -> column -> row -> position; never emptied.
  static std::map<int, std::map<int, std::map<int, engine::Vector3>>> m_kFormationPos;
  static int m_iRow;
  static int m_iColumn;
  static std::vector<int> m_kRowIds;
  static std::vector<int> m_kColIds;
  static int PlayerForce;
  static float DefaultDis;
  static engine::Vector3 SceneCenter;

  // Rows and columns below 1 are refused (logged) and the grid keeps its size; DefaultDis is set anyway.
  static void SetFormationSize(int _iRow, int _iColumn, float _fDefaultDis);
  static void SetSceneCenter(const engine::Vector3& center) { SceneCenter = center; }
  static void SetPlayerForce(int _iForce) { PlayerForce = _iForce; }
  // Stores the slot's position under the row and column the id has in the grid in force now.
  static void SetFormationPos(int _iForce, int _iFormationID, float _fPosX, float _fPosY, float _fPosZ);

  static FormationRC FormationIDToRC(int _iFormationID);
  static int RCToFormationID(FormationRC _kRC);

  // The mean of every position stored for the force; zero for a force without any.
  static engine::Vector3 GetFormationCenterPos(int _iForce);
  // The position stored at column 1 of the id's row; zero when none is stored.
  static engine::Vector3 GetColumnFrontPos(int _iForce, int _iPosID);
  // The sum of the positions stored in the id's row divided by the column count (a slot without a stored
  // position adds nothing).
  static engine::Vector3 GetRowCenter(int _iForce, int _iPosID);
  // The ids of the id's row, columns 1 to C (a buffer the next call overwrites).
  static const std::vector<int>& GetSameRowIds(int _iFormationID);
  // The ids of the id's column, rows 1 to R (a buffer the next call overwrites).
  static const std::vector<int>& GetSameColIds(int _iFormationID);
};
