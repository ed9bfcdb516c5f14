/*
 * Walks dolls from its own table along given paths, as coroutines that run on the game manager.
 * MovePlayer ends the doll's earlier walk, starts a new routine and records it in m_walks under a
 * fresh serial. The routine removes its own record on arrival and then calls onFinish.
 */
#include "maps/MapWalkTool.h"

#include "engine/core/Log.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "maps/DollPathWalk.h"
#include "scene/DollControl.h"

MapWalkTool::~MapWalkTool() {
  // The routines run on the manager and use this object, so they must not outlive it. If the
  // manager has gone, there is nothing to stop them on.
  if (GameManager* host = m_host.Get())
    for (auto& [id, walk] : m_walks) host->StopRoutine(walk.routine);
}

DollControl* MapWalkTool::FindDoll(int dollId) const {
  auto it = m_DollCtrlDic.find(dollId);
  return it == m_DollCtrlDic.end() ? nullptr : it->second.Get();
}

void MapWalkTool::EndWalk(int dollId) {
  auto it = m_walks.find(dollId);
  if (it == m_walks.end()) return;
  if (GameManager* host = m_host.Get()) host->StopRoutine(it->second.routine);
  m_walks.erase(it);
  DollPathWalk::EndStopped(FindDoll(dollId));
}

void MapWalkTool::MovePlayer(int dollId, const std::vector<float>& path, Finish onFinish) {
  EndWalk(dollId);
  GameManager* host = Lumbra::LuaHelper::GetGameManager();
  if (!host) {
    engine::LogError("[MapWalkTool]no game manager to walk doll {} on", dollId);
    if (onFinish) onFinish();
    return;
  }
  // Kept so that EndWalk and the destructor stop the routine on the object that started it.
  m_host = host;
  uint64_t serial = ++m_walkSerial;
  engine::RoutineId routine = host->StartRoutine(WalkRoutine(dollId, path, std::move(onFinish), serial));
  if (routine != 0) m_walks[dollId] = Walk{serial, routine};
}

engine::Routine MapWalkTool::WalkRoutine(int dollId, std::vector<float> path, Finish onFinish, uint64_t serial) {
  engine::Ref<DollControl> doll = FindDoll(dollId);
  if (!doll) {
    if (onFinish) onFinish();
    engine::LogWarning("找不到DollControl ：{}", dollId);
    co_return;
  }
  const DollPathWalk walk{AniFadeTime, MinTurnaroundTime, WalkSpeed};
  // Named rather than a temporary of the co_await: such temporaries are not safe in coroutines with every
  // compiler.
  std::function<void()> arrived = [this, dollId, serial, onFinish] {
    // The record goes before onFinish, which may start another walk for the same doll. A differing
    // serial means the record belongs to a newer walk and stays.
    if (auto it = m_walks.find(dollId); it != m_walks.end() && it->second.serial == serial) m_walks.erase(it);
    if (onFinish) onFinish();
  };
  co_await walk.Walk(doll, std::move(path), std::move(arrived));
}
