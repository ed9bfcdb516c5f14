/*
 * Takes the time from the current engine's wall clock, or from the system when no engine exists.
 * Local times are shifted time points, so passing one to ToLocal would add the offset twice.
 */
#include "services/LocalClock.h"

#include "engine/core/Engine.h"

std::chrono::system_clock::time_point LocalClock::Now() {
  if (engine::Engine* e = engine::Engine::Current()) return e->GetWallClock().LocalNow();
  return engine::SystemWallClock().LocalNow();
}

std::chrono::system_clock::time_point LocalClock::ToLocal(std::chrono::system_clock::time_point utc) {
  if (engine::Engine* e = engine::Engine::Current()) return utc + e->GetWallClock().UtcOffset(utc);
  return utc + engine::SystemWallClock().UtcOffset(utc);
}

std::chrono::system_clock::time_point LocalClock::UtcNow() {
  if (engine::Engine* e = engine::Engine::Current()) return e->GetWallClock().UtcNow();
  return std::chrono::system_clock::now();
}
