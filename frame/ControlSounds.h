#pragma once

#include "frame/Provided.h"

namespace engine {
class GameObject;
}

// The click sounds of controls, played through the sound manager ("AudioMgr").
class ControlSounds : public Provided<ControlSounds> {
 public:
  virtual ~ControlSounds() = default;

  // The control's SoundID played as an effect; false when the control has no SoundID (or there is no sound
  // manager), and nothing was played.
  virtual bool PlayControlSound(engine::GameObject* /*control*/) { return false; }
  // A sound effect by id, when the sound manager exists.
  virtual void PlaySoundEffect(int /*soundId*/) {}
  // The sound id of a control's SoundID, or `fallback` without one.
  virtual int ControlSoundId(engine::GameObject* /*control*/, int fallback) { return fallback; }
};
