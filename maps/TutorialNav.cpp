/*
 * Shows the way to a target as pooled arrow cells, and turns an object towards a target. Setting a
 * trail target stores it with the player's agent and starts a drawing routine, which waits for the
 * pool, takes back the old cells, asks the navigation mesh for a path and spawns cells along it.
 * Update starts the same drawing again when the agent's transform has changed. Disabling returns
 * the cells and forgets the agent, so redrawing rests until a target is set again.
 */
#include "maps/TutorialNav.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Navigation.h"
#include "frame/GameObjectPool.h"
#include "frame/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

engine::Ref<TutorialNav> g_instance;
TutorialNav::OwnPlayerAgentSource g_agentSource;

// A process reset clears both globals, so the next run does not start with an instance or agent
// source left from the last one.
const bool kReset = engine::ProcessState::OnReset([] {
  g_instance = {};
  g_agentSource = nullptr;
});

}  // namespace

TutorialNav* TutorialNav::Instance() {
  // The Ref yields null once the object is destroyed, and a new one is then made. Without a
  // running engine the answer is null.
  if (TutorialNav* live = g_instance.Get()) return live;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  g_instance = engine->CreateObject("__TutorialNav")->AddComponent<TutorialNav>();
  return g_instance.Get();
}

void TutorialNav::SetOwnPlayerAgentSource(OwnPlayerAgentSource source) { g_agentSource = std::move(source); }

GameBase::GameObjectPool* TutorialNav::Pool() const { return _pool.Get(); }

void TutorialNav::SetTarget(const std::string& templateName, engine::GameObject* target) {
  if (!target) return;
  _templateName = templateName;
  // The object is activated before the agent is looked up, so it becomes active even when there is
  // no agent and nothing is drawn.
  GetGameObject().SetActive(true);
  engine::NavMeshAgent* agent = g_agentSource ? g_agentSource() : nullptr;
  if (!agent) return;
  _agent = agent;
  _target = target;
  // One drawing at a time: a redraw replaces the one still waiting for its pool.
  StopRoutine(_drawing);
  _drawing = StartRoutine(Draw());
}

void TutorialNav::SetTarget(const std::string& templateName, const std::string& path) {
  engine::GameObject* target = GetEngine().Find(path);
  if (!target) {
    engine::LogError("target is null.");
    return;
  }
  SetTarget(templateName, target);
}

void TutorialNav::Hide() { GetGameObject().SetActive(false); }

void TutorialNav::RequestPool() {
  // A pool that is ready or on its way is enough; redraws share it instead of loading again.
  if (_pool || _poolRequest != 0) return;
  // Loading may end after this component is destroyed, so the callback holds a Ref and tests it.
  engine::Ref<TutorialNav> self(this);
  _poolRequest = ResourceManager::LoadPrefabAsyncAndCreatePool(_templateName, [self](engine::Object* answer) {
    TutorialNav* nav = self.Get();
    if (!nav) return;
    // The id is cleared even when the answer is no pool, which lets a later drawing ask again.
    nav->_poolRequest = 0;
    nav->_pool = dynamic_cast<GameBase::GameObjectPool*>(answer);
  });
}

engine::Routine TutorialNav::Draw() {
  RequestPool();
  while (!_pool) co_await engine::NextFrame();
  GameBase::GameObjectPool* pool = _pool.Get();
  // Old cells go before the agent and target are tested, so a drawing that stops there leaves no
  // stale trail.
  pool->UnSpawnAll();
  engine::NavMeshAgent* agent = _agent.Get();
  engine::GameObject* target = _target.Get();
  if (!agent || !target) co_return;
  _navPath.clear();
  if (!engine::NavMesh::CalculatePath(agent->GetTransform().Position(), target->GetTransform().Position(), _navPath))
    engine::LogWarning("找不到寻路路径。");
  // A path without corners gives a count of 0, and then no cell is spawned.
  _cornerCount = CopyCorners(_navPath, _corners);
  PlaceCells(_corners.data(), _cornerCount, Distance, ArrowHeight,
             [pool](const engine::Vector3& at, const engine::Quaternion& facing) { pool->Spawn(at, facing); });
}

int TutorialNav::CopyCorners(const std::vector<engine::Vector3>& path,
                             std::array<engine::Vector3, kMaxCorners>& corners) {
  // A path of 40 corners is cut to its first 32, which makes 31 segments; the trail then ends
  // short of the target.
  int count = static_cast<int>(std::min<size_t>(path.size(), kMaxCorners));
  std::copy_n(path.begin(), count, corners.begin());
  return count;
}

void TutorialNav::PlaceCells(const engine::Vector3* corners, int count, float distance, float height,
                             const std::function<void(const engine::Vector3&, const engine::Quaternion&)>& spawn) {
  for (int i = 0; i + 1 < count; ++i) {
    engine::Vector3 start = corners[i];
    engine::Vector3 end = corners[i + 1];
    // Both ends get the height before the direction is taken, so the arrows also lie level.
    if (height >= 0) start.y = end.y = height;
    engine::Vector3 along = end - start;
    // A spacing of 0 or below has no count of cells: the segment gets its one cell at the start.
    float share = distance > 0 ? std::floor(glm::length(along) / distance) : 0.f;
    // A segment of length 5 at spacing 1.5 gives floor(3.33) = 3 cells, about 1.67 apart so that
    // they fill it evenly; length 1 gives one cell. The upper bound matters because casting a
    // float too large for int is undefined.
    int cells = share >= 1 && share < static_cast<float>(std::numeric_limits<int>::max()) ? static_cast<int>(share) : 1;
    engine::Quaternion facing = engine::math::LookRotation(along);
    for (int k = 0; k < cells; ++k) spawn(start + along * (static_cast<float>(k) / static_cast<float>(cells)), facing);
  }
}

void TutorialNav::Update() {
  engine::NavMeshAgent* agent = _agent.Get();
  if (!agent || _templateName.empty()) return;
  engine::Transform& node = agent->GetTransform();
  if (!node.hasChanged) return;
  // The flag stays set until it is cleared here; otherwise the trail would be redrawn every frame.
  node.hasChanged = false;
  SetTarget(_templateName, _target.Get());
}

void TutorialNav::OnDisable() {
  if (GameBase::GameObjectPool* pool = _pool.Get()) pool->UnSpawnAll();
  _agent = {};
}

void TutorialNav::OnDestroy() {
  // Only the registered instance clears the global, so destroying another copy does not unregister
  // the live one.
  if (g_instance.Get() == this) g_instance = {};
  if (GameBase::GameObjectPool* pool = _pool.Get()) pool->ClearAll(true);
}

void TutorialLookAt::LookAt(const std::string& path) {
  if (path.empty()) return;
  engine::GameObject* target = GetEngine().Find(path);
  // A failed lookup leaves an earlier target and its following as they were.
  if (!target) return;
  m_startDetect = true;
  Target = target;
}

void TutorialLookAt::StopLookAt() {
  m_startDetect = false;
  Target = {};
}

void TutorialLookAt::ResetTransform() {
  engine::Transform& t = GetTransform();
  t.SetLocalPosition(engine::Vector3(0.f));
  // The quaternion takes w first, so this is the identity rotation.
  t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  t.SetLocalScale(engine::Vector3(1.f));
}

void TutorialLookAt::Update() {
  engine::GameObject* target = Target.Get();
  if (!m_startDetect || !target) return;
  engine::Transform& t = GetTransform();
  t.LookAt(target->GetTransform().Position());
  engine::Vector3 euler = t.LocalEulerAngles();
  // LookAt also tilts the object towards a higher or lower target. Only the turn about y is kept:
  // local angles (20, 90, 0) become (0, 90, 0).
  t.SetLocalEulerAngles(engine::Vector3(0.f, euler.y, 0.f));
}
