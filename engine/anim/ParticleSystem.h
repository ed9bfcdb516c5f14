#pragma once

#include "engine/core/Component.h"
#include "engine/world/Renderer.h"

namespace engine {

// A particle emitter as a state record (nothing is simulated); its renderer is the ParticleSystemRenderer
// on its object, added with it.
class ParticleSystem : public Component {
 public:
  const char* TypeName() const override { return "ParticleSystem"; }

  ParticleSystemRenderer* renderer() const;

  // 1 plays at normal speed, 0 freezes.
  float playbackSpeed = 1.f;

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Starts playing and emitting; with `withChildren` also the systems below this object.
  void Play(bool withChildren = true);
  // Stops emitting (and playing); with `withChildren` also the systems below.
  void Stop(bool withChildren = true);

 protected:
  void Awake() override;

 private:
  template <class F>
  void ForTree(bool withChildren, F&& apply);

  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace engine
