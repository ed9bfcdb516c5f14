/*
 * Drives one OpenAL source on behalf of a component. Awake asks the current AudioSystem for a
 * source, which comes back through Attach; from then on the setters both store a value and pass it
 * to OpenAL. While system_ is null, source_ names nothing, so OpenAL is left alone and the volume,
 * loop, pitch and spatial values wait for Attach. OnDestroy, Detach and the destructor give the
 * source back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

namespace engine {

AudioSource::AudioSource() = default;

// OnDestroy and Detach clear system_, so this acts only on a source that neither has given back.
AudioSource::~AudioSource() {
  if (system_) system_->RemoveSource(this);
}

void AudioSource::Awake() {
  if (AudioSystem* system = AudioSystem::Current()) system->AddSource(this);
}

void AudioSource::OnDestroy() {
  if (system_) system_->RemoveSource(this);
  system_ = nullptr;
  source_ = 0;
}

void AudioSource::Attach(AudioSystem& system, unsigned source) {
  system_ = &system;
  source_ = source;
  alSourcef(source_, AL_GAIN, volume_);
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  alSourcef(source_, AL_PITCH, pitch_);
  ApplySpatial();
}

void AudioSource::Detach() {
  if (system_) system_->RemoveSource(this);
  system_ = nullptr;
  source_ = 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // OpenAL refuses a new buffer on a playing or paused source, so it must be stopped first.
  Stop();
  clip_ = std::move(clip);
  if (system_) alSourcei(source_, AL_BUFFER, clip_ ? static_cast<ALint>(system_->BufferFor(*clip_)) : 0);
}

void AudioSource::Play() {
  if (!system_ || !clip_) return;
  // alSourcePlay alone would resume a paused source where it was; the rewind makes it start at 0.
  alSourceRewind(source_);
  alSourcePlay(source_);
}

void AudioSource::Stop() {
  if (system_) alSourceStop(source_);
}

void AudioSource::Pause() {
  if (IsPlaying()) alSourcePause(source_);
}

void AudioSource::UnPause() {
  if (!system_) return;
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // The state check matters: alSourcePlay on a stopped source would start it.
  if (state == AL_PAUSED) alSourcePlay(source_);
}

bool AudioSource::IsPlaying() const {
  if (!system_) return false;
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

double AudioSource::Time() const {
  if (!system_ || !clip_) return 0;
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  return static_cast<double>(offset) / clip_->Frequency();
}

void AudioSource::SetTime(double seconds) {
  if (!system_ || !clip_) return;
  // The last valid offset is one less than the frame count: 3 s at 44100 Hz is 132300, which a
  // clip of 88200 frames turns into 88199. An empty clip gives 0.
  int64_t frame = std::clamp<int64_t>(static_cast<int64_t>(seconds * clip_->Frequency()), 0,
                                      std::max<int64_t>(clip_->SampleFrames() - 1, 0));
  alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  if (system_) alSourcef(source_, AL_GAIN, volume_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (system_) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::max(pitch, 0.01f);
  if (system_) alSourcef(source_, AL_PITCH, pitch_);
}

void AudioSource::SetMinDistance(float distance) {
  minDistance_ = std::max(distance, 0.f);
  ApplySpatial();
}

void AudioSource::SetMaxDistance(float distance) {
  maxDistance_ = std::max(distance, 0.f);
  ApplySpatial();
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(blend, 0.f, 1.f);
  ApplySpatial();
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
  rolloff_ = mode;
  ApplySpatial();
}

void AudioSource::ApplySpatial() {
  if (!system_) return;
  bool spatial = spatialBlend_ > 0;
  // A 2D source sits on the listener, where no distance model changes it.
  alSourcei(source_, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  // With a roll-off factor of 1 and distances of 1 and 500, a source 4 away has gain 1/4 in the
  // inverse model, and one 250.5 away has 0.5 in the linear one. Past the max distance the gain
  // stops falling, at 1/500 and 0.
  alSourcei(source_, AL_DISTANCE_MODEL,
            rolloff_ == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
  alSourcef(source_, AL_REFERENCE_DISTANCE, minDistance_);
  alSourcef(source_, AL_MAX_DISTANCE, maxDistance_);
  alSourcef(source_, AL_ROLLOFF_FACTOR, 1.f);
  SyncPosition();
}

void AudioSource::SyncPosition() {
  if (spatialBlend_ <= 0) {
    alSource3f(source_, AL_POSITION, 0.f, 0.f, 0.f);
    return;
  }
  Vector3 p = GetTransform().Position();
  alSource3f(source_, AL_POSITION, p.x, p.y, -p.z);
}

}  // namespace engine
