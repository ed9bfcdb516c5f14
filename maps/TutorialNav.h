#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine
namespace GameBase {
class GameObjectPool;
}

// Draws a trail of pooled arrow cells on the ground along the path the own player would walk in the town to
// a target, and redraws it whenever the player moves.
class TutorialNav : public engine::Component {
 public:
  static constexpr int kMaxCorners = 32;

  // The instance; made on a new object "__TutorialNav" when there is none.
  static TutorialNav* Instance();

  engine::Ref<engine::GameObject> _target;
  float Distance = 1.5f;   // wanted spacing of cells
  float ArrowHeight = -1;  // >= 0: the world height of every cell; below 0: the path's own heights

  // Activates the object, then, in the town with an own player that has a navigation agent, (re)draws the
  // trail to `target`. Nothing for a null target; a drawing still running is stopped first.
  void SetTarget(const std::string& templateName, engine::GameObject* target);
  // The same for the active object at `path`; none: logged "target is null.".
  void SetTarget(const std::string& templateName, const std::string& path);
  // Deactivates the object (the cells go back to the pool).
  void Hide();

  // The own player's navigation agent in the town, or null outside it.
  using OwnPlayerAgentSource = std::function<engine::NavMeshAgent*()>;
  static void SetOwnPlayerAgentSource(OwnPlayerAgentSource source);

  // Calls `spawn` with the pose of every cell along the corners: per segment floor(length / distance) cells,
  // at least one, from its start, facing along it; none at the last corner. A height >= 0 replaces the
  // corners' heights.
  static void PlaceCells(const engine::Vector3* corners, int count, float distance, float height,
                         const std::function<void(const engine::Vector3&, const engine::Quaternion&)>& spawn);

  // Copies the first kMaxCorners corners of `path`; returns how many.
  static int CopyCorners(const std::vector<engine::Vector3>& path, std::array<engine::Vector3, kMaxCorners>& corners);

  int CornerCount() const { return _cornerCount; }
  GameBase::GameObjectPool* Pool() const;

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine Draw();
  void RequestPool();

  engine::Ref<GameBase::GameObjectPool> _pool;
  engine::Ref<engine::NavMeshAgent> _agent;
  std::string _templateName;
  std::vector<engine::Vector3> _navPath;
  std::array<engine::Vector3, kMaxCorners> _corners{};
  int _cornerCount = 0;
  int _poolRequest = 0;  // the pending pool request's id, 0 when none is pending
  engine::RoutineId _drawing = 0;
};

// Turns its object about its parent's vertical axis to face a target found by path.
class TutorialLookAt : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Target;

  // Starts following the active object at `path`; nothing for an empty path or when none is there.
  void LookAt(const std::string& path);
  void StopLookAt();
  void ResetTransform();
  bool Following() const { return m_startDetect; }

 protected:
  void Update() override;

 private:
  bool m_startDetect = false;
};
