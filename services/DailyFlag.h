#pragma once

#include "engine/core/TextFormat.h"

#include <cstdint>
#include <string>

// Once-a-day flags for scripts: one preference per flag holding the local date "yyyy-MM-dd" it was set.
class DailyFlag {
 public:
  // True when the flag was set today (the whole local date compared); false for a missing key or a text
  // that is not a date.
  static bool HasFlag(const std::string& key);
  static void SetFlag(const std::string& key);
  // Whole seconds until the next local midnight.
  static uint64_t ZeroClickRemained();
  static engine::CivilTime BeginTime;
};
