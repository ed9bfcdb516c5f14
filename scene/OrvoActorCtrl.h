#pragma once

#include "engine/math/Math.h"
#include "frame/PoolCtrl.h"
#include "frame/TimerMgr.h"
#include "scene/AnimType.h"
#include "scene/AnimationCtrl.h"
#include "scene/RootType.h"
#include "services/AudioConfig.h"
#include "services/AudioCtrl.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class AudioSource;
class GameObjectTemplate;
}  // namespace engine

// The controller on the root of every character model: its sockets, animations, flinch, death, hiding,
// pause, effects, voices and material modes. A pooled object: it goes back to its pool through the
// release delegate its spawner set. The model keeps its actor (and the actor its socket cache, voice
// component and AnimationCtrl) across pool cycles.
class OrvoActorCtrl : public GameBase::PoolCtrl {
 public:
  static constexpr const char* DefaultDieEffect = "BCommon_Die_01";
  static constexpr const char* ToonShader = "VoskGame/Character/Standard_Toon_light";
  static constexpr const char* ToonHairShader = "VoskGame/Character/Standard_Toon_Hair_light";

  OrvoActorCtrl();
  const char* TypeName() const override { return "OrvoActorCtrl"; }

  using GameBase::PoolCtrl::Initialize;
  // Readies a (re)spawned model: in use without the battle pause, ids, clip names rebuilt and IDLE playing,
  // voices indexed, born position taken, not dead; pending timers of an earlier spawn are dropped.
  virtual void Initialize(int _iFormationID, int _iForceID);
  // Gives the model back, drops every pending timer unfired and marks the actor shown.
  void Release() override;
  using GameBase::PoolCtrl::Release;
  // Ticks the actor's timers and a delayed release while it is neither paused nor dead (the battle-wide
  // pause does not reach actors).
  bool OnUpdate(float _fDeltaTime) override;

  // The socket of that kind, looked up once (a miss is logged once and cached); null when missing.
  engine::GameObject* GetRoot(RootType _eType);

  void PlayAnim(AnimType _eAnimType);
  void PlayAnim(AnimType _eAnimType, float _fFadeTime);
  void StopAnim();
  void StopAnim(AnimType _eAnimType);
  void PauseAnime(bool _bIsPause);
  // Poses the model at a time of the kind's clip; makes the AnimationCtrl first when there is none.
  void Sample(AnimType _eAnimType, float _fTime);
  bool IsPlayingAnim(AnimType _eAnimType);
  bool IsPlayingAnyAnim();
  void PlaySpeIdle();

  // Plays HURT once and returns to IDLE one HURT length later (a second hurt restarts both).
  void Hurt();
  // Plays DIE; the effect on the body one second before the clip ends (at its end when shorter); the
  // model goes back to its pool at the end, and only then IsDie() turns true.
  void Die(const std::string& _sEffectName = DefaultDieEffect);
  bool IsDie() const { return m_bIsDie; }
  // A timer in the death timer manager that runs for `_fTime` seconds and then calls `_kEnd`.
  void FadeOut(std::function<void()> _kEnd, float _fTime);

  // A pooled effect of the battle stage (ActorEffects) placed on the socket (parented to it when following), facing the
  // actor's forward; null when no effect was made.
  GameBase::PoolCtrl* PlayEffect(const std::string& _sName, RootType _eNodeType, bool _bIsFollow = false,
                                 float _fReleaseTime = 15.f);

  // Hiding moves the model 1000 below its born height, showing puts it back; a repeat does nothing.
  void Show(bool _bIsShow);
  bool IsShow() const { return m_bIsShow; }
  // Freezes the actor's timers, and its clips unless PauseAnime already froze them.
  void Pause(bool _bIsPause);
  bool IsPause() const { return m_bIsPause; }

  // The toon materials switch to the orthographic UI look; every renderer gets the sorting layer and order.
  void OrthoGraphicMode(const std::string& _sortingLayerName, int _sortingOrder);
  void PerspectiveMode();

  // Null without a voice component (or when nothing plays).
  engine::AudioSource* PlayVoice(VoiceType voice);
  engine::AudioSource* PlayVoice(VoiceType voice, const engine::Vector3& pos, bool loop,
                                 const AudioConfig::VolumeCtrl* ctrl);
  engine::AudioSource* RandomPlayVoice(VoiceType voice1, VoiceType voice2);
  // One of the two at random (missing clips not logged); the other when that one yields nothing.
  engine::AudioSource* RandomPlayVoice(VoiceType voice1, VoiceType voice2, const engine::Vector3& pos, bool loop,
                                       const AudioConfig::VolumeCtrl* ctrl);

  AnimationCtrl* AnimCtrl() const { return m_kAnimCtrl.get(); }
  // Makes the AnimationCtrl when there is none.
  AnimationCtrl& EnsureAnimCtrl();
  // Drops the AnimationCtrl; the animation operations do nothing until Initialize or Sample makes a new one.
  void DropAnimCtrl() { m_kAnimCtrl.reset(); }
  const engine::Vector3& BornPos() const { return m_kBornPos; }
  const std::string& RootName(RootType type) const;

  int ForceID = 0;
  int FormationID = 0;

 private:
  std::array<std::string, kRootTypeCount> m_sRootNames;
  std::map<RootType, engine::Ref<engine::GameObject>> m_kRoots;
  std::unique_ptr<AnimationCtrl> m_kAnimCtrl;
  bool m_bIsDie = false;
  engine::Ref<engine::GameObject> m_kBody;
  TimerMgr m_kDeathTimerMgr;
  TimerMgr m_kTimerMgr;
  engine::Vector3 m_kBornPos{0.f};
  bool m_bIsShow = true;
  bool m_bIsPause = false;
  bool m_bIsPauseAnima = false;
  TimerMgr::TimerPtr m_kHurtTimer;
  engine::Ref<AudioCtrl> m_kAudioCtrl;
};
