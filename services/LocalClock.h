#pragma once

#include "engine/core/TextFormat.h"

#include <chrono>

// The device's local date and time, from the current engine's wall clock (the system's without an engine).
class LocalClock {
 public:
  static std::chrono::system_clock::time_point Now();
  static std::chrono::system_clock::time_point UtcNow();
  static engine::CivilTime NowCivil() { return engine::CivilTime::FromTimePoint(Now()); }
  // The local time of a UTC instant.
  static std::chrono::system_clock::time_point ToLocal(std::chrono::system_clock::time_point utc);
};
