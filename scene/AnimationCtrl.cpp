/*
 * Chooses and plays an actor's animation clips by kind. SetAnimNames derives the actor's name from
 * the first clip and fills AnimNames with a clip name for each named kind. CallAnim takes a kind's
 * play rule from kRules, fills its open fields from the caller's arguments, and PlayAnim writes
 * the result to the clip's state and cross-fades to it. A kind without names plays nothing, and
 * NONE borrows the names of IDLE. Pausing saves the speeds of the clips and sets them to 0 until
 * the resume.
 */
#include "scene/AnimationCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/Util.h"
#include "scene/OrvoActorCtrl.h"

#include <cmath>

namespace {

using engine::WrapMode;

// How a kind plays. A wrap of Default means the caller's mode; a fade below 0 the caller's fade.
struct AnimRule {
  // Text for AnimTypeName and the logs; clip names are built from the suffix.
  const char* name;
  const char* suffix;
  WrapMode wrap;
  int layer;
  // True puts the clip back to time 0 on each play; false leaves its time as it stands.
  bool restart;
  float fade;
  // Whether the caller's speed reaches the clip. When false, the state keeps the speed it last
  // had, for example from SetAnimSpeed; BORN is the exception and is put to 1.
  bool speed;
};

constexpr WrapMode kCaller = WrapMode::Default;
constexpr float kCallerFade = -1.f;

// Indexed by the enumerator's value, so the rows must keep the order of AnimType, and a new kind
// needs a row here and a higher kAnimTypeCount. Kinds may share a suffix: STUN uses the idle clip
// and WIN2 that of WIN1, with other play rules.
constexpr AnimRule kRules[kAnimTypeCount] = {
    {"IDLE", "_Idle_01", WrapMode::Loop, 0, false, kCallerFade, false},
    {"SPE_IDLE", "_Idle_Spe_01", WrapMode::Loop, 1, true, 0.f, false},
    {"BORN", "_Born_01", WrapMode::Once, 1, true, 0.f, false},
    {"WALK", "_Run_01", WrapMode::Loop, 1, false, kCallerFade, false},
    {"DASH", "_Dash_01", WrapMode::Once, 1, false, kCallerFade, false},
    {"DASH_BACK", "_DashBack_01", WrapMode::Once, 1, false, kCallerFade, false},
    {"ATTACK", "_Atk_01", kCaller, 1, false, kCallerFade, true},
    {"PREPARE", "_Prepare_01", WrapMode::ClampForever, 1, false, kCallerFade, true},
    {"SKILL1", "_Skill_01", kCaller, 1, false, kCallerFade, true},
    {"SKILL2", "_Skill_02", kCaller, 1, false, kCallerFade, true},
    {"SKILL3", "_Skill_03", kCaller, 1, false, kCallerFade, true},
    {"SKILL4", "_Skill_04", kCaller, 1, false, kCallerFade, true},
    {"SKILL5", "_Skill_05", kCaller, 1, false, kCallerFade, true},
    {"SKILL6", "_Skill_06", kCaller, 1, false, kCallerFade, true},
    {"SKILL7", "_Skill_07", kCaller, 1, false, kCallerFade, true},
    {"SKILL8", "_Skill_08", kCaller, 1, false, kCallerFade, true},
    {"SKILL9", "_Skill_09", kCaller, 1, false, kCallerFade, true},
    {"SKILL10", "_Skill_10", kCaller, 1, false, kCallerFade, true},
    {"STUN", "_Idle_01", WrapMode::Loop, 1, false, kCallerFade, false},
    {"HURT", "_Hurt_01", WrapMode::Once, 0, false, kCallerFade, false},
    {"WIN1", "_Won_01", WrapMode::ClampForever, 1, false, kCallerFade, false},
    {"DIE", "_Death_01", WrapMode::ClampForever, 2, false, 0.f, false},
    {"ATTACK_SPE", "_Atk_Spe_01", kCaller, 1, false, kCallerFade, false},
    {"WAVE", "_Wave_01", WrapMode::Loop, 1, false, kCallerFade, false},
    {"EVOL", "_Evo_01", WrapMode::ClampForever, 1, false, 0.f, false},
    {"DRAWCARD_JUMP1", "_DrawCard_Jump_01", WrapMode::ClampForever, 1, false, 0.f, false},
    {"ATTACK2", "_Atk_02", kCaller, 1, false, kCallerFade, true},
    {"SHOW1", "_Show_01", WrapMode::ClampForever, 1, true, 0.f, false},
    {"SHOW2", "_Show_02", WrapMode::ClampForever, 1, true, 0.f, false},
    {"SHOW3", "_Show_03", WrapMode::Loop, 1, true, 0.f, false},
    {"WIN2", "_Won_01", WrapMode::Once, 1, false, kCallerFade, false},
    {"IDLE2", "_Idle_02", WrapMode::Once, 1, true, kCallerFade, false},
    {"COLLECT_1", "_Collect_01", WrapMode::Loop, 1, true, kCallerFade, false},
    {"RUN1", "_Run_01", WrapMode::Loop, 1, true, 0.f, false},
    {"RUN2", "_Run_02", WrapMode::Loop, 1, true, 0.f, false},
    {"RUN3", "_Run_03", WrapMode::Loop, 1, true, 0.f, false},
    {"FALLDOWN1", "_Fall_01", WrapMode::Once, 1, true, 0.24f, false},
    {"SLIDE1", "_Slide_01", WrapMode::Once, 1, true, 0.f, false},
    {"NONE", "", WrapMode::Loop, 1, true, kCallerFade, false},
};

bool InRange(AnimType type) {
  int v = static_cast<int>(type);
  return v >= 0 && v < kAnimTypeCount;
}

// The search goes on from the erased position, so a match formed there by the closing gap is
// erased too. An empty part would match forever and is refused first.
void EraseAll(std::string& text, const std::string& part) {
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// Takes whole lengths off a time beyond the clip's length, leaving a time in (0, length]. Done in one step,
// so a huge time cannot stall the loop; a clip of length 0 has a single pose at 0.
float ReduceIntoClip(float time, float length) {
  if (length <= 0.f) return 0.f;
  // Times up to the length pass unchanged, negative ones included, and so does NaN, for which the
  // comparison is false.
  if (!(time > length)) return time;
  float rest = std::fmod(time, length);
  // A whole multiple means the end of the clip, not its start: in a clip of length 2, time 4 gives
  // 2 and time 5 gives 1.
  return rest == 0.f ? length : rest;
}

}  // namespace

std::string AnimTypeName(AnimType type) {
  return InRange(type) ? kRules[static_cast<int>(type)].name : std::to_string(static_cast<int>(type));
}

AnimationCtrl::AnimationCtrl(OrvoActorCtrl* _kActorCtrl) : m_kActorCtrl(_kActorCtrl) {
  // Only the first kNamedKinds kinds get a suffix here, and SetAnimName refuses the others.
  for (int i = 0; i < kNamedKinds; ++i) m_vNames[static_cast<size_t>(i)] = kRules[i].suffix;
  if (_kActorCtrl) m_kAnimation = _kActorCtrl->GetGameObject().GetComponent<engine::Animation>();
}

OrvoActorCtrl* AnimationCtrl::ActorCtrl() const { return m_kActorCtrl.Get(); }

bool AnimationCtrl::HasClip(const std::string& name) const {
  engine::Animation* clips = m_kAnimation.Get();
  return clips && clips->GetState(name);
}

void AnimationCtrl::SetAnimNames() {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips || clips->States().empty()) return;
  // The first clip alone decides the actor's name, so it must follow the naming pattern.
  // "role/Ani_Hero_P2_Idle_01" loses "Ani_" and the suffix, then the period "_P2", then the
  // folder, and leaves "Hero".
  std::string name = clips->States().front()->name;
  EraseAll(name, "Ani_");
  for (const std::string& suffix : m_vNames) EraseAll(name, suffix);
  if (size_t at = name.rfind('_'); at != std::string::npos) name.erase(at);
  if (size_t at = name.rfind('/'); at != std::string::npos) name.erase(0, at + 1);
  m_sActorName = name;
  for (int i = 0; i < kNamedKinds; ++i) SetAnimName(static_cast<AnimType>(i), "");
}

// Replaces the kind's list with exactly one name. For the actor "Hero" and the period "P2", IDLE
// tries "Ani_Hero_P2_Idle_01"; an empty period leaves that part out.
void AnimationCtrl::SetAnimName(AnimType _eType, const std::string& _sPeriod) {
  int kind = static_cast<int>(_eType);
  if (kind < 0 || kind >= kNamedKinds) {
    engine::LogError("Out of range!{}", AnimTypeName(_eType));
    return;
  }
  std::vector<std::string>& names = AnimNames[_eType];
  names.clear();
  const std::string& suffix = m_vNames[static_cast<size_t>(kind)];
  std::string candidate =
      _sPeriod.empty() ? "Ani_" + m_sActorName + suffix : "Ani_" + m_sActorName + "_" + _sPeriod + suffix;
  if (HasClip(candidate)) names.push_back(std::move(candidate));
  else names.push_back("Ani_" + m_sActorName + (_eType == AnimType::BORN ? "_Skill_01" : "_Idle_01"));
}

int AnimationCtrl::CallAnim(AnimType _eAnimType) {
  // Default leaves the wrap to the kind's rule, or to Once where the rule has none.
  return CallAnim(_eAnimType, fFadeTime, WrapMode::Default, 1.f, true);
}

int AnimationCtrl::CallAnim(AnimType _eAnimType, bool _bPlaySe) {
  return CallAnim(_eAnimType, fFadeTime, WrapMode::Default, 1.f, _bPlaySe);
}

int AnimationCtrl::CallAnim(AnimType _eAnimType, float _fFadeTime, WrapMode _kWrapMode, bool _bPlaySe) {
  return CallAnim(_eAnimType, _fFadeTime, _kWrapMode, 1.f, _bPlaySe);
}

// The other overloads end here. The result is the index drawn from the kind's list, but 0 is also
// returned when nothing could be played, so it is no sign of success.
int AnimationCtrl::CallAnim(AnimType _eAnimType, float _fFadeTime, WrapMode _kWrapMode, float _fSpeed,
                            bool /*_bPlaySe*/) {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips) return 0;
  if (!InRange(_eAnimType)) {
    engine::LogError("Out of range!{}", AnimTypeName(_eAnimType));
    return 0;
  }
  // Comes before the name lookup, so DIE halts the running clips even when it has no names itself.
  if (_eAnimType == AnimType::DIE) clips->Stop();
  const AnimRule& rule = kRules[static_cast<int>(_eAnimType)];
  // NONE plays the idle clip under its own rule: layer 1 with a restart, where IDLE has layer 0
  // and none.
  AnimType listKind = _eAnimType == AnimType::NONE ? AnimType::IDLE : _eAnimType;
  WrapMode wrap = rule.wrap;
  if (wrap == kCaller) wrap = _kWrapMode == WrapMode::Default ? WrapMode::Once : _kWrapMode;
  // A rule's fade of 0 counts as set: DIE cuts in at once whatever the caller passed, while ATTACK
  // takes the caller's fade.
  float fade = rule.fade < 0.f ? _fFadeTime : rule.fade;
  return PlayAnim(_eAnimType, AnimNames[listKind], fade, wrap, rule.layer, rule.restart, _fSpeed);
}

int AnimationCtrl::PlayAnim(AnimType _eAnimType, const std::vector<std::string>& _vsName, float _fFadeTime,
                            WrapMode _kWrapMode, int _iLayer, bool _bRestart, float _fSpeed) {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips || _vsName.empty()) return 0;
  int index = _vsName.size() == 1 ? 0 : Lumbra::Util::Random(0, static_cast<int>(_vsName.size()));
  const std::string& name = _vsName[static_cast<size_t>(index)];
  // Set before the lookup, so it holds the last name asked for, even one without a clip.
  m_sCurAnimName = name;
  engine::AnimationState* state = clips->GetState(name);
  if (!state) {
    engine::LogError("no this anim:{}", name);
    return index;
  }
  // Kinds that share a clip share its state, so wrap and layer must be written on every play: STUN
  // leaves the idle clip on layer 1 until IDLE puts it back on 0.
  state->wrapMode = _kWrapMode;
  state->layer = _iLayer;
  if (_bRestart) state->time = 0;
  if (kRules[static_cast<int>(_eAnimType)].speed) state->speed = _fSpeed;
  // The birth clip starts at its first pose, at normal speed and without a fade, whatever
  // PlayGetHeroAnim or SetAnimSpeed left in its state.
  if (_eAnimType == AnimType::BORN) {
    state->speed = 1;
    state->time = 0;
    _fFadeTime = 0;
  }
  clips->CrossFade(name, _fFadeTime);
  return index;
}

// Takes wrap, layer and speed from the caller instead of kRules, and leaves m_sCurAnimName alone.
void AnimationCtrl::CallAnimWithTime(AnimType _eAnimType, float _fFadeTime, WrapMode _kWrapMode, int _iLayer,
                                     float _fSpeed, float _ftime) {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips) return;
  AnimType listKind = _eAnimType == AnimType::NONE ? AnimType::IDLE : _eAnimType;
  const std::vector<std::string>& names = AnimNames[listKind];
  if (names.empty()) return;
  int index = names.size() == 1 ? 0 : Lumbra::Util::Random(0, static_cast<int>(names.size()));
  const std::string& name = names[static_cast<size_t>(index)];
  engine::AnimationState* state = clips->GetState(name);
  if (!state) {
    engine::LogError("[CallAnimWithTime]error:{}", name);
    return;
  }
  state->wrapMode = _kWrapMode;
  state->layer = _iLayer;
  // The time is a fraction of the length: 0.5 in a clip of length 2 starts at 1.
  state->time = state->length() * _ftime;
  state->speed = _fSpeed;
  clips->CrossFade(name, _fFadeTime);
}

void AnimationCtrl::PlaySpeIdle() {
  const std::string& spe = FirstName(AnimType::SPE_IDLE);
  // Equal names mean that SetAnimName found no special idle and fell back to the idle clip.
  if (!spe.empty() && spe != FirstName(AnimType::IDLE) && HasClip(spe)) CallAnim(AnimType::SPE_IDLE);
  else CallAnim(AnimType::IDLE);
}

void AnimationCtrl::PlayGetHeroAnim() {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips) return;
  // Stopping rewinds every clip, so the birth clip's tail is set after the stop.
  clips->Stop();
  if (engine::AnimationState* born = clips->GetState(FirstName(AnimType::BORN))) {
    // Only the last 0.8 of the clip is shown; at speed 0.75 that takes about 1.07.
    born->time = born->length() - 0.8f;
    born->speed = 0.75f;
    clips->CrossFade(born->name, 0.3f);
  }
  const std::string& spe = FirstName(AnimType::SPE_IDLE);
  // Without a special idle of its own the actor gets only the birth clip, and nothing is queued
  // after it.
  if (spe.empty() || spe == FirstName(AnimType::IDLE)) return;
  if (engine::AnimationState* state = clips->GetState(spe)) {
    clips->Stop(spe);
    state->wrapMode = WrapMode::Loop;
    // Layer 0 here, unlike the 1 that the rule for SPE_IDLE sets in CallAnim.
    state->layer = 0;
    state->time = 0;
    clips->Rewind(spe);
    clips->CrossFadeQueued(spe, 0.3f, engine::QueueMode::CompleteOthers, engine::PlayMode::StopAll);
  }
}

void AnimationCtrl::Stop() {
  if (engine::Animation* clips = m_kAnimation.Get()) clips->Stop();
}

void AnimationCtrl::Stop(AnimType _eAnimType) {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips) return;
  const std::string& name = FirstName(_eAnimType);
  if (name.empty()) return;
  // A kind that fell back to the idle clip must not stop it, or the idle itself would halt.
  // Stop(NONE) therefore does nothing, while Stop(IDLE) does stop it.
  if (_eAnimType != AnimType::IDLE && name == FirstName(AnimType::IDLE)) return;
  clips->Stop(name);
}

// A reference, not a copy: skill timelines ask for names at every command start and stop.
const std::string& AnimationCtrl::FirstName(AnimType type) {
  // Static, so that a reference to it can be returned for a kind without names. A reference into a
  // list lasts only until SetAnimName rebuilds that list, so use it at once.
  static const std::string none;
  AnimType listKind = type == AnimType::NONE ? AnimType::IDLE : type;
  auto it = AnimNames.find(listKind);
  if (it == AnimNames.end() || it->second.empty()) return none;
  // The first name is still returned, though a play may have drawn another one.
  if (it->second.size() > 1) engine::LogError("Can't use GetAnimLength on random anime");
  return it->second.front();
}

// Gives 0 without an Animation component, which differs from the -1 for a missing clip.
float AnimationCtrl::GetAnimLength(AnimType _eAnimType) {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips) return 0.f;
  engine::AnimationState* state = clips->GetState(FirstName(_eAnimType));
  // A missing clip is -1, so a return to idle scheduled after it comes at once (the UI model display).
  return state ? state->length() : -1.f;
}

float AnimationCtrl::GetRemainLength(AnimType _eAnimType) {
  engine::Animation* clips = m_kAnimation.Get();
  if (!clips) return 0.f;
  engine::AnimationState* state = clips->GetState(FirstName(_eAnimType));
  if (!state) return 0.f;
  float length = state->length();
  // A clip of length 2 at time 5 stands at 1 in its round and has 1 left; at exactly 4 it has 0
  // left, not a full round.
  return length <= 0.f ? 0.f : length - ReduceIntoClip(state->time, length);
}

bool AnimationCtrl::IsPlayingAnim(AnimType _eAnimType) {
  engine::Animation* clips = m_kAnimation.Get();
  // Asks about the clip, not the kind, so kinds that share a clip answer alike.
  return clips && clips->IsPlaying(FirstName(_eAnimType));
}

bool AnimationCtrl::IsPlaying() const {
  engine::Animation* clips = m_kAnimation.Get();
  return clips && clips->isPlaying();
}

// True means that the kind has names, not that a speed was set, since missing clips are only
// logged. A later CallAnim overwrites the speed for BORN and for kinds whose rule has the speed
// flag.
bool AnimationCtrl::SetAnimSpeed(AnimType _eAnimType, float _fSpeed) {
  AnimType listKind = _eAnimType == AnimType::NONE ? AnimType::IDLE : _eAnimType;
  auto it = AnimNames.find(listKind);
  if (it == AnimNames.end()) return false;
  engine::Animation* clips = m_kAnimation.Get();
  for (const std::string& name : it->second) {
    if (engine::AnimationState* state = clips ? clips->GetState(name) : nullptr) state->speed = _fSpeed;
    else engine::LogError("m_kAnimation[sAnimNames[i]] != null{}", name);
  }
  return !it->second.empty();
}

void AnimationCtrl::RandomLoopPos(AnimType _eType) {
  engine::Animation* clips = m_kAnimation.Get();
  auto it = AnimNames.find(_eType == AnimType::NONE ? AnimType::IDLE : _eType);
  if (!clips || it == AnimNames.end()) return;
  // Each clip gets a draw of its own; this only moves the time and starts nothing.
  for (const std::string& name : it->second)
    if (engine::AnimationState* state = clips->GetState(name)) state->time = Lumbra::Util::Random(0.f, 1.f);
}

void AnimationCtrl::Sample(engine::GameObject* gameobject, AnimType _eAnimType, float _fTime) {
  const std::string& name = FirstName(_eAnimType);
  if (name.empty()) return;
  engine::Animation* clips = m_kAnimation.Get();
  engine::AnimationClip* clip = clips ? clips->GetClip(name) : nullptr;
  if (!clip) {
    engine::LogError("[AnimationCtrl.Sample]no this anim:{}", name);
    return;
  }
  // Poses the given object straight from the clip without playing it. A time past the end is
  // wrapped, and exactly the length gives the last pose.
  if (gameobject) clip->SampleAnimation(*gameobject, ReduceIntoClip(_fTime, clip->length));
}

void AnimationCtrl::Pause(bool _bPause) {
  engine::Animation* clips = m_kAnimation.Get();
  // A second pause must end here: it would save the speeds already set to 0, and the resume would
  // leave the clips frozen.
  if (!clips || _bPause == m_bPause) return;
  m_bPause = _bPause;
  if (_bPause) {
    m_iPausedCount = 0;
    for (const auto& state : clips->States()) {
      // Entries of earlier pauses are reused, and m_iPausedCount tells how many hold current data,
      // so the list grows only when there are more clips than ever before.
      if (m_iPausedCount == m_hPauseMap.size()) m_hPauseMap.emplace_back();
      auto& [name, speed] = m_hPauseMap[m_iPausedCount++];
      name.assign(state->name);
      speed = state->speed;
      state->speed = 0;
    }
    return;
  }
  // Clips are looked up again by name, so one that has gone since the pause is skipped. A speed
  // set during the pause is replaced by the saved one.
  for (size_t i = 0; i < m_iPausedCount; ++i)
    if (engine::AnimationState* state = clips->GetState(m_hPauseMap[i].first)) state->speed = m_hPauseMap[i].second;
  m_iPausedCount = 0;
}
