#pragma once

#include "frame/GameModule.h"

// Owns the main camera's pose, field of view and tilt.
class CameraModule : public GameModule {
 public:
  // Clears the cached camera layer mask.
  void ResetModule() {}
};
