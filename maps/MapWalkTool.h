#pragma once

#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DollControl;
class GameManager;

// A second copy of the isle's walk kept as a plain object: it walks the dolls of its own table, known by int
// id, along paths the scripts compute, running each walk on the game manager's object. Nothing in the client
// makes one and it has no script binding.
class MapWalkTool {
 public:
  using Finish = std::function<void()>;

  MapWalkTool() = default;
  MapWalkTool(const MapWalkTool&) = delete;
  MapWalkTool& operator=(const MapWalkTool&) = delete;
  // Its walks under way stop with it.
  ~MapWalkTool();

  float AniFadeTime = 0.12f;
  float MinTurnaroundTime = 0.2f;
  float WalkSpeed = 8.f;
  // The dolls it can walk, by id; nothing in the client fills it.
  std::map<int, engine::Ref<DollControl>> m_DollCtrlDic;

  // Walks the doll of `dollId` through the path's x, y, z triples; a walk under way for it ends first, without
  // its onFinish. An id without a doll logs a warning and runs onFinish at once; so does a call without a game
  // manager to walk on (logged as an error).
  void MovePlayer(int dollId, const std::vector<float>& path, Finish onFinish);
  bool IsWalking(int dollId) const { return m_walks.count(dollId) > 0; }

 private:
  struct Walk {
    uint64_t serial = 0;
    engine::RoutineId routine = 0;
  };

  engine::Routine WalkRoutine(int dollId, std::vector<float> path, Finish onFinish, uint64_t serial);
  void EndWalk(int dollId);
  DollControl* FindDoll(int dollId) const;

  std::map<int, Walk> m_walks;
  uint64_t m_walkSerial = 0;
  engine::Ref<GameManager> m_host;
};
