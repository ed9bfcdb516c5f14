/*
 * Drives one pooled character model through its life: Initialize readies it, OnUpdate ticks its
 * timers, Die plays it out and Release hands it back. Flinches, death effects and the final
 * release are timers, so they advance only while OnUpdate runs unpaused. Two managers split that
 * work: one holds the flinch and the death effect, the other the fade-out that ends in Release.
 * Animation calls go to an AnimationCtrl that may be absent, and sockets are found by name through
 * a cache that effects share.
 */
#include "scene/OrvoActorCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/Renderer.h"
#include "frame/Util.h"
#include "scene/ActorEffects.h"

namespace {

// Indexed by the RootType value, so the order must match that enum. Each slot needs a name, since
// the constructor makes a string of every entry.
constexpr std::array<const char*, kRootTypeCount> kRootNames = {
    "Root",       "Body",       "Shadow",     "SAlarm",     "Bip01 Spine1", "Socket_Cast", "Socket_Head", "Socket_001",
    "Socket_002", "Socket_003", "Socket_004", "Socket_005", "Socket_006",   "Socket_007",  "Socket_008",  "Socket_009",
    "Socket_010", "Socket_011", "Socket_012", "Socket_013", "Socket_014",   "Socket_015",  "Socket_016",  "Socket_017",
    "Socket_018", "Socket_019", "Socket_020", "Name_01",    "RootBuff",     "Collider"};

bool IsToon(const engine::Material& m) {
  return m.shader == OrvoActorCtrl::ToonShader || m.shader == OrvoActorCtrl::ToonHairShader;
}

}  // namespace

OrvoActorCtrl::OrvoActorCtrl() {
  for (size_t i = 0; i < kRootNames.size(); ++i) m_sRootNames[i] = kRootNames[i];
}

const std::string& OrvoActorCtrl::RootName(RootType type) const {
  // A static empty string, so that the returned reference stays valid for a type out of range.
  static const std::string none;
  int i = static_cast<int>(type);
  return i >= 0 && i < kRootTypeCount ? m_sRootNames[static_cast<size_t>(i)] : none;
}

AnimationCtrl& OrvoActorCtrl::EnsureAnimCtrl() {
  if (!m_kAnimCtrl) m_kAnimCtrl = std::make_unique<AnimationCtrl>(this);
  return *m_kAnimCtrl;
}

void OrvoActorCtrl::Initialize(int _iFormationID, int _iForceID) {
  GameBase::PoolCtrl::Initialize(false);
  // A model given back by its pool rather than by Release() still holds the timers of its last life; a
  // stale death timer would release this spawn.
  m_kTimerMgr.Clear();
  m_kDeathTimerMgr.Clear();
  m_kHurtTimer.reset();
  ForceID = _iForceID;
  FormationID = _iFormationID;
  AnimationCtrl& anim = EnsureAnimCtrl();
  // The names come before CallAnim, which asks for a clip by its kind.
  anim.SetAnimNames();
  anim.Stop();
  anim.CallAnim(AnimType::IDLE);
  // The search includes inactive children. A model without a voice component is searched again at
  // each Initialize, while a found one is indexed only once.
  if (!m_kAudioCtrl) {
    m_kAudioCtrl = GetGameObject().GetComponentInChildren<AudioCtrl>(true);
    if (AudioCtrl* audio = m_kAudioCtrl.Get()) audio->InitAudio();
  }
  // Show measures its heights from this point, so the spawner must place the model before calling
  // Initialize.
  m_kBornPos = GetTransform().Position();
  m_bIsDie = false;
  if (!m_kBody) m_kBody = GetRoot(RootType::BODY);
}

void OrvoActorCtrl::Release() {
  GameBase::PoolCtrl::Release();
  m_kTimerMgr.Clear();
  m_kDeathTimerMgr.Clear();
  m_bIsShow = true;
}

bool OrvoActorCtrl::OnUpdate(float _fDeltaTime) {
  if (!m_bIsPause && !m_bIsDie) {
    // Ticked before the death timers: for a DIE clip shorter than a second the effect and the
    // release fall due together, and Release would clear the effect's timer if it came first.
    m_kTimerMgr.OnUpdate(_fDeltaTime);
    m_kDeathTimerMgr.OnUpdate(_fDeltaTime);
    // A delayed Release(seconds) counts down here too, frozen with the actor's own pause.
    GameBase::PoolCtrl::OnUpdate(_fDeltaTime);
  }
  return true;
}

engine::GameObject* OrvoActorCtrl::GetRoot(RootType _eType) {
  // A cached miss returns null here without another search or log entry.
  if (auto it = m_kRoots.find(_eType); it != m_kRoots.end()) return it->second.Get();
  const std::string& name = RootName(_eType);
  engine::GameObject* found = nullptr;
  if (!name.empty()) {
    // A direct child wins over a deeper node of the same name, and the whole tree is searched only
    // when no child matches.
    for (engine::GameObject* child : GetGameObject().Children())
      if (child->Name() == name) {
        found = child;
        break;
      }
    if (!found) found = Lumbra::Util::FindObjectInChildren(&GetGameObject(), name);
  }
  // Stored even when null, which is what keeps the error below to one entry for each type.
  m_kRoots[_eType] = found;
  if (!found)
    engine::LogError("[GetRoot]no this node On Actor:{},node:{}", Name(),
                     name.empty() ? std::to_string(static_cast<int>(_eType)) : name);
  return found;
}

void OrvoActorCtrl::PlayAnim(AnimType _eAnimType) {
  if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(_eAnimType);
}

void OrvoActorCtrl::PlayAnim(AnimType _eAnimType, float _fFadeTime) {
  if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(_eAnimType, _fFadeTime, engine::WrapMode::Default, true);
}

void OrvoActorCtrl::StopAnim() {
  if (m_kAnimCtrl) m_kAnimCtrl->Stop();
}

void OrvoActorCtrl::StopAnim(AnimType _eAnimType) {
  if (m_kAnimCtrl) m_kAnimCtrl->Stop(_eAnimType);
}

void OrvoActorCtrl::PauseAnime(bool _bIsPause) {
  // Remembered apart from the actor's pause, so that Pause(false) does not set clips going that
  // were frozen here.
  m_bIsPauseAnima = _bIsPause;
  if (m_kAnimCtrl) m_kAnimCtrl->Pause(_bIsPause);
}

void OrvoActorCtrl::Sample(AnimType _eAnimType, float _fTime) {
  // A controller made here has no clip names yet, and Sample needs them to find the clip. An
  // existing one keeps the names it has.
  if (!m_kAnimCtrl) EnsureAnimCtrl().SetAnimNames();
  m_kAnimCtrl->Sample(&GetGameObject(), _eAnimType, _fTime);
}

bool OrvoActorCtrl::IsPlayingAnim(AnimType _eAnimType) { return m_kAnimCtrl && m_kAnimCtrl->IsPlayingAnim(_eAnimType); }
bool OrvoActorCtrl::IsPlayingAnyAnim() { return m_kAnimCtrl && m_kAnimCtrl->IsPlaying(); }

void OrvoActorCtrl::PlaySpeIdle() {
  if (m_kAnimCtrl) m_kAnimCtrl->PlaySpeIdle();
}

void OrvoActorCtrl::Hurt() {
  if (!m_kAnimCtrl) return;
  m_kAnimCtrl->Stop(AnimType::IDLE);
  // HURT is stopped as well, so that a second hit during the flinch plays the clip from its start.
  m_kAnimCtrl->Stop(AnimType::HURT);
  m_kAnimCtrl->CallAnim(AnimType::HURT);
  // Without this the first hit's timer would call IDLE in the middle of the second flinch.
  if (m_kHurtTimer) m_kTimerMgr.Clear(m_kHurtTimer);
  m_kHurtTimer = m_kTimerMgr.Wait(m_kAnimCtrl->GetAnimLength(AnimType::HURT), [this] {
    if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(AnimType::IDLE);
  });
}

void OrvoActorCtrl::Die(const std::string& _sEffectName) {
  if (!m_kAnimCtrl) return;
  m_kAnimCtrl->CallAnim(AnimType::DIE);
  float length = m_kAnimCtrl->GetAnimLength(AnimType::DIE);
  // A clip of 3 seconds shows its effect at 2, one of 0.6 seconds at 0.6.
  float effectAt = length - 1.f < 0.f ? length : length - 1.f;
  // The name is copied into the callback because the caller's string may be gone when the timer
  // fires.
  m_kTimerMgr.Wait(effectAt, [this, effect = _sEffectName] {
    if (!effect.empty()) PlayEffect(effect, RootType::BODY, false, 15.f);
  });
  FadeOut(
      [this] {
        Release();
        // Once set, OnUpdate ticks nothing more for this actor until Initialize clears the flag.
        m_bIsDie = true;
      },
      length);
}

void OrvoActorCtrl::FadeOut(std::function<void()> _kEnd, float _fTime) {
  auto timer = std::make_shared<Timer>(0.f, _fTime);
  timer->EventEnd = std::move(_kEnd);
  m_kDeathTimerMgr.AddTimer(std::move(timer));
}

GameBase::PoolCtrl* OrvoActorCtrl::PlayEffect(const std::string& _sName, RootType _eNodeType, bool _bIsFollow,
                                              float _fReleaseTime) {
  // Looked up before the effect is made, so a missing socket is logged even when no effect comes
  // of the call.
  engine::GameObject* socket = GetRoot(_eNodeType);
  GameBase::PoolCtrl* effect =
      ActorEffects::Get().CreateEffect(_sName, nullptr, _bIsFollow, _fReleaseTime, false, nullptr);
  if (!effect) return nullptr;
  engine::Transform& pose = effect->GetTransform();
  // Without the socket the effect stays where the stage put it, under the particle root.
  if (socket) {
    pose.SetPosition(socket->GetTransform().Position());
    if (_bIsFollow) effect->GetGameObject().SetParent(socket, true);
  }
  // Set after the parenting and in world terms, so the effect faces the actor's way and not the
  // socket's.
  pose.SetRotation(engine::math::LookRotation(GetTransform().Forward()));
  return effect;
}

void OrvoActorCtrl::Show(bool _bIsShow) {
  if (_bIsShow == m_bIsShow) return;
  engine::Transform& pose = GetTransform();
  // Only the height changes, so the model keeps any x and z it moved to while hidden. With a born
  // height of 2 it hides at -998.
  engine::Vector3 p = pose.Position();
  p.y = _bIsShow ? m_kBornPos.y : m_kBornPos.y - 1000.f;
  pose.SetPosition(p);
  m_bIsShow = _bIsShow;
}

void OrvoActorCtrl::Pause(bool _bIsPause) {
  m_bIsPause = _bIsPause;
  // Clips frozen by PauseAnime are left out in both directions: after PauseAnime(true),
  // Pause(false) restarts the timers but not the clips.
  if (!m_bIsPauseAnima && m_kAnimCtrl) m_kAnimCtrl->Pause(_bIsPause);
}

void OrvoActorCtrl::OrthoGraphicMode(const std::string& _sortingLayerName, int _sortingOrder) {
  for (engine::Renderer* r : GetGameObject().GetComponentsInChildren<engine::Renderer>(true)) {
    for (const engine::MaterialPtr& m : r->materials) {
      // Other materials keep their keyword and queue, but their renderer is still given the
      // sorting layer and order below.
      if (!m || !IsToon(*m)) continue;
      m->EnableKeyword("_ORTHOGRAPHIC");
      m->renderQueue = 4000;
    }
    r->sortingLayerName = _sortingLayerName;
    r->sortingOrder = _sortingOrder;
  }
}

void OrvoActorCtrl::PerspectiveMode() {
  for (engine::Renderer* r : GetGameObject().GetComponentsInChildren<engine::Renderer>(true)) {
    for (const engine::MaterialPtr& m : r->materials) {
      if (!m || !IsToon(*m)) continue;
      m->DisableKeyword("_ORTHOGRAPHIC");
      // Fixed values are written here; what the materials and renderers had before
      // OrthoGraphicMode was not saved.
      m->renderQueue = 2000;
    }
    r->sortingLayerName = "Default";
    r->sortingOrder = 0;
  }
}

engine::AudioSource* OrvoActorCtrl::PlayVoice(VoiceType voice) {
  AudioCtrl* audio = m_kAudioCtrl.Get();
  return audio ? audio->Play(voice) : nullptr;
}

engine::AudioSource* OrvoActorCtrl::PlayVoice(VoiceType voice, const engine::Vector3& pos, bool loop,
                                              const AudioConfig::VolumeCtrl* ctrl) {
  AudioCtrl* audio = m_kAudioCtrl.Get();
  return audio ? audio->Play(voice, pos, loop, ctrl, false) : nullptr;
}

engine::AudioSource* OrvoActorCtrl::RandomPlayVoice(VoiceType voice1, VoiceType voice2) {
  return RandomPlayVoice(voice1, voice2, engine::Vector3(0.f), false, nullptr);
}

engine::AudioSource* OrvoActorCtrl::RandomPlayVoice(VoiceType voice1, VoiceType voice2, const engine::Vector3& pos,
                                                    bool loop, const AudioConfig::VolumeCtrl* ctrl) {
  AudioCtrl* audio = m_kAudioCtrl.Get();
  if (!audio) return nullptr;
  bool second = Lumbra::Util::Random(0, 2) == 1;
  // A draw of 1 tries voice2 first and keeps voice1 as the fallback; another draw does the
  // reverse.
  VoiceType first = second ? voice2 : voice1;
  VoiceType other = second ? voice1 : voice2;
  // The result is null only when neither voice yields a source.
  if (engine::AudioSource* source = audio->Play(first, pos, loop, ctrl, true)) return source;
  return audio->Play(other, pos, loop, ctrl, true);
}
