#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;
class AudioSystem;

enum class AudioRolloffMode { Logarithmic, Linear };

// Plays one clip at a time through the live AudioSystem. Without one it keeps its settings and plays
// nothing (IsPlaying stays false). A spatial source (blend above 0) sits at its object's position and
// fades with distance between the min and max distance; a 2D one (blend 0) is heard unchanged everywhere.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  const char* TypeName() const override { return "AudioSource"; }

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // A different clip stops the source first.
  void SetClip(std::shared_ptr<AudioClip> clip);

  // Plays the clip from the start; without a clip or an output it does nothing.
  void Play();
  void Stop();
  void Pause();
  // Resumes a paused source; otherwise nothing.
  void UnPause();
  // False when stopped, paused, ended, or without an output.
  bool IsPlaying() const;
  // Playback position in seconds; 0 when not playing or paused.
  double Time() const;
  // Moves the playback position of a playing or paused source; clamped to the clip.
  void SetTime(double seconds);

  float Volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  float Pitch() const { return pitch_; }
  // Values below 0.01 are raised to it (the mixer cannot play backwards).
  void SetPitch(float pitch);

  float MinDistance() const { return minDistance_; }
  void SetMinDistance(float distance);
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance);
  // 0 = 2D, above 0 = 3D (the mixer has no partial blend).
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  AudioRolloffMode RolloffMode() const { return rolloff_; }
  void SetRolloffMode(AudioRolloffMode mode);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;

  void Attach(AudioSystem& system, unsigned source);
  void Detach();
  void ApplySpatial();
  void SyncPosition();

  AudioSystem* system_ = nullptr;
  unsigned source_ = 0;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  float pitch_ = 1;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  float spatialBlend_ = 0;
  AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
};

}  // namespace engine
