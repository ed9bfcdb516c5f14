#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Which other states a play request stops (or fades out).
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };
// When a queued play starts: after every other state has ended, or at once.
enum class QueueMode { CompleteOthers = 0, PlayNow = 2 };

// The play state of one clip of an Animation. Enabled means playing.
class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
      : name(std::move(name)), wrapMode(clip->wrapMode), clip_(std::move(clip)) {}

  std::string name;
  WrapMode wrapMode;
  int layer = 0;
  float time = 0;
  float speed = 1;
  float weight = 0;
  bool enabled = false;

  float length() const { return clip_->length; }
  AnimationClip& clip() const { return *clip_; }
  // The wrap mode in force: the state's, else the clip's, else Once.
  WrapMode EffectiveWrapMode() const;
  // The clip time a pose is taken at: the time wrapped into the clip for Loop, else clamped. A clip of
  // length 0 always gives 0.
  float WrappedTime() const;

 private:
  friend class Animation;

  std::shared_ptr<AnimationClip> clip_;
  float targetWeight_ = 0;
  float fadeSpeed_ = 0;  // weight per second; 0 = no fade running
};

// The clip animation component of a model: ordered clips, one play state each, cross-fades per layer and
// a queue. It advances its playing states every frame by the scaled frame time and poses the object with
// the curves of the playing clips (lower layers first).
class Animation : public Component {
 public:
  const char* TypeName() const override { return "Animation"; }

  // Adds a clip under `name` (its own name when empty); a clip of a name already there replaces it.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
  void RemoveClip(std::string_view name);
  // Null when there is no clip of that name.
  AnimationClip* GetClip(std::string_view name) const;
  AnimationState* GetState(std::string_view name) const;
  // The states in clip order.
  const std::vector<std::unique_ptr<AnimationState>>& States() const { return states_; }
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  // Plays the state at once, stopping the others of `mode`; false (warned) when there is no such clip.
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  // Fades the state in over `fadeLength` seconds while the others of `mode` fade out and then stop; 0 or
  // less switches at once. Warned and ignored for an unknown clip.
  void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  // Cross-fades to the state once the others have ended (CompleteOthers) or at once (PlayNow).
  void CrossFadeQueued(std::string_view name, float fadeLength = 0.3f, QueueMode queue = QueueMode::CompleteOthers,
                       PlayMode mode = PlayMode::StopSameLayer);
  // Stops and rewinds every state, and drops the queue.
  void Stop();
  void Stop(std::string_view name);
  void Rewind();
  void Rewind(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Poses the object with the playing states as they stand.
  void Sample();

  // One step of `deltaTime` seconds: times, fades, the ends of Once states, the queue, then the pose.
  // Allocates nothing.
  void Advance(float deltaTime);

 protected:
  void Update() override;

 private:
  struct Queued {
    AnimationState* state;
    float fade;
    QueueMode queue;
    PlayMode mode;
  };

  AnimationState* Find(std::string_view name) const;
  AnimationState* FindOrWarn(std::string_view name, const char* operation) const;
  void FadeTo(AnimationState& state, float fadeLength, PlayMode mode);
  static void StopState(AnimationState& state);
  bool OthersPlaying(const AnimationState& state) const;
  void StartQueued();

  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<Queued> queue_;
  bool hasCurves_ = false;
};

}  // namespace engine
