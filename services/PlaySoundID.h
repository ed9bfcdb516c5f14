#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// Gives its button (or else its toggle) a click sound: `soundID` played as an effect on every click or
// every change of the toggle, on and off alike.
class PlaySoundID : public engine::Component {
 public:
  const char* TypeName() const override { return "PlaySoundID"; }
  int soundID = 201;

  // Plays `soundID` through "AudioMgr"; nothing when the manager is missing.
  void PlayButtonSound(engine::GameObject* object);

 protected:
  void Start() override;
};
