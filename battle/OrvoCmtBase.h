#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolRootType.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class OrvoActorCtrl;
class OrvoCmtTimeLineCtrl;
namespace engine {
class GameObjectTemplate;
}

// One timed command of a skill timeline, listed in its controller's TimeLines. The controller starts and
// stops it on its 30 Hz steps; continuous work runs in the command's own per-frame update with the frame's
// scaled delta time, while started and not paused. The base resolves the owner's and the target's actor
// controls at each play and keeps the private effect pools of the commands that spawn templates.
class OrvoCmtBase : public engine::Component {
 public:
  const char* TypeName() const override { return "OrvoCmtBase"; }

  // Editor-set seconds from frame 0 of the timeline.
  float Start = 0;
  float End = 1;

  engine::Ref<OrvoActorCtrl> m_kActor;
  engine::Ref<OrvoActorCtrl> m_kTarget;
  engine::Ref<OrvoCmtTimeLineCtrl> m_kTimeLineCtrl;
  bool m_bIsStart = false;
  bool m_bIsPause = false;
  // Trail time of each frozen trail renderer by the renderer's instance id.
  std::map<int64_t, float> m_kPauseTrailMap;

  // Every play: flags cleared, the controller kept, the owner's and target's actor controls taken afresh
  // (left empty, with an error line, when the controller has no owner or the owner no actor control).
  virtual void Init(OrvoCmtTimeLineCtrl& _kCtrl);
  // Makes the pools of the templates the command spawns.
  virtual void PreloadSync() {}
  // The name of the template the command spawns; empty when none.
  virtual std::string GetPrefabName() const { return {}; }
  virtual void Play() { m_bIsStart = true; }
  virtual void Stop(bool /*force*/) { m_bIsStart = false; }
  virtual void Show(bool /*show*/) {}
  virtual void OnPause(bool _bIsPause) { m_bIsPause = _bIsPause; }

  bool IsPlaying() const { return m_bIsStart; }
  bool IsPause() const { return m_bIsPause; }

  // The pool named `name` + this command's instance id under the battle stage's "ActorRoot" (ACTOR) or
  // "SkillRoot" (any other type), one object made ahead; an existing pool of that name is reused. Null
  // (logged by the pool module) without a pool module or a template.
  std::shared_ptr<GameBase::GameObjectPool> CreatePoolByPrefab(const std::string& _sName, PoolRootType _eType,
                                                               engine::GameObjectTemplate* _kPrefab);
  // Clears that pool at once (its objects destroyed, the pool forgotten); null does nothing.
  void ClearPrefabPool(const std::shared_ptr<GameBase::GameObjectPool>& _kPool);
  // Freezes (or unfreezes) the clips, animators, particle systems and trails of the effect and its
  // active children; trails keep their own time in m_kPauseTrailMap while frozen.
  void PasuseEffect(engine::GameObject* _kEffect, bool _bIsPause);

 protected:
  // The owner's and the target's scene objects of the current play; null when not set.
  engine::GameObject* OwnerObject() const;
  engine::GameObject* TargetObject() const;
  // The frame's scaled delta time.
  float DeltaTime() const;
  // D = End - Start.
  float Duration() const { return End - Start; }
};

// The ramp envelopes of the commands' continuous work, as the share of the way from the origin to the goal
// at clock `t` for D = End - Start, F = FirstTime and T = ThirdTime; empty when nothing is written.
namespace cmt {
// Ramp in over F, hold, ramp out over the last T.
std::optional<float> EnvelopeA(float t, float D, float F, float T);
// The same, always written; with T = 0 the goal holds until D and the origin comes back from D on.
float EnvelopeB(float t, float D, float F, float T);
// From origin to goal between F and D - T only.
std::optional<float> EnvelopeC(float t, float D, float F, float T);
}  // namespace cmt
