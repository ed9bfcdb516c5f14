#pragma once

#include <cstdint>

// A plain object the game manager drives from its fixed-step loop. Every hook is empty here.
class GameModule {
 public:
  virtual ~GameModule() = default;
  // Once, when the game manager starts.
  virtual void OnStart() {}
  // Every frame, after the fixed steps.
  virtual void OnUpdate() {}
  // For each fixed step of scaled time, with that step's number (the first is 1).
  virtual void OnScaledFixedUpdate(uint64_t /*frame*/) {}
  // For each fixed step of unscaled time, with that step's number.
  virtual void OnUnscaledFixedUpdate(uint64_t /*frame*/) {}
  // Every frame, in the engine's late pass.
  virtual void OnLateUpdate() {}
  // When the app quits.
  virtual void Close() {}
};
