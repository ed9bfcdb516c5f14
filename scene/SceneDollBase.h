#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "frame/TimerMgr.h"
#include "scene/DollControl.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The base of every map scene control: the scene's dolls by node name + "_doll", the release of dolls removed
// while their model was still loading (once it arrives), and the scene's delayed and repeating callbacks.
class SceneDollBase : public engine::Component {
 public:
  using Action = std::function<void()>;

  const char* TypeName() const override { return "SceneDollBase"; }

  // The doll registered under node name + "_doll"; an existing one is returned unchanged (no new load, the
  // new callback never fires).
  DollControl* AddModelDollAsync(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                 engine::GameObject* parent, const engine::Vector3& localPos, DollTypeEnum type,
                                 bool addAgent, bool uiShow, bool addCollider, DollControl::LoadedCallback loaded);
  DollControl* AddModelDoll(const std::string& modelName, int scalePercent, const std::string& nodeName,
                            engine::GameObject* parent, DollTypeEnum type, bool addAgent, bool uiShow,
                            bool addCollider);
  // Drops the doll from the registry; a loaded one is released with `release` (else handed to the caller), a
  // loading one is released by the step after its model arrives. Nothing for an unknown name.
  void RemoveModelDoll(const std::string& name, bool addSuffix, bool release);
  // Releases every registered doll (loading ones cancelled) and empties the registry.
  void ClearAllModeDoll();
  // Releases the removed dolls whose model has arrived.
  void UpdateRemoveDoll();
  // Drops every timer unfired, then ClearAllModeDoll.
  virtual void ReleaseAll();

  // f once after `delay` seconds of ticks.
  TimerMgr::TimerPtr SetDelayTimeCallback(float delay, Action f);
  // f every `cd` seconds of ticks, the first time `cd` after the first tick; the timer lets the caller stop it.
  TimerMgr::TimerPtr SetCDTimeCallback(float cd, Action f);
  // The same, counting intervals only once `delay` has passed: first at delay + cd.
  TimerMgr::TimerPtr SetCDTimeCallbackWithDelay(float delay, float cd, Action f);

  DollControl* FindDoll(const std::string& key) const;
  const std::map<std::string, engine::Ref<DollControl>>& Dolls() const { return m_DollCtrlDic; }
  size_t PendingRemovals() const { return m_DollCtrlRemoveList.size(); }
  TimerMgr& Timers() { return m_kTimerMgr; }

 protected:
  void Update() override;
  void OnDestroy() override;

  std::map<std::string, engine::Ref<DollControl>> m_DollCtrlDic;
  std::vector<engine::Ref<DollControl>> m_DollCtrlRemoveList;
  TimerMgr m_kTimerMgr;
};
