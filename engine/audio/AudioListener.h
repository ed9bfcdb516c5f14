#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where the game hears from. The live AudioSystem follows the first enabled listener (in the order they
// were enabled) with its object's position and orientation; with none enabled it keeps the last pose.
class AudioListener : public Component {
 public:
  ~AudioListener() override;
  const char* TypeName() const override { return "AudioListener"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;

  bool registered_ = false;
};

}  // namespace engine
