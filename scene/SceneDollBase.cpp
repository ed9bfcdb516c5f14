/*
 * Registers dolls by key and drives their late release and the scene's timers from one Update.
 * Adding looks the key up first and creates a doll only when none is alive. Removing frees the key
 * at once, but a doll without its actor control moves to a waiting list that each Update checks.
 * Registry and list hold Refs, so a doll destroyed elsewhere reads as null.
 */
#include "scene/SceneDollBase.h"

#include "engine/core/Engine.h"

namespace {

constexpr const char* kSuffix = "_doll";

// Wraps the action so that an empty one becomes a handler that does nothing; calling an empty
// std::function would throw.
Timer::EventHandler Handler(SceneDollBase::Action f) {
  return [f = std::move(f)] {
    if (f) f();
  };
}

}  // namespace

// Null means either an unknown key or a doll that has since been destroyed; both let the add
// methods create a new one.
DollControl* SceneDollBase::FindDoll(const std::string& key) const {
  auto it = m_DollCtrlDic.find(key);
  return it == m_DollCtrlDic.end() ? nullptr : it->second.Get();
}

DollControl* SceneDollBase::AddModelDollAsync(const std::string& modelName, int scalePercent,
                                              const std::string& nodeName, engine::GameObject* parent,
                                              const engine::Vector3& localPos, DollTypeEnum type, bool addAgent,
                                              bool uiShow, bool addCollider, DollControl::LoadedCallback loaded) {
  std::string key = nodeName + kSuffix;
  if (DollControl* existing = FindDoll(key)) return existing;
  // The doll receives its parent's local angles as its own rotation argument, or zero without a
  // parent.
  engine::Vector3 euler = parent ? parent->GetTransform().LocalEulerAngles() : engine::Vector3(0.f);
  DollControl* doll = DollControl::CreateDollAsync(modelName, scalePercent, key, parent, localPos, euler, type,
                                                   addAgent, uiShow, addCollider, std::move(loaded));
  // A failed creation is not registered, so a later call with the same name tries again.
  if (doll) m_DollCtrlDic[key] = doll;
  return doll;
}

DollControl* SceneDollBase::AddModelDoll(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                         engine::GameObject* parent, DollTypeEnum type, bool addAgent, bool uiShow,
                                         bool addCollider) {
  std::string key = nodeName + kSuffix;
  if (DollControl* existing = FindDoll(key)) return existing;
  DollControl* doll =
      DollControl::CreateDoll(modelName, scalePercent, key, parent, type, addAgent, uiShow, addCollider);
  if (doll) m_DollCtrlDic[key] = doll;
  return doll;
}

void SceneDollBase::RemoveModelDoll(const std::string& name, bool addSuffix, bool release) {
  // With addSuffix, "hero" looks up "hero_doll"; without it, name must already be the full key.
  auto it = m_DollCtrlDic.find(addSuffix ? name + kSuffix : name);
  if (it == m_DollCtrlDic.end()) return;
  if (DollControl* doll = it->second.Get()) {
    // No actor control yet means the model is still loading. The doll is queued whatever `release`
    // says.
    if (!doll->ActorCtrl()) m_DollCtrlRemoveList.push_back(doll);
    else if (release) doll->Release();
  }
  // Erased in every case, so the name can be used again while the old doll still waits.
  m_DollCtrlDic.erase(it);
}

void SceneDollBase::UpdateRemoveDoll() {
  // Walks backwards because erasing shifts the later elements down; those have been visited
  // already.
  for (size_t i = m_DollCtrlRemoveList.size(); i-- > 0;) {
    DollControl* doll = m_DollCtrlRemoveList[i].Get();
    if (!doll) {
      // Its node went with its parent meanwhile.
      m_DollCtrlRemoveList.erase(m_DollCtrlRemoveList.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (doll->ActorCtrl()) {
      doll->Release();
      m_DollCtrlRemoveList.erase(m_DollCtrlRemoveList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void SceneDollBase::ClearAllModeDoll() {
  // The registry is emptied before the first Release, so anything that looks up a doll during the
  // loop finds none.
  auto dolls = std::move(m_DollCtrlDic);
  m_DollCtrlDic.clear();
  for (auto& [key, ref] : dolls)
    if (DollControl* doll = ref.Get()) doll->Release();
}

void SceneDollBase::ReleaseAll() {
  m_kTimerMgr.Clear();
  ClearAllModeDoll();
}

TimerMgr::TimerPtr SceneDollBase::SetDelayTimeCallback(float delay, Action f) {
  return m_kTimerMgr.Wait(delay, Handler(std::move(f)));
}

// The frame's interval timers fire as their hold begins; starting the hold one interval later gives the
// first call one interval after the delay.
TimerMgr::TimerPtr SceneDollBase::SetCDTimeCallback(float cd, Action f) {
  return m_kTimerMgr.Wait(cd, -1, cd, Handler(std::move(f)));
}

TimerMgr::TimerPtr SceneDollBase::SetCDTimeCallbackWithDelay(float delay, float cd, Action f) {
  // With delay 3 and cd 2 the hold is 5, so the calls come at 5, 7, 9 seconds.
  return m_kTimerMgr.Wait(delay + cd, -1, cd, Handler(std::move(f)));
}

void SceneDollBase::Update() {
  // Timers run first, so a doll that a callback removes is already checked by UpdateRemoveDoll in
  // the same frame.
  m_kTimerMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime));
  UpdateRemoveDoll();
}

void SceneDollBase::OnDestroy() { ReleaseAll(); }
