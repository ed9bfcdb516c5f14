/*
 * Plays named clips on a game object. Each clip sits in a state with its own time, weight and
 * fade; Play, CrossFade and the queue start states through FadeTo, which also stops or fades out
 * the others. Update drives Advance, which moves times and weights, ends finished states, starts
 * queued ones and then samples the curves. The queue holds raw pointers into states_, so a state's
 * entries must go before the state does.
 */
#include "engine/anim/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {

// The state's own mode wins, then the clip's; if both are Default the result is Once, so callers
// never see Default.
WrapMode AnimationState::EffectiveWrapMode() const {
  if (wrapMode != WrapMode::Default) return wrapMode;
  return clip_->wrapMode == WrapMode::Default ? WrapMode::Once : clip_->wrapMode;
}

float AnimationState::WrappedTime() const {
  float length = clip_->length;
  if (length <= 0.f) return 0.f;
  if (EffectiveWrapMode() == WrapMode::Loop) {
    // fmod keeps the sign of time, hence the shift for reverse play: with length 2, time 5 gives 1
    // and time -0.5 gives 1.5.
    float t = std::fmod(time, length);
    return t < 0.f ? t + length : t;
  }
  return std::clamp(time, 0.f, length);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
  if (!clip) return;
  if (name.empty()) name = clip->name;
  if (!clip->curves.empty()) hasCurves_ = true;
  // Assigning in place keeps the state's address, so queue entries that point to it stay valid.
  if (AnimationState* old = Find(name)) {
    *old = AnimationState(std::move(name), std::move(clip));
    return;
  }
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
}

void Animation::RemoveClip(std::string_view name) {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i]->name != name) continue;
    AnimationState* gone = states_[i].get();
    std::erase_if(queue_, [gone](const Queued& q) { return q.state == gone; });
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

AnimationState* Animation::Find(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

AnimationState* Animation::FindOrWarn(std::string_view name, const char* operation) const {
  AnimationState* state = Find(name);
  if (!state) LogWarning("[Animation.{}] no clip \"{}\" on {}", operation, name, Name());
  return state;
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  AnimationState* state = Find(name);
  return state ? &state->clip() : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) const { return Find(name); }

void Animation::StopState(AnimationState& state) {
  state.enabled = false;
  state.time = 0;
  state.weight = 0;
  state.targetWeight_ = 0;
  state.fadeSpeed_ = 0;
}

void Animation::FadeTo(AnimationState& state, float fadeLength, PlayMode mode) {
  for (const auto& other : states_) {
    if (other.get() == &state || !other->enabled) continue;
    if (mode == PlayMode::StopSameLayer && other->layer != state.layer) continue;
    if (fadeLength <= 0.f) {
      StopState(*other);
    } else {
      other->targetWeight_ = 0;
      other->fadeSpeed_ = 1.f / fadeLength;
    }
  }
  if (fadeLength <= 0.f) {
    state.weight = 1;
    state.fadeSpeed_ = 0;
  } else {
    // A state caught while fading out keeps its weight and rises from there.
    if (!state.enabled) state.weight = 0;
    state.fadeSpeed_ = 1.f / fadeLength;
  }
  state.targetWeight_ = 1;
  state.enabled = true;
}

bool Animation::Play(std::string_view name, PlayMode mode) {
  AnimationState* state = FindOrWarn(name, "Play");
  if (!state) return false;
  FadeTo(*state, 0.f, mode);
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
  if (AnimationState* state = FindOrWarn(name, "CrossFade")) FadeTo(*state, fadeLength, mode);
}

void Animation::CrossFadeQueued(std::string_view name, float fadeLength, QueueMode queue, PlayMode mode) {
  AnimationState* state = FindOrWarn(name, "CrossFadeQueued");
  if (!state) return;
  if (queue == QueueMode::PlayNow) {
    FadeTo(*state, fadeLength, mode);
    return;
  }
  queue_.push_back({state, fadeLength, queue, mode});
}

void Animation::Stop() {
  for (const auto& s : states_) StopState(*s);
  queue_.clear();
}

void Animation::Stop(std::string_view name) {
  // Queued entries stay, unlike in the Stop that takes no name.
  if (AnimationState* state = Find(name)) StopState(*state);
}

void Animation::Rewind() {
  for (const auto& s : states_) s->time = 0;
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* state = Find(name)) state->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  AnimationState* state = Find(name);
  return state && state->enabled;
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s->enabled) return true;
  return false;
}

bool Animation::OthersPlaying(const AnimationState& state) const {
  for (const auto& s : states_)
    if (s.get() != &state && s->enabled) return true;
  return false;
}

// An entry waits until no other state is enabled, on whatever layer, so a looping state holds up
// the queue. The entry's own state does not count as another.
void Animation::StartQueued() {
  while (!queue_.empty() && !OthersPlaying(*queue_.front().state)) {
    Queued next = queue_.front();
    queue_.erase(queue_.begin());
    FadeTo(*next.state, next.fade, next.mode);
  }
}

void Animation::Sample() {
  if (!hasCurves_) return;
  int top = 0;
  for (const auto& s : states_) top = std::max(top, s->layer);
  // Higher layers are sampled after lower ones. Weight plays no part here: an enabled state is
  // sampled even while it fades.
  for (int layer = 0; layer <= top; ++layer)
    for (const auto& s : states_)
      if (s->enabled && s->layer == layer && !s->clip().curves.empty())
        s->clip().SampleAnimation(GetGameObject(), s->WrappedTime());
}

void Animation::Advance(float deltaTime) {
  for (const auto& s : states_) {
    AnimationState& state = *s;
    if (!state.enabled) continue;
    state.time += deltaTime * state.speed;
    if (state.fadeSpeed_ > 0.f) {
      float step = state.fadeSpeed_ * deltaTime;
      if (state.weight < state.targetWeight_) {
        state.weight = std::min(state.targetWeight_, state.weight + step);
      } else {
        state.weight = std::max(state.targetWeight_, state.weight - step);
      }
      // min and max land exactly on the target, so comparing for equality works.
      if (state.weight == state.targetWeight_) state.fadeSpeed_ = 0;
      if (state.targetWeight_ <= 0.f && state.weight <= 0.f) {
        StopState(state);
        continue;
      }
    }
    // Reverse play ends below 0, and a clip without length ends on its first step.
    if (state.EffectiveWrapMode() == WrapMode::Once &&
        (state.time >= state.length() || state.time < 0.f || state.length() <= 0.f))
      StopState(state);
  }
  // Comes after the loop so that a clip ending in this step lets the next one start and be sampled
  // in the same call.
  if (!queue_.empty()) StartQueued();
  Sample();
}

void Animation::Update() { Advance(static_cast<float>(GetEngine().Time().deltaTime)); }

}  // namespace engine
