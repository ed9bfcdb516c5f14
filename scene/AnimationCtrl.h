#pragma once

#include "engine/anim/Animation.h"
#include "engine/core/Object.h"
#include "scene/AnimType.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class OrvoActorCtrl;

namespace engine {
class GameObject;
}

// Plays a character's animation kinds as its named clips ("Ani_" + actor name + the kind's suffix), each
// kind with its wrap mode, layer, fade, restart and speed rules, on the clip animation component of the
// actor's own object. Every problem is logged and the call goes on.
class AnimationCtrl : public engine::Object {
 public:
  static constexpr int kNamedKinds = 38;  // kinds 0 to 37 have a suffix; NONE plays the idle clips

  explicit AnimationCtrl(OrvoActorCtrl* _kActorCtrl);
  const char* TypeName() const override { return "AnimationCtrl"; }

  float fFadeTime = 0.12f;
  std::array<std::string, kNamedKinds> m_vNames;
  std::map<AnimType, std::vector<std::string>> AnimNames;

  // Derives the actor name from the first clip and builds every kind's names without a period; nothing
  // without a clip animation component or without clips.
  void SetAnimNames();
  // One kind's names, with the period variant when `_sPeriod` is not empty; a missing clip falls back to
  // the first skill clip (BORN) or the idle clip (every other kind).
  void SetAnimName(AnimType _eType, const std::string& _sPeriod);

  // Plays the kind by its rules; the index of the chosen clip in its list (0 when nothing was played).
  int CallAnim(AnimType _eAnimType);
  int CallAnim(AnimType _eAnimType, bool _bPlaySe);
  int CallAnim(AnimType _eAnimType, float _fFadeTime, engine::WrapMode _kWrapMode, bool _bPlaySe);
  int CallAnim(AnimType _eAnimType, float _fFadeTime, engine::WrapMode _kWrapMode, float _fSpeed, bool _bPlaySe);
  // The play step of every CallAnim; logs "no this anim:" + name for a missing clip.
  int PlayAnim(AnimType _eAnimType, const std::vector<std::string>& _vsName, float _fFadeTime,
               engine::WrapMode _kWrapMode, int _iLayer, bool _bRestart, float _fSpeed);
  // Plays a clip of the kind from a fraction of its length with exactly these settings.
  void CallAnimWithTime(AnimType _eAnimType, float _fFadeTime, engine::WrapMode _kWrapMode, int _iLayer, float _fSpeed,
                        float _ftime);
  void PlaySpeIdle();
  // The birth clip's last 0.8 s at speed 0.75, then the special idle queued behind it.
  void PlayGetHeroAnim();

  void Stop();
  // Stops the kind's first clip, unless it is empty or (for a kind other than IDLE) the idle fallback.
  void Stop(AnimType _eAnimType);
  // Seconds; 0 without a clip component, -1 when the kind's clip is missing.
  float GetAnimLength(AnimType _eAnimType);
  // Time left in the current loop; 0 without a component or clip, and for a clip of length 0.
  float GetRemainLength(AnimType _eAnimType);
  bool IsPlayingAnim(AnimType _eAnimType);
  bool IsPlaying() const;
  // Sets the speed of every clip of the kind; true when the kind has names.
  bool SetAnimSpeed(AnimType _eAnimType, float _fSpeed);
  // A random start time in 0..1 s for every clip of the kind.
  void RandomLoopPos(AnimType _eType);
  // Poses `gameobject` at `_fTime` of the kind's first clip (reduced into the clip's length).
  void Sample(engine::GameObject* gameobject, AnimType _eAnimType, float _fTime);
  // Freezes every clip (keeping its speed) or gives the kept speeds back; a repeat is a no-op.
  void Pause(bool _bPause);

  OrvoActorCtrl* ActorCtrl() const;
  engine::Animation* Clips() const { return m_kAnimation.Get(); }
  const std::string& ActorName() const { return m_sActorName; }
  const std::string& CurrentAnimName() const { return m_sCurAnimName; }
  bool IsPaused() const { return m_bPause; }

 private:
  // The kind's first name for the length-type queries ("" when none), logging a list of several.
  const std::string& FirstName(AnimType type);
  bool HasClip(const std::string& name) const;

  engine::Ref<OrvoActorCtrl> m_kActorCtrl;
  engine::Ref<engine::Animation> m_kAnimation;
  std::string m_sActorName;
  std::string m_sCurAnimName;
  // The speeds the pause took, by state name; the first m_iPausedCount entries are in use and the others
  // are kept for reuse, so a pause allocates nothing once the list has grown.
  std::vector<std::pair<std::string, float>> m_hPauseMap;
  size_t m_iPausedCount = 0;
  bool m_bPause = false;
};
