/*
 * Plays sounds on a pool of sources that move between the active map and the free queue. A request
 * takes a source with TakeSource, and Launch gives it a clip and starts it, or passes music to
 * SwitchBGM, which waits for a load. PlayAndRepeat then times the repeats, and Stop is the single
 * way back to the pool, undoing timer, fades and bundle count. Update drives timers, fades and the
 * removal of foreign listeners. Init must succeed before sounds can be played by id, while given
 * clips do not need the config.
 */
#include "services/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "frame/LuaManager.h"
#include "services/AudioAssets.h"
#include "services/ConfigSource.h"
#include "services/JsonManager.h"

#include <algorithm>

namespace {

constexpr const char* kConfigName = "ui/AudioConfig";
constexpr const char* kSourceRootName = "AudioSource";
constexpr const char* kListenerName = "AudioListener";
// Seconds added to the clip's length before a repeat or the final stop.
constexpr float kRepeatGap = 0.15f;
constexpr float kMusicFadeIn = 1.f;
// Fades of whole frames end on their last frame despite the rounding of the summed frame times.
constexpr double kFadeTolerance = 0.00001;

// Milliseconds become seconds and percentages become fractions: a ctrl_fadein of 500 gives 0.5 s,
// a volume of 80 gives 0.8. A content entry without "times" gets 0, which Launch plays as an
// endless loop.
AudioConfig ReadRow(const ConfigRow& row) {
  AudioConfig config;
  config.Priority = row.GetInt("priority");
  config.FadeinTime = row.GetInt("ctrl_fadein") * 0.001f;
  config.FadeoutTime = row.GetInt("ctrl_fadeout") * 0.001f;
  config.BgmCtrl.VolumeRate = row.GetInt("ctrl_bgm") / 100.f;
  config.BgmCtrl.CtrlTime = row.GetInt("ctrl_time") * 0.001f;
  const nlohmann::json* content = row.Cell("content");
  // One bad row throws out of the whole read, so Init then fails rather than running with part of
  // the table.
  if (!content || !content->is_array()) throw ConfigError("content is no array");
  for (const nlohmann::json& entry : *content) {
    if (!entry.is_object()) throw ConfigError("a content entry is no object");
    AudioConfig::ClipUnit clip;
    if (auto path = entry.find("path"); path != entry.end() && !path->is_null()) {
      if (!path->is_string()) throw ConfigError("path is no text");
      clip.ClipPath = path->get<std::string>();
    }
    auto field = [&entry](const char* key) {
      auto it = entry.find(key);
      return it == entry.end() ? 0 : ConfigRow::ToInt(*it);
    };
    clip.PlayTimes = field("times");
    clip.Volume = field("volume") / 100.f;
    config.m_Clips.push_back(std::move(clip));
  }
  return config;
}

}  // namespace

// A linear fade of one source's volume.
struct AudioManager::Tween {
  // TickTweens drops the fade once this resolves to null.
  engine::Ref<engine::AudioSource> target;
  float from = 0;
  float to = 0;
  double duration = 0;
  double elapsed = 0;
  // Cleared to cancel or finish a fade; TickTweens erases the entry later.
  bool running = true;
  std::function<void()> onFinish;
};

bool AudioManager::CameraModuleMode = true;
engine::Ref<engine::AudioListener> AudioManager::m_kListener;

AudioManager::AudioManager() : random_(std::random_device{}()) {}

AudioManager::~AudioManager() = default;

bool AudioManager::Init() {
  // Filled aside and moved in only after every row was read, so a failed read leaves the previous
  // config untouched. Of two rows with the same id, the later one stays.
  std::map<int, AudioConfig> configs;
  try {
    for (ConfigRow& row : JsonManager::ParseConfigRows(ConfigSource::LoadMultiVersionConfigBytes(kConfigName)))
      configs[row.GetInt("id")] = ReadRow(row);
  } catch (const std::exception& e) {
    engine::LogError("[AudioManager.Init] cannot read {}: {}", kConfigName, e.what());
    return false;
  }
  m_Configs = std::move(configs);

  engine::Engine& engine = GetEngine();
  // Root, listener and scene handler are each made only when missing, so Init can run again after
  // Clear without doubling them.
  if (!m_AudioSourceRoot) m_AudioSourceRoot = engine.CreateObject(kSourceRootName, &GetGameObject());
  if (!m_kListener) {
    m_kListener = engine.CreateObject(kListenerName, &GetGameObject())->AddComponent<engine::AudioListener>();
  }
  if (!sceneHandler_) {
    // Only notes the scene; RemoveSceneListeners does the work from Update.
    sceneHandler_ = engine.AddSceneLoadedHandler([this](engine::Scene& scene, engine::LoadSceneMode) {
      m_lastLoadedScene = scene.Handle();
      m_bTryRemoveAL = true;
    });
  }
  m_bIsInited = true;
  return true;
}

void AudioManager::Clear() {
  m_bIsInited = false;
  m_Configs.clear();
  // Stop erases from m_ActiveSrcs, so the sources are collected first instead of being stopped
  // while walking the map.
  std::vector<engine::AudioSource*> active;
  for (auto& [source, info] : m_ActiveSrcs) active.push_back(info->Source.Get());
  for (engine::AudioSource* source : active) Stop(source);
  m_CacheClips.clear();
}

engine::AudioSource* AudioManager::Play(SoundType type, int id) {
  if (!m_bIsInited) return nullptr;
  auto it = m_Configs.find(id);
  if (it == m_Configs.end()) {
    engine::LogWarning("Can't play audio for id={}", id);
    if (LuaManager* lua = GetLuaManager()) lua->DoString("Debug.LogWarning(debug.traceback())");
    return nullptr;
  }
  const AudioConfig& config = it->second;
  if (config.m_Clips.empty()) return nullptr;
  Info_ info = TakeSource();
  info->Id = id;
  // Both bounds are inclusive, hence size - 1; the empty test above keeps that from wrapping
  // around. With three clips the pick is 0, 1 or 2.
  std::uniform_int_distribution<size_t> pick(0, config.m_Clips.size() - 1);
  info->Clip = config.m_Clips[pick(random_)];
  info->Type = type;
  return Launch(info, &config.BgmCtrl, false);
}

engine::AudioSource* AudioManager::Play(SoundType type, int id, const engine::Vector3& pos, float maxDistance) {
  engine::AudioSource* source = Play(type, id);
  if (!source) return nullptr;
  source->GetTransform().SetPosition(pos);
  if (maxDistance > 0) {
    source->SetMinDistance(0);
    source->SetMaxDistance(maxDistance);
    source->SetSpatialBlend(1);
    source->SetRolloffMode(engine::AudioRolloffMode::Linear);
  }
  return source;
}

// Id 0 marks a sound without a config row. The final volume is SEVolume times the factor set here:
// a SkillVolume of 0.5 and an SEVolume of 0.8 give 0.4.
engine::AudioSource* AudioManager::Play(SoundType type, std::shared_ptr<engine::AudioClip> clip,
                                        const engine::Vector3& pos, bool isLoop, const AudioConfig::VolumeCtrl* ctrl) {
  Info_ info = TakeSource();
  info->Id = 0;
  info->Type = type;
  info->Clip = AudioConfig::ClipUnit{};
  info->Clip.Volume = type == SoundType::Skill ? SkillVolume : 1.f;
  // Launch turns a count of 0 into a looping source.
  if (isLoop) info->Clip.PlayTimes = 0;
  info->Source->SetClip(std::move(clip));
  info->Source->GetTransform().SetPosition(pos);
  return Launch(info, ctrl, true);
}

// Takes the source that has been free longest, or builds a new one when the queue is empty or the
// queued source no longer exists. The source is registered as active at once, so each path that
// fails to start a sound must go through Stop to free it.
std::shared_ptr<AudioManager::PlayingInfo> AudioManager::TakeSource() {
  Info_ info;
  if (!m_CacheSrc.empty()) {
    info = m_CacheSrc.front();
    m_CacheSrc.pop_front();
  }
  if (!info || !info->Source) {
    if (!m_AudioSourceRoot) m_AudioSourceRoot = GetEngine().CreateObject(kSourceRootName, &GetGameObject());
    info = std::make_shared<PlayingInfo>();
    info->Source = GetEngine().CreateObject("", m_AudioSourceRoot.Get())->AddComponent<engine::AudioSource>();
  }
  engine::AudioSource* source = info->Source.Get();
  // The previous sound may have changed these settings, so they are all put back. Volume is not
  // among them: Launch or OnBGMLoaded sets it before the source plays.
  source->SetPitch(1);
  source->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  source->SetLoop(false);
  source->SetMinDistance(1);
  source->SetMaxDistance(500);
  source->SetSpatialBlend(0);
  source->SetRolloffMode(engine::AudioRolloffMode::Logarithmic);
  m_ActiveSrcs[source] = info;
  return info;
}

engine::AudioSource* AudioManager::Launch(const Info_& info, const AudioConfig::VolumeCtrl* ctrl, bool givenClip) {
  engine::AudioSource* source = info->Source.Get();
  if (info->Clip.PlayTimes <= 0) source->SetLoop(true);
  // A given clip takes the Skill branch whatever its type, so its clip is neither looked up nor
  // loaded.
  switch (givenClip ? SoundType::Skill : info->Type) {
    case SoundType::SE: {
      std::shared_ptr<engine::AudioClip> clip;
      // Only successful loads are cached; after a failure the next request for that path tries
      // again.
      if (auto it = m_CacheClips.find(info->Clip.ClipPath); it != m_CacheClips.end()) {
        clip = it->second;
      } else if ((clip = AudioAssets::Get().LoadSE(info->Clip.ClipPath))) {
        m_CacheClips[info->Clip.ClipPath] = clip;
      }
      source->SetClip(std::move(clip));
      break;
    }
    case SoundType::BGM:
      SwitchBGM(info);
      // Music leaves here: its volume comes from the fade in OnBGMLoaded, and it never lowers
      // itself through CtrlBGM.
      return IsActive(info) ? source : nullptr;
    case SoundType::Skill:
      break;
  }
  source->SetVolume(SEVolume * info->Clip.Volume);
  CtrlBGM(ctrl);
  PlayAndRepeat(info, info->Clip.PlayTimes);
  // PlayAndRepeat stops a source that has no clip, so the sound may already be back in the pool.
  return IsActive(info) ? source : nullptr;
}

// Each round plays the clip and sets a timer for the next. With times 3 and a 1.2 s clip, rounds
// start 1.35 s apart with 3, 2 and 1 left, and the timer of the last one calls Stop. With 0 or
// less the timer does nothing and the looping source goes on until stopped.
void AudioManager::PlayAndRepeat(const Info_& info, int times) {
  engine::AudioSource* source = info->Source.Get();
  if (!source || source->IsPlaying()) return;
  if (!source->Clip()) {
    Stop(source);
    return;
  }
  source->Play();
  float delay = static_cast<float>(source->Clip()->Length()) + kRepeatGap;
  // The info holds its timer; a weak hold back keeps the pair collectable.
  info->Timer = m_Timer.Wait(delay, [this, weak = std::weak_ptr<PlayingInfo>(info), times] {
    Info_ info = weak.lock();
    if (!info) return;
    // The fired timer is dropped first, because PlayAndRepeat may store the next one in its place.
    info->Timer.reset();
    if (times == 1) {
      Stop(info->Source.Get());
    } else if (times > 1) {
      PlayAndRepeat(info, times - 1);
    }
  });
}

// Asking for the music that already plays changes nothing audible: the fresh source goes straight
// back and the caller gets null. Otherwise the current music ends at once, before the new load is
// requested.
void AudioManager::SwitchBGM(const Info_& info) {
  if (const PlayingInfo* current = Info(m_CurBGM.Get()); current && current->Id == info->Id) {
    // No load was requested for this source, so Stop need not treat it as music.
    info->Type = SoundType::SE;
    Stop(info->Source.Get());
    return;
  }
  StopBGM();
  // The music asked for last wins: an earlier piece still loading is dropped now.
  if (pendingBGM_ && IsActive(pendingBGM_)) Stop(pendingBGM_->Source.Get());
  pendingBGM_ = info;
  // Infos are reused, so being active does not prove that a load still belongs to this one. If a
  // load with ticket 4 is stopped and the info is reused with ticket 5, the late result carrying 4
  // is refused.
  uint64_t ticket = info->loadTicket = ++nextLoadTicket_;
  // Copied because the info may describe another sound by the time the load ends, and the release
  // must name the path that was loaded.
  std::string path = info->Clip.ClipPath;
  AudioAssets::Get().LoadBGM(
      path, [this, alive = std::weak_ptr<bool>(alive_), info, ticket, path](std::shared_ptr<engine::AudioClip> clip) {
        // The manager may be gone by now, so no member is touched on this path.
        if (alive.expired()) {
          AudioAssets::Get().ReleaseResource(path);
          return;
        }
        OnBGMLoaded(info, ticket, path, std::move(clip));
      });
}

void AudioManager::OnBGMLoaded(const Info_& info, uint64_t ticket, const std::string& path,
                               std::shared_ptr<engine::AudioClip> clip) {
  if (info->loadTicket != ticket || !IsActive(info)) {
    // Stopped or superseded while loading (its source may serve another sound by now): give the load back.
    AudioAssets::Get().ReleaseResource(path);
    return;
  }
  if (pendingBGM_ == info) pendingBGM_.reset();
  // Set before the clip is tested, so that Stop also gives the count back when the load brought no
  // clip.
  info->bundleHeld = true;
  engine::AudioSource* source = info->Source.Get();
  if (!clip) {
    Stop(source);
    return;
  }
  StopBGM();
  m_CurBGM = source;
  source->SetClip(std::move(clip));
  // Starts silent and rises over kMusicFadeIn; an entry volume of 0.8 with a BgmVolume of 0.5 ends
  // at 0.4.
  source->SetVolume(0);
  PlayAndRepeat(info, info->Clip.PlayTimes);
  if (IsActive(info)) TweenVolume(source, info->Clip.Volume * BgmVolume, kMusicFadeIn, nullptr);
}

// Stopping an already freed source again is harmless to the pool: it is no longer in the map, so
// it is not queued twice.
void AudioManager::Stop(engine::AudioSource* source) {
  if (!source) return;
  source->Stop();
  auto it = m_ActiveSrcs.find(source);
  if (it == m_ActiveSrcs.end()) return;
  // A copy of the pointer keeps the info alive past the erase below.
  Info_ info = it->second;
  if (info->Timer) info->Timer->Stop();
  info->Timer.reset();
  if (info->Type == SoundType::BGM) {
    if (m_CurBGM == source) m_CurBGM.Reset();
    // Uses the path still held in the info, and bundleHeld limits this to one release per finished
    // load.
    if (info->bundleHeld) AudioAssets::Get().ReleaseResource(info->Clip.ClipPath);
  }
  // A fade left running would change the volume of whatever this source plays next.
  KillTweens(source);
  // No load has ticket 0, so a result still on its way will be refused.
  info->loadTicket = 0;
  info->bundleHeld = false;
  source->SetClip(nullptr);
  m_ActiveSrcs.erase(it);
  m_CacheSrc.push_back(std::move(info));
}

void AudioManager::StopBGM() { Stop(m_CurBGM.Get()); }

// Lowers the music while another sound plays and brings it back CtrlTime seconds after the fade
// down began. A new request replaces the pending restore: with a CtrlTime of 2 s, a second sound 1
// s after the first moves the return to 3 s. A rate of 1 or more leaves the music alone.
void AudioManager::CtrlBGM(const AudioConfig::VolumeCtrl* ctrl) {
  if (!ctrl || ctrl->VolumeRate >= 1) return;
  if (_resetTimer) _resetTimer->Stop();
  FadeBGMTo(ctrl->VolumeRate, false, nullptr);
  _resetTimer = m_Timer.Wait(ctrl->CtrlTime, [this] {
    _resetTimer.reset();
    FadeBGMTo(1, true, nullptr);
  });
}

void AudioManager::FadeBGMTo(float ctrlVolume, bool isFadein, std::function<void()> onFinish) {
  engine::AudioSource* music = m_CurBGM.Get();
  const PlayingInfo* info = Info(music);
  auto config = info ? m_Configs.find(info->Id) : m_Configs.end();
  // Reached without current music, or when its row is no longer in the config.
  if (config == m_Configs.end()) {
    if (onFinish) onFinish();
    return;
  }
  float duration = isFadein ? config->second.FadeinTime : config->second.FadeoutTime;
  if (_bgmFadeTween) _bgmFadeTween->running = false;
  _bgmFadeTween.reset();
  // An entry volume of 0.8, a ctrlVolume of 0.3 and a BgmVolume of 0.5 give 0.12.
  float target = info->Clip.Volume * ctrlVolume * BgmVolume;
  // Handled here because TickTweens divides by the duration.
  if (duration <= 0) {
    music->SetVolume(target);
    if (onFinish) onFinish();
    return;
  }
  _bgmFadeTween = TweenVolume(music, target, duration, [this, onFinish = std::move(onFinish)] {
    // Cleared before the callback, so a new fade started from it is not forgotten again.
    _bgmFadeTween.reset();
    if (onFinish) onFinish();
  });
}

// Without music the value is only kept, for the next piece to fade up to.
void AudioManager::SetBgmVolume(float volume) {
  BgmVolume = volume;
  engine::AudioSource* music = m_CurBGM.Get();
  const PlayingInfo* info = Info(music);
  if (!info) return;
  if (engine::AudioSystem* system = engine::AudioSystem::Current()) system->SetMasterVolume(1);
  music->SetVolume(info->Clip.Volume * volume);
}

void AudioManager::SetSEVolume(float volume) {
  SEVolume = volume;
  for (auto& [source, info] : m_ActiveSrcs) {
    // The current music follows BgmVolume instead. A music source still loading is changed too,
    // but OnBGMLoaded sets it to 0 before it plays.
    if (m_CurBGM == source || !info->Source) continue;
    info->Source->SetVolume(info->Clip.Volume * volume);
  }
}

void AudioManager::SetAudioListenerPosCameraModule(const engine::Vector3& _vPos) {
  if (CameraModuleMode && m_kListener) m_kListener->GetTransform().SetPosition(_vPos);
}

void AudioManager::SetAudioListenerPos(const engine::Vector3& _vPos) {
  if (!CameraModuleMode && m_kListener) m_kListener->GetTransform().SetPosition(_vPos);
}

engine::AudioListener* AudioManager::Listener() { return m_kListener.Get(); }

engine::AudioSource* AudioManager::CurrentBGM() const { return m_CurBGM.Get(); }

// The result is only borrowed: after Stop the same info is reused for another sound.
const AudioManager::PlayingInfo* AudioManager::Info(const engine::AudioSource* source) const {
  auto it = source ? m_ActiveSrcs.find(source) : m_ActiveSrcs.end();
  return it == m_ActiveSrcs.end() ? nullptr : it->second.get();
}

// Compares the info as well as the source, so it holds only while this very info is registered.
bool AudioManager::IsActive(const Info_& info) const {
  auto it = m_ActiveSrcs.find(info->Source.Get());
  return it != m_ActiveSrcs.end() && it->second == info;
}

// Starts from the source's present volume, and the first step comes with the next TickTweens. The
// duration must be above 0.
std::shared_ptr<AudioManager::Tween> AudioManager::TweenVolume(engine::AudioSource* source, float to, float duration,
                                                               std::function<void()> onFinish) {
  auto tween = std::make_shared<Tween>();
  tween->target = source;
  tween->from = source->Volume();
  tween->to = to;
  tween->duration = duration;
  tween->onFinish = std::move(onFinish);
  tweens_.push_back(tween);
  return tween;
}

// Only marks the fades and leaves the list as it is, since a finishing fade's callback may lead
// here while TickTweens walks it.
void AudioManager::KillTweens(const engine::AudioSource* source) {
  for (auto& tween : tweens_)
    if (tween->target == source) tween->running = false;
  if (_bgmFadeTween && !_bgmFadeTween->running) _bgmFadeTween.reset();
}

void AudioManager::TickTweens(double dt) {
  // Index walk: a finishing fade may start another one.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // Held by value, because a callback that adds a fade may reallocate the list.
    std::shared_ptr<Tween> tween = tweens_[i];
    if (!tween->running) continue;
    engine::AudioSource* source = tween->target.Get();
    if (!source) {
      tween->running = false;
      continue;
    }
    tween->elapsed += dt;
    // Snapping to the duration makes the progress exactly 1, so the last step lands on the target
    // volume. A 1 s fade that has summed up to 0.999995 s ends now instead of one frame later.
    if (tween->elapsed + kFadeTolerance >= tween->duration) tween->elapsed = tween->duration;
    double progress = tween->elapsed / tween->duration;
    source->SetVolume(static_cast<float>(tween->from + (tween->to - tween->from) * progress));
    if (tween->elapsed >= tween->duration) {
      tween->running = false;
      if (tween->onFinish) tween->onFinish();
    }
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->running; });
}

// Timers run on unscaled time and fades on scaled time, so with game time halted a music restore
// still comes due but its fade waits. Timers go first, which gives a fade they start its first
// step in the same frame.
void AudioManager::Update() {
  const engine::TimeState& time = GetEngine().Time();
  m_Timer.OnUpdate(static_cast<float>(time.unscaledDeltaTime));
  TickTweens(time.deltaTime);
  RemoveSceneListeners();
}

// Tries again each frame until the noted scene appears among the loaded ones, and then runs once
// per load.
void AudioManager::RemoveSceneListeners() {
  if (!m_bTryRemoveAL) return;
  engine::Scene* scene = nullptr;
  for (engine::Scene* loaded : GetEngine().LoadedScenes())
    if (loaded->Handle() == m_lastLoadedScene) scene = loaded;
  if (!scene) return;
  m_bTryRemoveAL = false;
  auto disable = [](engine::AudioListener* listener) {
    if (listener && listener != m_kListener.Get() && listener->Enabled()) listener->SetEnabled(false);
  };
  for (engine::GameObject* root : scene->RootObjects())
    for (engine::AudioListener* listener : root->GetComponentsInChildren<engine::AudioListener>()) disable(listener);
  // The main camera may belong to another scene, so its listener is checked separately.
  if (engine::Camera* camera = engine::Camera::main())
    disable(camera->GetGameObject().GetComponent<engine::AudioListener>());
}

void AudioManager::OnDestroy() {
  // The handler, the timers and the fade callbacks capture this manager, so they are dropped with
  // it.
  if (sceneHandler_) GetEngine().RemoveSceneLoadedHandler(sceneHandler_);
  sceneHandler_ = 0;
  m_Timer.Clear();
  tweens_.clear();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { AudioManager::CameraModuleMode = true; });
}  // namespace
