#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "frame/Base.h"
#include "frame/TimerMgr.h"
#include "services/AudioConfig.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

namespace engine {
class AudioClip;
class AudioListener;
class AudioSource;
class Transform;
}  // namespace engine

// Music, sound effects and skill sounds on pooled sources, played by sound id ("AudioMgr"). Music loads
// from its own bundle and fades in; effects come from the resident bundle "audiose" and are cached; skill
// sounds play clips their callers hand over. Every volume starts at 0: nothing is audible until the scripts
// set them. Owns the game's one listener and switches off the listeners of newly loaded scenes.
class AudioManager : public Manager {
 public:
  struct Tween;

  // One pooled source and what it plays; it keeps its source for life.
  struct PlayingInfo {
    int Id = 0;  // 0 for a given clip
    AudioConfig::ClipUnit Clip;
    engine::Ref<engine::AudioSource> Source;
    SoundType Type = SoundType::SE;
    TimerMgr::TimerPtr Timer;  // the pending repeat, or none
    uint64_t loadTicket = 0;   // the music load this source waits for; 0 when none
    bool bundleHeld = false;   // its music load finished, so the bundle holds one count for it
  };

  AudioManager();
  ~AudioManager() override;
  const char* TypeName() const override { return "AudioManager"; }

  // Reads "ui/AudioConfig", creates the source root and the listener. False, with the error logged, when
  // the config cannot be read or parsed: nothing is created and the manager stays uninitialised.
  bool Init();
  // Uninitialised again: forgets the config, stops every sound, empties the effect cache.
  void Clear();

  // Plays sound `id` as `type`: the source that plays it, or null (uninitialised, unknown id, nothing to
  // play, or that music already playing).
  engine::AudioSource* Play(SoundType type, int id);
  // The same at `pos`; a `maxDistance` above 0 makes it a 3D sound with linear roll-off from 0 to it.
  engine::AudioSource* Play(SoundType type, int id, const engine::Vector3& pos, float maxDistance);
  // Plays a given clip (skill sounds and voices) at `pos`, staying 2D; null when nothing started. Any kind
  // plays the clip as it is, at SEVolume × (SkillVolume for Skill, else 1); none of them becomes the music.
  engine::AudioSource* Play(SoundType type, std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& pos,
                            bool isLoop, const AudioConfig::VolumeCtrl* ctrl);
  // Stops that sound and returns its source to the pool; null or a foreign source: only stopped.
  void Stop(engine::AudioSource* source);
  void StopBGM();
  // Fades the music to `ctrlVolume` × its entry volume × BgmVolume over its own row's fade time, then calls
  // `onFinish`; at once without music. A new fade replaces the running one, whose onFinish never comes.
  void FadeBGMTo(float ctrlVolume, bool isFadein, std::function<void()> onFinish);

  void SetBgmVolume(float volume);
  void SetSEVolume(float volume);
  float GetBgmVolume() const { return BgmVolume; }
  float GetSEVolume() const { return SEVolume; }
  float GetSkillVolume() const { return SkillVolume; }
  // Affects skill sounds started afterwards.
  void SetSkillVolume(float volume) { SkillVolume = volume; }

  // Which caller positions the listener: the camera module (true) or the own player's movement (false).
  static bool CameraModuleMode;
  // Moves the listener while CameraModuleMode is true.
  static void SetAudioListenerPosCameraModule(const engine::Vector3& _vPos);
  // Moves the listener while CameraModuleMode is false.
  static void SetAudioListenerPos(const engine::Vector3& _vPos);
  // The one listener of the process; null before the first Init.
  static engine::AudioListener* Listener();

  bool IsInited() const { return m_bIsInited; }
  // The source playing the current music, or null.
  engine::AudioSource* CurrentBGM() const;
  // Sources in use and free sources.
  size_t ActiveCount() const { return m_ActiveSrcs.size(); }
  size_t FreeCount() const { return m_CacheSrc.size(); }
  // What a source in use plays; null for a free or foreign source.
  const PlayingInfo* Info(const engine::AudioSource* source) const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  using Info_ = std::shared_ptr<PlayingInfo>;

  std::shared_ptr<PlayingInfo> TakeSource();
  // A given clip is played as it is, whatever the kind (no effect lookup, no music switch).
  engine::AudioSource* Launch(const Info_& info, const AudioConfig::VolumeCtrl* ctrl, bool givenClip);
  void PlayAndRepeat(const Info_& info, int times);
  void SwitchBGM(const Info_& info);
  void OnBGMLoaded(const Info_& info, uint64_t ticket, const std::string& path,
                   std::shared_ptr<engine::AudioClip> clip);
  void CtrlBGM(const AudioConfig::VolumeCtrl* ctrl);
  std::shared_ptr<Tween> TweenVolume(engine::AudioSource* source, float to, float duration,
                                     std::function<void()> onFinish);
  void KillTweens(const engine::AudioSource* source);
  void TickTweens(double dt);
  void RemoveSceneListeners();
  bool IsActive(const Info_& info) const;

  TimerMgr m_Timer;  // repeats and the music restore, on unscaled time
  std::map<int, AudioConfig> m_Configs;
  engine::Ref<engine::GameObject> m_AudioSourceRoot;
  engine::Ref<engine::AudioSource> m_CurBGM;
  std::unordered_map<const engine::AudioSource*, Info_> m_ActiveSrcs;
  std::deque<Info_> m_CacheSrc;
  std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> m_CacheClips;
  bool m_bIsInited = false;
  std::shared_ptr<Tween> _bgmFadeTween;
  TimerMgr::TimerPtr _resetTimer;
  static engine::Ref<engine::AudioListener> m_kListener;
  int m_lastLoadedScene = 0;  // the scene's handle
  bool m_bTryRemoveAL = false;
  float BgmVolume = 0;
  float SEVolume = 0;
  float SkillVolume = 0;

  std::vector<std::shared_ptr<Tween>> tweens_;  // volume fades on scaled time
  Info_ pendingBGM_;                            // the music whose load was asked for last
  uint64_t nextLoadTicket_ = 0;
  int sceneHandler_ = 0;
  std::mt19937 random_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // music loads that finish late test it
};
