#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <memory>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

class Engine;
class NavMeshAgent;

// Scene geometry the navigation mesh is built from: a box in the object's local space. A walkable box
// gives its top as floor; an obstacle (walkable false) only blocks the floor it stands on. Only sources in
// play count: one that turns on or off (its scene loaded, shown, hidden or unloaded) renews the mesh.
class NavMeshSource : public Component {
 public:
  Vector3 center{0.f};
  Vector3 size{1.f};
  bool walkable = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A box in the object's local space that paths go round while it is active and enabled: turning it on or
// off rebuilds the mesh at the next navigation step, and agents keep walking to their destinations.
class NavMeshObstacle : public Component {
 public:
  Vector3 center{0.f};
  Vector3 size{1.f};

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

struct NavMeshHit {
  Vector3 position{0.f};
  float distance = 0;
};

// How Recast voxelises the sources: the agent the mesh is made for (its radius is kept clear of walls).
struct NavMeshBuildSettings {
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  float agentRadius = 0.1f;
  float agentHeight = 1.6f;
  float agentClimb = 0.4f;
  float maxSlope = 45.f;
};

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance = 0,
  LowQualityObstacleAvoidance = 1,
  MedQualityObstacleAvoidance = 2,
  GoodQualityObstacleAvoidance = 3,
  HighQualityObstacleAvoidance = 4,
};

// The navigation of one engine: the mesh Recast builds from the sources and obstacles in play, Detour's queries
// over it and the crowd that moves the agents. Whenever a source or an obstacle turns on or off the mesh is built
// again before the next query or step, so a scene group shown again walks on its own geometry at once, without a
// load; agents keep their destinations across such a rebuild. The agents step at the start of every frame with
// that frame's scaled delta, so a manual clock drives them. The most recently made one is current.
class Navigation {
 public:
  explicit Navigation(Engine& engine, NavMeshBuildSettings settings = {});
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;
  static Navigation* Current();

  // Builds the mesh afresh from every source on an active object and places the agents on it again. False
  // (logged) when nothing is walkable, a source is not finite, the sources' bounds span more cells than a
  // build holds, or Recast fails: there is no mesh then and every agent is off it.
  bool Build();
  // Asks for a Build before the next query or step that keeps the agents' destinations (a source or an
  // obstacle turned on or off).
  void RequestRebuild() { rebuildRequested_ = true; }
  // Makes a requested Build now; nothing when the mesh is up to date.
  void Refresh();
  bool HasMesh();
  // The nearest mesh point within `maxDistance` of `source`; false when there is none.
  bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance);
  // The corners of the path between the mesh points nearest to `from` and `to` (within 2 units), first and
  // last included; false when an end is off the mesh or no path joins them. A partial path ends nearest `to`.
  bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
  // Moves every agent by `dt` seconds (the frame-start hook calls it with the frame's delta).
  void Step(float dt);

 private:
  friend class NavMeshAgent;
  static constexpr int kMaxAgents = 512;
  static constexpr int kMaxPathPolys = 256;

  void Attach(NavMeshAgent* agent);
  void Detach(NavMeshAgent* agent);
  // Puts the agent into the crowd at the mesh point nearest `position`; false when none is near.
  bool Place(NavMeshAgent* agent, const Vector3& position);
  void Unplace(NavMeshAgent* agent);
  unsigned long long Nearest(const Vector3& position, const Vector3& halfExtents, Vector3& nearest) const;
  // The corners from `from` (on `fromRef`) to the mesh point nearest `to` into `verts` (kMaxPathPolys
  // points); 0 when there is no path.
  int StraightPath(unsigned long long fromRef, const Vector3& from, const Vector3& to, float* verts) const;
  // Path length from `from` (on `fromRef`) to `to`; the straight distance when no path joins them.
  float PathLength(unsigned long long fromRef, const Vector3& from, const Vector3& to) const;
  void PushParameters(NavMeshAgent* agent);
  void Release();
  bool Build(bool keepPaths);

  Engine& engine_;
  NavMeshBuildSettings settings_;
  int hookId_ = 0;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  std::vector<NavMeshAgent*> agents_;
  unsigned long long stepCount_ = 0;
  // The sources that stand when it is made are the first mesh.
  bool rebuildRequested_ = true;
  Navigation* previous_ = nullptr;
};

// Static queries over the current navigation, for callers that hold none.
class NavMesh {
 public:
  static constexpr int AllAreas = -1;
  // Navigation::SamplePosition on the current navigation; false without one. One area: the mask is accepted.
  static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
  static bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);
};

// Moves its object over the navigation mesh: to a destination along a path, or by relative steps along the
// surface. It stands on the mesh while enabled and placed (on enabling, within 2 units of its object, or by
// Warp; enabled while the mesh is being renewed, by that renewal); its object's world position follows it, and
// a position set on the object from outside warps it. Its queries see the mesh of the sources in play.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8.f;
  float angularSpeed = 120.f;  // degrees per second of turning toward the way it moves
  float radius = 0.5f;
  float height = 2.f;
  float stoppingDistance = 0.f;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  bool updateRotation = true;

  bool isOnNavMesh() const;
  // Plans a path to the mesh point nearest `target`; false when the agent is off the mesh or `target` is not
  // near the mesh (the old path then stays).
  bool SetDestination(const Vector3& target);
  const Vector3& destination() const { return destination_; }
  bool hasPath() const { return hasPath_; }
  // A stopped agent keeps its path and stands still until resumed.
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  // Drops the path; the agent stands where it is.
  void ResetPath();
  // Places the agent at the mesh point nearest `position` (within 2 units), dropping its path; false when
  // none is near (the agent then stays where it was).
  bool Warp(const Vector3& position);
  // Moves the agent by `offset` along the mesh surface, at once, without a path; nothing when off the mesh.
  void Move(const Vector3& offset);
  // Path distance left to the destination (0 without a path): measured along the path's corners.
  float remainingDistance() const;
  Vector3 velocity() const;
  // The corners of the path still ahead, from the agent's position to the destination; empty without a path.
  std::vector<Vector3> PathCorners() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Navigation;
  struct Pushed {
    float speed = -1, acceleration = -1, radius = -1, height = -1;
    ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::NoObstacleAvoidance;
    bool operator==(const Pushed&) const = default;
  };

  Navigation* navigation_ = nullptr;
  int crowdIndex_ = -1;
  bool hasPath_ = false;
  bool stopped_ = false;
  Vector3 destination_{0.f};
  unsigned long long destinationRef_ = 0;
  Vector3 written_{0.f};  // the world position last given to the object
  Pushed pushed_;
  mutable float remaining_ = 0;
  mutable unsigned long long remainingStamp_ = 0;  // step count + 1 the cached remaining belongs to
};

}  // namespace engine
